#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// A back end without a GPU: it renders into memory with the SoftwareRasterizer.
// Frames are recorded and only rasterised when someone reads them (readPixels), so
// test suites that run thousands of frames pay for pixels only when they look at
// them; setRasterizeEveryFrame(true) rasterises at each endFrame instead.
class HeadlessBackend final : public RenderBackend {
public:
  HeadlessBackend(int width, int height);
  ~HeadlessBackend() override;

  std::string driverName() const override { return "headless (software)"; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  // Changes the target size from the next frame on.
  void resize(int width, int height);

  TextureHandle createTexture(const Bitmap& pixels) override;
  TextureHandle createSharedTexture(std::shared_ptr<const Bitmap> pixels) override;
  TextureHandle adoptTexture(std::shared_ptr<Bitmap> pixels) override;
  void destroyTexture(TextureHandle handle) override;
  bool updateTexture(TextureHandle handle, const Bitmap& pixels) override;
  bool keepsPixels() const override { return true; }
  std::size_t textureCount() const { return textures_.size(); }
  // The pixels behind a handle (null for an unknown one); adopted ones are premultiplied.
  const Bitmap* texturePixels(TextureHandle handle) const;

  void beginFrame(std::uint32_t clearColor, double clearAlpha = 1.0) override;
  void drawTriangles(TextureHandle texture, BlendMode mode, const Rectangle* clip, bool smoothing,
                     const ScreenVertex* vertices, std::size_t vertexCount, const int* indices,
                     std::size_t indexCount) override;
  void endFrame() override;
  bool readPixels(Bitmap& out) override;
  // Targets are recorded too, and rasterised when a frame that shows them is.
  TextureHandle createTarget(int width, int height) override;
  bool beginTarget(TextureHandle target, std::uint32_t clearColor, double clearAlpha = 1.0) override;
  void endTarget() override;

  void setRasterizeEveryFrame(bool on) { eager_ = on; }
  // Draw calls and triangles of the last finished frame.
  int lastFrameDrawCalls() const { return finished_.drawCalls(); }
  std::size_t lastFrameTriangles() const { return finished_.triangles(); }
  std::uint64_t framesFinished() const { return framesFinished_; }

private:
  struct Picture;
  struct Command {
    std::shared_ptr<const Bitmap> texture;
    std::shared_ptr<Picture> picture;  // a target's drawing, instead of a texture
    BlendMode mode;
    bool clipped;
    Rectangle clip;
    bool smoothing;
    std::size_t firstVertex, vertexCount, firstIndex, indexCount;
  };
  struct Frame {
    int width = 0, height = 0;
    std::uint32_t clearColor = 0;
    double clearAlpha = 1.0;
    std::vector<Command> commands;
    std::vector<ScreenVertex> vertices;
    std::vector<int> indices;
    int drawCalls() const { return static_cast<int>(commands.size()); }
    std::size_t triangles() const { return indices.size() / 3; }
    void reset() {
      commands.clear();
      vertices.clear();
      indices.clear();
    }
  };
  // One filling of a target; a later filling is a new one, so frames recorded before still show this.
  struct Picture {
    Frame frame;
    std::shared_ptr<Bitmap> pixels;  // premultiplied, once rasterised
  };
  void rasterize();
  void rasterizeFrame(const Frame& frame, std::vector<std::uint8_t>& out);
  const Bitmap* rasterized(Picture& picture);
  // The premultiplied copy the rasteriser samples, made once per picture.
  const Bitmap* premultiplied(const std::shared_ptr<const Bitmap>& pixels);

  int width_, height_;
  std::unordered_map<TextureHandle, std::shared_ptr<const Bitmap>> textures_;
  TextureHandle nextHandle_ = 1;
  Frame recording_, finished_;
  std::unordered_map<TextureHandle, std::shared_ptr<Picture>> targets_;
  std::shared_ptr<Picture> drawingInto_;
  bool inFrame_ = false;
  bool hasFinished_ = false;
  bool rasterized_ = false;
  bool eager_ = false;
  std::vector<std::uint8_t> target_;  // premultiplied pixels of the finished frame
  struct Premultiplied {
    std::weak_ptr<const Bitmap> source;
    std::shared_ptr<const Bitmap> pixels;
    bool inPlace = false;  // the source itself was premultiplied (adopted): no copy
  };
  std::unordered_map<const Bitmap*, Premultiplied> premultiplied_;
  std::uint64_t framesFinished_ = 0;
};

}  // namespace engine
