#pragma once

#include <array>
#include <cstdint>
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
  // The software renderer keeps scaled copies of the still layers' upright pictures drawn blended.
  void drawStill(bool on) override { still_ = on; }
  std::size_t scaledCopyCount() const { return scaledCount_; }
  std::size_t scaledCopyBytes() const { return scaledBytes_; }
  // The most the scaled copies may hold; over it, pictures are scaled at each draw as SDL does.
  static constexpr std::size_t SCALED_COPY_BUDGET = 32u << 20;
  // A larger scaled picture is left to SDL (a menu's whole-screen one would hold a screen's worth).
  static constexpr std::size_t SCALED_PICTURE_MOST = 4u << 20;
  // Copies and the scratch picture go when unused for this many frames drawn (ten seconds).
  static constexpr std::uint64_t KEEP_UNUSED_FRAMES = 600;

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
    std::uint64_t updatedAt = 0;  // one past the frame of its last update in place, 0 for none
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
  // mode: Normal or Add.
  void drawOwnTriangles(const Entry& entry, BlendMode mode, const Rectangle& bounds, const ScreenVertex* vertices,
                        std::size_t vertexCount, const int* indices, std::size_t indexCount);
  void drawRun(const Entry& entry, BlendMode mode, const SDL_Rect& run, const ScreenVertex* vertices,
               std::size_t vertexCount, const std::vector<int>& indices);
  void readTexels(Entry& entry);
  // Draws a scaled upright picture of the still layers from a copy made at its drawn size, so that SDL
  // blends it unscaled (its scaled blend goes through temporary surfaces at every copy). False: draw it
  // as before.
  // tint: the quad's colour, RGBA in a word, made part of the copy.
  bool drawScaledCopy(TextureHandle handle, Entry& entry, const SDL_Rect& src, const SDL_FRect& dst,
                      std::uint32_t tint);
  // The picture's part stretched into a texture of its format (ARGB8888), the tint made part of it.
  bool scalePicture(const Entry& entry, const SDL_Rect& src, SDL_Texture* into, int dw, int dh, bool linear,
                    std::uint32_t tint);
  bool drawScaledOnce(const Entry& entry, const SDL_Rect& src, const SDL_Rect& at, bool linear,
                      std::uint32_t tint);
  struct ScaledCopy;
  void dropScaledCopy(ScaledCopy& copy);
  void dropScaledCopies(TextureHandle handle);
  void ageScaledCopies();

  SDL_Renderer* renderer_ = nullptr;
  std::string driverName_;
  std::unordered_map<TextureHandle, Entry> textures_;
  // The software renderer's layer for our triangles, as large as the largest run yet.
  // A streaming ARGB8888 texture drawn into again and again, as large as the largest need yet.
  struct Reused {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  // At least w x h (grown in steps of 128; over `most` bytes, made for this size alone); null if SDL
  // cannot make it.
  SDL_Texture* atLeast(Reused& reused, int w, int h, std::size_t most = SIZE_MAX);
  static void release(Reused& reused);
  Reused layer_;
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
  struct ScaledKey {
    TextureHandle texture;
    int sx, sy, sw, sh, dw, dh, linear;
    std::uint32_t tint;
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledCopy {
    ScaledKey key{};
    SDL_Texture* texture = nullptr;  // null: a free slot
    std::uint64_t lastFrame = 0;     // in frames that drew still layers' scaled pictures
    std::uint64_t lastSeen = 0;      // in frames
    std::size_t bytes = 0;
  };
  // Slots, not a map: making a copy in play allocates nothing of ours.
  std::array<ScaledCopy, 64> scaled_{};
  std::size_t scaledCount_ = 0, scaledBytes_ = 0;
  // Scaled pictures without a copy are stretched into this one, as large as the largest yet.
  Reused scaledScratch_;
  std::uint64_t scratchUsedAt_ = 0;
  struct Seen {
    ScaledKey key{};
    std::uint64_t frame = 0;
  };
  std::array<Seen, 64> seen_{};
  std::size_t nextSeen_ = 0;
  std::uint64_t frame_ = 0, stillFrame_ = 0;
  bool still_ = false, stillAsked_ = false;
  // Per blend mode: 0 untried, 1 the driver takes the custom mode, -1 it refuses it.
  std::unordered_map<int, int> customSupport_;
};

}  // namespace engine
