#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

// SDL2's renderer on a window: hardware accelerated where the driver offers it, the
// software renderer otherwise (or when asked). driverName() is SDL's renderer name,
// so a software driver reads "software". Blend modes the driver cannot compose fall
// back to normal blending.
class SdlRenderBackend final : public RenderBackend {
public:
  // Throws std::runtime_error when SDL can make no renderer at all.
  explicit SdlRenderBackend(SDL_Window* window, bool forceSoftware = false, bool vsync = true);
  ~SdlRenderBackend() override;

  std::string driverName() const override { return driverName_; }
  int width() const override;
  int height() const override;
  SDL_Renderer* renderer() const { return renderer_; }

  TextureHandle createTexture(const Bitmap& pixels) override;
  void destroyTexture(TextureHandle handle) override;
  bool updateTexture(TextureHandle handle, const Bitmap& pixels) override;
  std::size_t textureCount() const { return textures_.size(); }
  // The pixels of every texture held, at four bytes a texel.
  std::size_t textureBytes() const;

  void beginFrame(std::uint32_t clearColor, double clearAlpha = 1.0) override;
  void drawTriangles(TextureHandle texture, BlendMode mode, const Rectangle* clip, bool smoothing,
                     const ScreenVertex* vertices, std::size_t vertexCount, const int* indices,
                     std::size_t indexCount) override;
  void endFrame() override;
  TextureHandle createTarget(int width, int height) override;
  bool beginTarget(TextureHandle target, std::uint32_t clearColor, double clearAlpha = 1.0) override;
  void endTarget() override;
  // Draw calls since beginFrame that were sent without blending (opaque pictures).
  int unblendedDraws() const { return unblendedDraws_; }
  // Copies each finished frame before presenting it, so that readPixels() can hand it
  // out later (a presented back buffer is undefined). Off by default: it costs a read.
  void setKeepFrames(bool on) { keepFrames_ = on; }
  // The kept last frame; without setKeepFrames, what the renderer holds now.
  bool readPixels(Bitmap& out) override;

private:
  struct Entry {
    SDL_Texture* texture;
    int blendMode;  // the SDL_BlendMode last set, to skip redundant calls
    int scaleMode;
    int width, height;
    int size;     // the larger side in pixels
    bool opaque;  // every texel has full alpha
    // On the software renderer, the texture's own pixels (RGBA, straight), which our triangles read.
    const std::uint8_t* texels = nullptr;
    int pitch = 0;
    std::uint32_t format = 0;  // SDL's pixel format of the texture
  };
  std::uint32_t textureFormat(bool opaque) const;
  bool upload(Entry& entry, const Bitmap& pixels);
  bool readRenderer(Bitmap& out);
  void clear(std::uint32_t clearColor, double clearAlpha);
  void clearIfPending();
  // Whether a draw replaces every pixel of the screen (a still picture), so that the clear before it can go.
  bool coversScreen(const Entry& entry, BlendMode mode, const Rectangle* clip, const ScreenVertex* vertices,
                    std::size_t vertexCount, const int* indices, std::size_t indexCount) const;
  // The SDL blend mode for one of ours; custom modes the driver refuses fall back.
  int sdlBlendMode(BlendMode mode);
  bool applyBlendMode(Entry* entry, BlendMode mode);
  // Whether six indices draw an upright, untinted-or-evenly-tinted quad of the texture,
  // and which part of it where.
  bool uprightQuad(const Entry& entry, const ScreenVertex* vertices, std::size_t count, const int* six,
                   SDL_Rect& src, SDL_FRect& dst) const;
  void sendTriangles(Entry* entry, BlendMode mode, const Rectangle& bounds, const ScreenVertex* vertices,
                     std::size_t vertexCount, const int* indices, std::size_t indexCount);
  // The software renderer's textured triangles in normal blending, through our rasteriser: each run of
  // triangles near one another is drawn into a layer, which SDL's blitter lays over the target.
  void drawOwnTriangles(const Entry& entry, const Rectangle& bounds, const ScreenVertex* vertices,
                        std::size_t vertexCount, const int* indices, std::size_t indexCount);
  void drawRun(const Entry& entry, const SDL_Rect& run, const ScreenVertex* vertices, std::size_t vertexCount,
               const std::vector<int>& indices);
  void readTexels(Entry& entry);

  SDL_Renderer* renderer_ = nullptr;
  std::string driverName_;
  std::unordered_map<TextureHandle, Entry> textures_;
  // The software renderer's layer for our triangles, as large as the largest run yet.
  SDL_Texture* layer_ = nullptr;
  int layerWidth_ = 0, layerHeight_ = 0;
  TextureHandle nextHandle_ = 1;
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
  bool software_ = false;
  std::uint32_t screenFormat_ = 0;  // the window's pixel format, on the software renderer
  int unblendedDraws_ = 0;
  bool keepFrames_ = false;
  bool pendingClear_ = false;
  std::uint32_t clearColor_ = 0;
  double clearAlpha_ = 1.0;
  Bitmap lastFrame_;
  bool hasLastFrame_ = false;
  // Per blend mode: 0 untried, 1 the driver takes the custom mode, -1 it refuses it.
  std::unordered_map<int, int> customSupport_;
};

}  // namespace engine
