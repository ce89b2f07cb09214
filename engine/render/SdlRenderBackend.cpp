#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/TriangleClipper.h"

namespace engine {

struct SdlRenderBackend::Scratch {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  TriangleClipper clipper;
  std::vector<int> run;
};

namespace {
SDL_BlendFactor sdlFactor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero:
      return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::One:
      return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SourceColor:
      return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::OneMinusSourceColor:
      return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SourceAlpha:
      return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSourceAlpha:
      return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::TargetAlpha:
      return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::OneMinusTargetAlpha:
      return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case BlendFactor::TargetColor:
      return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::OneMinusTargetColor:
      return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
  }
  return SDL_BLENDFACTOR_ONE;
}

// Returns SDL_BLENDMODE_INVALID for a mode that needs no composing; sdlBlendMode() takes that as
// the sign to use standardMode() without a probe.
SDL_BlendMode customMode(BlendMode mode) {
  if (isCustomBlendMode(mode)) {
    SDL_BlendFactor src = sdlFactor(sourceFactor(mode)), dst = sdlFactor(targetFactor(mode));
    // Alpha composes as "over", as the software rasteriser does.
    return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  }
  switch (mode) {
    // Colour becomes source + target * (1 - source). The source factor is one, so vertex alpha has
    // to be in the colour already; sendTriangles() sees to that.
    case BlendMode::Screen:
      return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
                                        SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // The source adds nothing of its own: it scales the target's colour and alpha by 1 - source
    // alpha, so a source alpha of 0.25 leaves three quarters of both.
    case BlendMode::Erase:
      return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                        SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    default:
      return SDL_BLENDMODE_INVALID;
  }
}

// Reads width * height texels without checking the buffer, which createTexture() has done before
// it calls this.
bool isOpaque(const Bitmap& pixels) {
  const std::size_t n = static_cast<std::size_t>(pixels.width) * pixels.height;
  for (std::size_t i = 0; i < n; ++i)
    if (pixels.rgba[i * 4 + 3] != 255) return false;
  return true;
}

bool opaqueVertices(const ScreenVertex* vertices, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (vertices[i].a != 255) return false;
  return true;
}

SDL_BlendMode standardMode(BlendMode mode) {
  if (isCustomBlendMode(mode)) {
    // The nearest mode a driver without custom blending has: adding, replacing or blending.
    BlendFactor target = targetFactor(mode);
    if (target == BlendFactor::One) return SDL_BLENDMODE_ADD;
    if (target == BlendFactor::Zero && sourceFactor(mode) == BlendFactor::One) return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
  }
  switch (mode) {
    case BlendMode::Add:
      return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
      return SDL_BLENDMODE_MUL;
    case BlendMode::None:
      return SDL_BLENDMODE_NONE;
    default:
      return SDL_BLENDMODE_BLEND;
  }
}

// Whether six indices are one of the painter's quads (top-left, top-right, bottom-left, then top-right,
// bottom-right, bottom-left), upright and of one colour, and the pixels whose centres it covers, as a
// triangle rasteriser would take them: quads laid edge to edge meet without a gap or an overlap
// wherever they stand (SDL would cut a fractional edge off).
bool uprightRect(const ScreenVertex* v, std::size_t count, const int* i, SDL_FRect& dst) {
  if (i[3] != i[1] || i[5] != i[2]) return false;
  for (int k = 0; k < 6; ++k)
    if (i[k] < 0 || static_cast<std::size_t>(i[k]) >= count) return false;
  const ScreenVertex &tl = v[i[0]], &tr = v[i[1]], &bl = v[i[2]], &br = v[i[4]];
  if (tl.y != tr.y || bl.y != br.y || tl.x != bl.x || tr.x != br.x || !(tl.x < tr.x) || !(tl.y < bl.y))
    return false;
  for (const ScreenVertex* c : {&tr, &bl, &br})
    if (c->r != tl.r || c->g != tl.g || c->b != tl.b || c->a != tl.a) return false;
  auto edge = [](float e) { return std::floor(e + 0.5f); };
  dst = {edge(tl.x), edge(tl.y), edge(tr.x) - edge(tl.x), edge(bl.y) - edge(tl.y)};
  return true;
}
}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Window* window, bool forceSoftware, bool vsync)
    : scratch_(std::make_unique<Scratch>()) {
  if (!window) throw std::invalid_argument("SDL render back end needs a window");
  Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  // The software renderer draws into the window's own surface: without this SDL would
  // show that surface through a GL texture, which on a machine without a GPU loads a
  // software GL (about 100 MB and a full-screen upload every frame) for nothing.
  // (An explicit SDL_FRAMEBUFFER_ACCELERATION from the user still wins.)
  auto directSurface = [] {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  };
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (forceSoftware || (asked && SDL_strcasecmp(asked, "software") == 0)) directSurface();
  if (!forceSoftware) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
  if (!renderer_) {
    directSurface();
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) throw std::runtime_error(std::string("cannot create an SDL renderer: ") + SDL_GetError());
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) driverName_ = info.name;
  if (driverName_.empty()) driverName_ = "unknown";
  software_ = driverName_ == "software";
  if (software_) screenFormat_ = SDL_GetWindowPixelFormat(window);
}

SdlRenderBackend::~SdlRenderBackend() {
  for (ScaledCopy& copy : scaled_)
    if (copy.texture) SDL_DestroyTexture(copy.texture);
  release(layer_);
  release(scaledScratch_);
  for (auto& [handle, entry] : textures_) SDL_DestroyTexture(entry.texture);
  textures_.clear();
  SDL_DestroyRenderer(renderer_);
}

int SdlRenderBackend::width() const {
  // When the query fails the sizes keep their zeros, so the result is 0 and not an undefined
  // value.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderBackend::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

std::uint32_t SdlRenderBackend::textureFormat(bool opaque) const {
  // On the software renderer, pictures in the window's own layout go to SDL's fast blitters (an opaque
  // one stretched is a plain stretch); in RGBA every texel goes through its generic converter.
  if (software_ && (screenFormat_ == SDL_PIXELFORMAT_RGB888 || screenFormat_ == SDL_PIXELFORMAT_ARGB8888))
    return opaque ? screenFormat_ : static_cast<std::uint32_t>(SDL_PIXELFORMAT_ARGB8888);
  return SDL_PIXELFORMAT_RGBA32;
}

bool SdlRenderBackend::upload(Entry& entry, const Bitmap& pixels) {
  if (entry.format == SDL_PIXELFORMAT_RGBA32)
    return SDL_UpdateTexture(entry.texture, nullptr, pixels.rgba.data(), pixels.width * 4) == 0;
  // Converted straight into the texture's own surface, with no copy beside it.
  void* locked = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(entry.texture, nullptr, &locked, &pitch) != 0) return false;
  const int converted = SDL_ConvertPixels(pixels.width, pixels.height, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(),
                                          pixels.width * 4, entry.format, locked, pitch);
  SDL_UnlockTexture(entry.texture);
  return converted == 0;
}

TextureHandle SdlRenderBackend::createTexture(const Bitmap& pixels) {
  if (pixels.empty() || pixels.rgba.size() < static_cast<std::size_t>(pixels.width) * pixels.height * 4)
    return 0;
  const bool opaque = isOpaque(pixels);
  const std::uint32_t format = textureFormat(opaque);
  // On the software renderer a streaming texture is the same surface, and it can be read.
  SDL_Texture* tex = SDL_CreateTexture(renderer_, format,
                                       software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                       pixels.width, pixels.height);
  if (!tex) return 0;
  Entry entry{tex,    SDL_BLENDMODE_BLEND, SDL_ScaleModeLinear, pixels.width, pixels.height,
              std::max(pixels.width, pixels.height), opaque};
  entry.format = format;
  // Pictures come from the asset build with their transparent texels already coloured.
  if (!upload(entry, pixels)) {
    SDL_DestroyTexture(tex);
    return 0;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  TextureHandle h = nextHandle_++;
  if (nextHandle_ == 0) nextHandle_ = 1;
  readTexels(entry);
  textures_[h] = entry;
  return h;
}

void SdlRenderBackend::readTexels(Entry& entry) {
  entry.texels = nullptr;
  if (!software_) return;
  void* pixels = nullptr;
  int pitch = 0;
  Uint32 format = 0;
  if (SDL_QueryTexture(entry.texture, &format, nullptr, nullptr, nullptr) != 0 || format != entry.format ||
      SDL_LockTexture(entry.texture, nullptr, &pixels, &pitch) != 0)
    return;
  // The software renderer hands out the surface's own pixels, which stay where they are.
  SDL_UnlockTexture(entry.texture);
  entry.texels = static_cast<const std::uint8_t*>(pixels);
  entry.pitch = pitch;
}

bool SdlRenderBackend::updateTexture(TextureHandle handle, const Bitmap& pixels) {
  auto it = textures_.find(handle);
  if (it == textures_.end() || it->second.width != pixels.width || it->second.height != pixels.height ||
      pixels.rgba.size() < static_cast<std::size_t>(pixels.width) * pixels.height * 4)
    return false;
  const bool opaque = isOpaque(pixels);
  // A texture without alpha cannot take pixels with some; the caller makes a new one.
  if (textureFormat(opaque) != it->second.format && !SDL_ISPIXELFORMAT_ALPHA(it->second.format)) return false;
  dropScaledCopies(handle);
  it->second.updatedAt = frame_ + 1;
  if (!upload(it->second, pixels)) return false;
  it->second.opaque = opaque;
  readTexels(it->second);
  return true;
}

void SdlRenderBackend::destroyTexture(TextureHandle handle) {
  auto it = textures_.find(handle);
  if (it == textures_.end()) return;
  dropScaledCopies(handle);
  SDL_DestroyTexture(it->second.texture);
  textures_.erase(it);
}

void SdlRenderBackend::dropScaledCopy(ScaledCopy& copy) {
  SDL_DestroyTexture(copy.texture);
  scaledBytes_ -= copy.bytes;
  --scaledCount_;
  copy = ScaledCopy{};
}

void SdlRenderBackend::dropScaledCopies(TextureHandle handle) {
  for (ScaledCopy& copy : scaled_)
    if (copy.texture && copy.key.texture == handle) dropScaledCopy(copy);
}

void SdlRenderBackend::ageScaledCopies() {
  // A size not drawn in half a second of drawing still layers has changed for good (a zoom): its copy
  // goes. Frames drawn from the still picture draw none, and keep the copies for the next shake, up to
  // ten seconds.
  constexpr std::uint64_t KEEP_FRAMES = 30;
  for (ScaledCopy& copy : scaled_)
    if (copy.texture && (stillFrame_ - copy.lastFrame > KEEP_FRAMES || frame_ - copy.lastSeen > KEEP_UNUSED_FRAMES))
      dropScaledCopy(copy);
}

bool SdlRenderBackend::drawScaledCopy(TextureHandle handle, Entry& entry, const SDL_Rect& src,
                                      const SDL_FRect& dst, std::uint32_t tint) {
  // Only the still layers' sizes last: elsewhere a size lasts a tween, and a copy or the scratch
  // picture would only hold memory (the menus' panels).
  if (!still_) return false;
  const int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
  if (dw <= 0 || dh <= 0 || !entry.texels || entry.format != SDL_PIXELFORMAT_ARGB8888) return false;
  const std::size_t bytes = static_cast<std::size_t>(dw) * dh * 4;
  if (bytes > SCALED_PICTURE_MOST) return false;
  const int linear = entry.scaleMode != SDL_ScaleModeNearest;
  const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), dw, dh};
  stillAsked_ = true;
  ScaledKey key{handle, src.x, src.y, src.w, src.h, dw, dh, linear, tint};
  // A shaking camera rounds the edges of a picture a pixel either way: a copy one pixel off serves.
  ScaledCopy* found = nullptr;
  ScaledCopy* free = nullptr;
  for (ScaledCopy& copy : scaled_) {
    if (!copy.texture) {
      if (!free) free = &copy;
      continue;
    }
    ScaledKey near = copy.key;
    if (std::abs(near.dw - dw) > 1 || std::abs(near.dh - dh) > 1) continue;
    near.dw = dw;
    near.dh = dh;
    if (!(near == key)) continue;
    if (!found || (copy.key.dw == dw && copy.key.dh == dh)) found = &copy;
  }
  if (!found) {
    // A copy is made for a size asked in two frames running: one that changes every frame (a tween) is
    // drawn through the scratch picture, as is a picture redrawn in place (a glow). The sizes seen last
    // go in a ring, with no allocation.
    if ((entry.updatedAt != 0 && frame_ + 1 < entry.updatedAt + 30) || !free ||
        scaledBytes_ + bytes > SCALED_COPY_BUDGET)
      return drawScaledOnce(entry, src, at, linear != 0, tint);
    Seen* seen = nullptr;
    for (Seen& s : seen_)
      if (s.key == key) seen = &s;
    if (!seen) {
      seen_[nextSeen_++ % seen_.size()] = Seen{key, frame_};
      return drawScaledOnce(entry, src, at, linear != 0, tint);
    }
    const bool lastFrame = seen->frame + 1 == frame_;
    seen->frame = frame_;
    if (!lastFrame) return drawScaledOnce(entry, src, at, linear != 0, tint);
    SDL_Texture* tex = SDL_CreateTexture(renderer_, entry.format, SDL_TEXTUREACCESS_STREAMING, dw, dh);
    if (!tex) return drawScaledOnce(entry, src, at, linear != 0, tint);
    if (!scalePicture(entry, src, tex, dw, dh, linear != 0, tint)) {
      SDL_DestroyTexture(tex);
      return false;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    *free = ScaledCopy{key, tex, 0, 0, bytes};
    found = free;
    scaledBytes_ += bytes;
    ++scaledCount_;
  }
  found->lastFrame = stillFrame_;
  found->lastSeen = frame_;
  const SDL_Rect near{at.x, at.y, found->key.dw, found->key.dh};
  return SDL_RenderCopy(renderer_, found->texture, nullptr, &near) == 0;
}

bool SdlRenderBackend::scalePicture(const Entry& entry, const SDL_Rect& src, SDL_Texture* into, int dw,
                                    int dh, bool linear, std::uint32_t tint) {
  void* pixels = nullptr;
  int pitch = 0;
  const SDL_Rect part{0, 0, dw, dh};
  if (SDL_LockTexture(into, &part, &pixels, &pitch) != 0) return false;
  // SDL's own stretch, the one its scaled blend runs into a temporary surface at every copy.
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(entry.texels), entry.width,
                                                         entry.height, 32, entry.pitch, entry.format);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(pixels, dw, dh, 32, pitch, entry.format);
  bool made = false;
  if (from && to) {
    SDL_Rect cut = src;
    made = (linear ? SDL_SoftStretchLinear(from, &cut, to, nullptr)
                   : SDL_SoftStretch(from, &cut, to, nullptr)) == 0;
  }
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  // The tint made part of the picture: SDL blends a modulated picture through its generic blitter, an
  // unmodulated one through its fast one. The same products as its modulation.
  const std::uint32_t tr = tint >> 24, tg = (tint >> 16) & 0xFF, tb = (tint >> 8) & 0xFF, ta = tint & 0xFF;
  if (made && tint != 0xFFFFFFFFu)
    for (int y = 0; y < dh; ++y) {
      auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                 static_cast<std::size_t>(y) * pitch);
      for (int x = 0; x < dw; ++x) {
        const std::uint32_t v = p[x];  // ARGB in a word
        p[x] = ((v >> 24) * ta / 255) << 24 | (((v >> 16) & 0xFF) * tr / 255) << 16 |
               (((v >> 8) & 0xFF) * tg / 255) << 8 | ((v & 0xFF) * tb / 255);
      }
    }
  SDL_UnlockTexture(into);
  return made;
}

bool SdlRenderBackend::drawScaledOnce(const Entry& entry, const SDL_Rect& src, const SDL_Rect& at,
                                      bool linear, std::uint32_t tint) {
  // The same pixels as a copy would give, so that the frame that makes one looks like the next.
  // A wide picture and a tall one would make a large square: over a copy's most, only this one's size.
  SDL_Texture* scratch = atLeast(scaledScratch_, at.w, at.h, SCALED_PICTURE_MOST);
  if (!scratch) return false;
  scratchUsedAt_ = frame_;
  if (!scalePicture(entry, src, scratch, at.w, at.h, linear, tint)) return false;
  SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_BLEND);
  const SDL_Rect part{0, 0, at.w, at.h};
  return SDL_RenderCopy(renderer_, scratch, &part, &at) == 0;
}

SDL_Texture* SdlRenderBackend::atLeast(Reused& reused, int w, int h, std::size_t most) {
  if (reused.texture && w <= reused.width && h <= reused.height) return reused.texture;
  auto grow = [](int need, int had) { return std::max(had, (need + 127) / 128 * 128); };
  int gw = grow(w, reused.width), gh = grow(h, reused.height);
  if (static_cast<std::size_t>(gw) * gh * 4 > most) gw = grow(w, 0), gh = grow(h, 0);
  release(reused);
  reused.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, gw, gh);
  if (reused.texture) reused.width = gw, reused.height = gh;
  return reused.texture;
}

void SdlRenderBackend::release(Reused& reused) {
  if (reused.texture) SDL_DestroyTexture(reused.texture);
  reused = Reused{};
}

std::size_t SdlRenderBackend::textureBytes() const {
  std::size_t bytes = 0;
  // A 256x128 texture counts as 256 * 128 * 4 = 131072 bytes; whatever the driver adds for itself
  // is not included.
  for (const auto& [handle, entry] : textures_)
    bytes += static_cast<std::size_t>(entry.width) * entry.height * 4;
  return bytes;
}

void SdlRenderBackend::clear(std::uint32_t clearColor, double clearAlpha) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  Uint8 a = static_cast<Uint8>(std::clamp(clearAlpha, 0.0, 1.0) * 255.0 + 0.5);
  SDL_SetRenderDrawColor(renderer_, (clearColor >> 16) & 0xFF, (clearColor >> 8) & 0xFF, clearColor & 0xFF,
                         a);
  SDL_RenderClear(renderer_);
}

void SdlRenderBackend::beginFrame(std::uint32_t clearColor, double clearAlpha) {
  // Cleared with the first draw, unless that draw covers the whole screen by itself.
  pendingClear_ = true;
  clearColor_ = clearColor;
  clearAlpha_ = clearAlpha;
  hasLastFrame_ = false;
  unblendedDraws_ = 0;
  // A frame starts outside the still layers, whatever a drawing cut short left behind.
  still_ = false;
  ++frame_;
  if (stillAsked_) ++stillFrame_;
  stillAsked_ = false;
  if (scaledCount_ != 0) ageScaledCopies();
  // The scratch picture is as large as the largest picture drawn through it: kept as the copies are.
  if (scaledScratch_.texture && frame_ - scratchUsedAt_ > KEEP_UNUSED_FRAMES) release(scaledScratch_);
}

TextureHandle SdlRenderBackend::createTarget(int width, int height) {
  // The software renderer blends into a target with the blitters of its pixel format: the window's
  // format gives the very pixels the window would get.
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  if (software_)
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) {
      Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
      if (windowFormat != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(windowFormat) == 4) format = windowFormat;
    }
  SDL_Texture* tex = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!tex) return 0;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  TextureHandle h = nextHandle_++;
  if (nextHandle_ == 0) nextHandle_ = 1;
  textures_[h] = Entry{tex, SDL_BLENDMODE_NONE, SDL_ScaleModeNearest, width, height, std::max(width, height), true};
  textures_[h].format = format;
  return h;
}

bool SdlRenderBackend::beginTarget(TextureHandle target, std::uint32_t clearColor, double clearAlpha) {
  clearIfPending();
  auto it = textures_.find(target);
  if (it == textures_.end() || SDL_SetRenderTarget(renderer_, it->second.texture) != 0) return false;
  clear(clearColor, clearAlpha);
  return true;
}

void SdlRenderBackend::endTarget() { SDL_SetRenderTarget(renderer_, nullptr); }

int SdlRenderBackend::sdlBlendMode(BlendMode mode) {
  SDL_BlendMode custom = customMode(mode);
  if (custom == SDL_BLENDMODE_INVALID) return standardMode(mode);
  // operator[] creates a missing entry with the value 0, which is the "untried" state.
  int& support = customSupport_[static_cast<int>(mode)];  // made once per mode
  if (support == 0) {
    // Probe on the renderer's draw mode; drivers that refuse it refuse it for textures too.
    support = SDL_SetRenderDrawBlendMode(renderer_, custom) == 0 ? 1 : -1;
    // Undoes the probe, so the renderer's draw mode is not left on the composed one. Untextured
    // draws set their own mode through applyBlendMode() anyway.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  return support > 0 ? custom : standardMode(mode);
}

bool SdlRenderBackend::applyBlendMode(Entry* entry, BlendMode mode) {
  SDL_BlendMode m = static_cast<SDL_BlendMode>(sdlBlendMode(mode));
  // Without a texture the mode belongs to the renderer, and nothing caches it: the probe in
  // sdlBlendMode() changes it too, so it is set for every untextured draw.
  if (!entry) return SDL_SetRenderDrawBlendMode(renderer_, m) == 0;
  if (entry->blendMode == static_cast<int>(m)) return true;
  if (SDL_SetTextureBlendMode(entry->texture, m) != 0) return false;
  entry->blendMode = static_cast<int>(m);
  return true;
}

void SdlRenderBackend::clearIfPending() {
  if (pendingClear_) clear(clearColor_, clearAlpha_);
  pendingClear_ = false;
}

bool SdlRenderBackend::coversScreen(const Entry& entry, BlendMode mode, const Rectangle* clip,
                                    const ScreenVertex* vertices, std::size_t vertexCount, const int* indices,
                                    std::size_t indexCount) const {
  SDL_Rect src;
  SDL_FRect dst;
  return mode == BlendMode::None && !clip && indexCount == 6 && entry.opaque &&
         uprightQuad(entry, vertices, vertexCount, indices, src, dst) && dst.x <= 0 && dst.y <= 0 &&
         dst.x + dst.w >= static_cast<float>(width()) && dst.y + dst.h >= static_cast<float>(height()) &&
         vertices[indices[0]].a == 255;
}

void SdlRenderBackend::drawTriangles(TextureHandle texture, BlendMode mode, const Rectangle* clip,
                                     bool smoothing, const ScreenVertex* vertices, std::size_t vertexCount,
                                     const int* indices, std::size_t indexCount) {
  if (vertexCount == 0 || indexCount < 3) return;
  Entry* entry = nullptr;
  if (texture != 0) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    entry = &it->second;
  }
  if (pendingClear_ && !(entry && coversScreen(*entry, mode, clip, vertices, vertexCount, indices, indexCount)))
    clear(clearColor_, clearAlpha_);
  pendingClear_ = false;
  if (entry) {
    int scale = smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (entry->scaleMode != scale) {
      SDL_SetTextureScaleMode(entry->texture, static_cast<SDL_ScaleMode>(scale));
      entry->scaleMode = scale;
    }
  }
  // SDL's software triangles blend texel by texel through its generic blitter; ours are several times faster.
  // Normal and additive ones (a blast's fire) compose in a layer that SDL lays over the target.
  const BlendMode turnedMode = mode;
  const bool ownTriangles =
      software_ && entry && entry->texels && (mode == BlendMode::Normal || mode == BlendMode::Add);
  // Opaque pictures (a full-screen background) replace what is under them: blending
  // would give the same pixels at a higher cost.
  if (mode == BlendMode::Normal && (!entry || entry->opaque) && opaqueVertices(vertices, vertexCount))
    mode = BlendMode::None;
  if (mode == BlendMode::None) ++unblendedDraws_;
  if (!applyBlendMode(entry, mode)) applyBlendMode(entry, BlendMode::Normal);

  Rectangle bounds{0, 0, static_cast<double>(width()), static_cast<double>(height())};
  if (clip) {
    SDL_Rect r;
    r.x = static_cast<int>(std::floor(clip->left() + 0.5));
    r.y = static_cast<int>(std::floor(clip->top() + 0.5));
    r.w = static_cast<int>(std::floor(clip->right() + 0.5)) - r.x;
    r.h = static_cast<int>(std::floor(clip->bottom() + 0.5)) - r.y;
    if (r.w <= 0 || r.h <= 0) return;
    SDL_RenderSetClipRect(renderer_, &r);
    bounds = bounds.intersection(Rectangle{static_cast<double>(r.x), static_cast<double>(r.y),
                                           static_cast<double>(r.w), static_cast<double>(r.h)});
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }

  if (software_ && mode != BlendMode::Screen) {
    // Upright quads of a picture go to SDL's blitter, and plain ones to its rectangle fill, much
    // faster than its triangles; the rest, in order between them, as triangles.
    auto& rest = scratch_->indices;
    auto drawTurned = [&](const std::vector<int>& turned) {
      if (ownTriangles)
        drawOwnTriangles(*entry, turnedMode, bounds, vertices, vertexCount, turned.data(), turned.size());
      else
        sendTriangles(entry, mode, bounds, vertices, vertexCount, turned.data(), turned.size());
    };
    rest.clear();
    const std::size_t whole = indexCount - indexCount % 3;
    for (std::size_t i = 0; i < whole;) {
      SDL_Rect src;
      SDL_FRect dst;
      if (!entry && i + 6 <= whole && uprightRect(vertices, vertexCount, indices + i, dst)) {
        if (!rest.empty()) drawTurned(rest);
        rest.clear();
        const ScreenVertex& c = vertices[indices[i]];
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        i += 6;
        continue;
      }
      if (entry && i + 6 <= whole && uprightQuad(*entry, vertices, vertexCount, indices + i, src, dst)) {
        if (!rest.empty()) drawTurned(rest);
        rest.clear();
        const ScreenVertex& c = vertices[indices[i]];
        // SDL stretches an opaque picture with smoothing through a temporary surface of the target's
        // size, made and freed at every copy; nearest needs none, and is how its triangles sample.
        if (mode == BlendMode::None && (src.w != static_cast<int>(dst.w) || src.h != static_cast<int>(dst.h)) &&
            entry->scaleMode != SDL_ScaleModeNearest) {
          SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeNearest);
          entry->scaleMode = SDL_ScaleModeNearest;
        }
        SDL_SetTextureColorMod(entry->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(entry->texture, c.a);
        const bool scaled = src.w != static_cast<int>(dst.w) || src.h != static_cast<int>(dst.h);
        const std::uint32_t tint = static_cast<std::uint32_t>(c.r) << 24 |
                                   static_cast<std::uint32_t>(c.g) << 16 |
                                   static_cast<std::uint32_t>(c.b) << 8 | c.a;
        // A clip stays SDL's: its scaled blit cuts the picture's texels to the clip, which a copy would not.
        if (!(software_ && scaled && !clip && mode == BlendMode::Normal &&
              drawScaledCopy(texture, *entry, src, dst, tint)))
          SDL_RenderCopyF(renderer_, entry->texture, &src, &dst);
        SDL_SetTextureColorMod(entry->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(entry->texture, 255);
        i += 6;
        continue;
      }
      rest.insert(rest.end(), indices + i, indices + i + 3);
      i += 3;
    }
    if (!rest.empty()) drawTurned(rest);
    return;
  }
  sendTriangles(entry, mode, bounds, vertices, vertexCount, indices, indexCount);
}


bool SdlRenderBackend::uprightQuad(const Entry& entry, const ScreenVertex* v, std::size_t count, const int* i,
                                   SDL_Rect& src, SDL_FRect& dst) const {
  if (!uprightRect(v, count, i, dst)) return false;
  const ScreenVertex &tl = v[i[0]], &tr = v[i[1]], &bl = v[i[2]], &br = v[i[4]];
  if (tl.v != tr.v || bl.v != br.v || tl.u != bl.u || tr.u != br.u || !(tl.u < tr.u) || !(tl.v < bl.v))
    return false;
  const int x0 = static_cast<int>(std::lround(tl.u * entry.width)),
            x1 = static_cast<int>(std::lround(tr.u * entry.width));
  const int y0 = static_cast<int>(std::lround(tl.v * entry.height)),
            y1 = static_cast<int>(std::lround(bl.v * entry.height));
  if (x0 < 0 || y0 < 0 || x1 > entry.width || y1 > entry.height || x1 <= x0 || y1 <= y0) return false;
  src = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

void SdlRenderBackend::drawOwnTriangles(const Entry& entry, BlendMode mode, const Rectangle& bounds,
                                        const ScreenVertex* vertices, std::size_t vertexCount, const int* indices,
                                        std::size_t indexCount) {
  // Beyond this our rasteriser's edge products would overflow (SDL's pieces are cut smaller still).
  constexpr float FAR = 1 << 20;
  const int bx0 = static_cast<int>(bounds.left()), by0 = static_cast<int>(bounds.top());
  const int bx1 = static_cast<int>(bounds.right()), by1 = static_cast<int>(bounds.bottom());
  std::vector<int>& run = scratch_->run;
  run.clear();
  SDL_Rect box{0, 0, 0, 0};
  double covered = 0;
  auto flush = [&] {
    if (!run.empty()) drawRun(entry, mode, box, vertices, vertexCount, run);
    run.clear();
    covered = 0;
  };
  const std::size_t whole = indexCount - indexCount % 3;
  for (std::size_t i = 0; i < whole; i += 3) {
    const int* t = indices + i;
    if (t[0] < 0 || t[1] < 0 || t[2] < 0 || static_cast<std::size_t>(std::max({t[0], t[1], t[2]})) >= vertexCount)
      continue;
    const ScreenVertex &a = vertices[t[0]], &b = vertices[t[1]], &c = vertices[t[2]];
    const float lx = std::min({a.x, b.x, c.x}), hx = std::max({a.x, b.x, c.x});
    const float ly = std::min({a.y, b.y, c.y}), hy = std::max({a.y, b.y, c.y});
    if (!(lx > -FAR && hx < FAR && ly > -FAR && hy < FAR)) {
      // A triangle reaching far off the screen goes to SDL's rasteriser, in its place.
      flush();
      sendTriangles(const_cast<Entry*>(&entry), mode, bounds, vertices, vertexCount, t, 3);
      continue;
    }
    const int x0 = std::max(bx0, static_cast<int>(std::floor(lx))), x1 = std::min(bx1, static_cast<int>(hx) + 1);
    const int y0 = std::max(by0, static_cast<int>(std::floor(ly))), y1 = std::min(by1, static_cast<int>(hy) + 1);
    if (x0 >= x1 || y0 >= y1) continue;
    const double area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    if (!run.empty()) {
      // Triangles far apart go in separate runs, so that a run's layer is not mostly empty.
      const int ux0 = std::min(box.x, x0), uy0 = std::min(box.y, y0);
      const int ux1 = std::max(box.x + box.w, x1), uy1 = std::max(box.y + box.h, y1);
      if (static_cast<double>(ux1 - ux0) * (uy1 - uy0) > 2 * (covered + area) + 48 * 48) {
        flush();
        box = {x0, y0, x1 - x0, y1 - y0};
      } else {
        box = {ux0, uy0, ux1 - ux0, uy1 - uy0};
      }
    } else {
      box = {x0, y0, x1 - x0, y1 - y0};
    }
    covered += area;
    run.insert(run.end(), t, t + 3);
  }
  flush();
}

void SdlRenderBackend::drawRun(const Entry& entry, BlendMode mode, const SDL_Rect& box, const ScreenVertex* vertices,
                               std::size_t vertexCount, const std::vector<int>& indices) {
  SDL_Texture* layer = atLeast(layer_, box.w, box.h);
  void* locked = nullptr;
  int pitch = 0;
  const SDL_Rect part{0, 0, box.w, box.h};
  if (!layer || SDL_LockTexture(layer, &part, &locked, &pitch) != 0) {
    sendTriangles(const_cast<Entry*>(&entry), mode,
                  Rectangle{static_cast<double>(box.x), static_cast<double>(box.y), static_cast<double>(box.w),
                            static_cast<double>(box.h)},
                  vertices, vertexCount, indices.data(), indices.size());
    return;
  }
  auto* pixels = static_cast<std::uint8_t*>(locked);
  const std::size_t rowBytes = static_cast<std::size_t>(box.w) * 4;
  for (int y = 0; y < box.h; ++y) std::memset(pixels + static_cast<std::size_t>(y) * pitch, 0, rowBytes);
  // The triangles compose over a clear layer (premultiplied), and the layer over the target: the
  // same as each over the target in turn, up to rounding. Added ones add up in the layer, clamped
  // as the target would clamp them.
  const SoftwareRasterizer::Target target{pixels, pitch / 4, box.h, box.x, box.y};
  const bool bgra = entry.format != SDL_PIXELFORMAT_RGBA32;
  const SoftwareRasterizer::Texels texels{entry.texels, entry.width, entry.height, entry.pitch, true, bgra,
                                          bgra && !SDL_ISPIXELFORMAT_ALPHA(entry.format)};
  const Rectangle clip{static_cast<double>(box.x), static_cast<double>(box.y), static_cast<double>(box.w),
                       static_cast<double>(box.h)};
  SoftwareRasterizer::drawTriangles(target, &texels, mode, &clip, false, vertices, vertexCount, indices.data(),
                                    indices.size());
  const bool add = mode == BlendMode::Add;
  // SDL blends straight colour: ARGB8888, in a word per pixel. What is added is the layer's colour
  // as it stands, so it goes opaque: SDL adds colour times alpha.
  for (int y = 0; y < box.h; ++y) {
    std::uint8_t* p = pixels + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < box.w; ++x, p += 4) {
      std::uint32_t a = p[3];
      if (a == 0) continue;  // clear already
      std::uint32_t r = p[0], g = p[1], b = p[2];
      if (add) {
        a = 255;
      } else if (a != 255) {
        r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
      }
      const std::uint32_t argb = (a << 24) | (r << 16) | (g << 8) | b;
      std::memcpy(p, &argb, 4);
    }
  }
  SDL_UnlockTexture(layer);
  SDL_SetTextureBlendMode(layer, add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(renderer_, layer, &part, &box);
}

void SdlRenderBackend::sendTriangles(Entry* entry, BlendMode mode, const Rectangle& bounds,
                                     const ScreenVertex* vertices, std::size_t vertexCount,
                                     const int* indices, std::size_t indexCount) {
  if (software_) {
    // SDL's software rasteriser overflows on large triangles: hand it only pieces
    // that lie inside the target and are small enough for its arithmetic.
    TriangleClipper& clipper = scratch_->clipper;
    clipper.clip(vertices, vertexCount, indices, indexCount, bounds, entry ? entry->size : 0);
    // Everything lay outside the bounds. Otherwise vertices and indices are replaced together, as
    // the clipped indices count into the clipped vertices and not into the caller's.
    if (clipper.indices().empty()) return;
    vertices = clipper.vertices().data();
    vertexCount = clipper.vertices().size();
    indices = clipper.indices().data();
    indexCount = clipper.indices().size();
  }

  // The screen mode's source factor is one: fold the vertex alpha into the colour.
  const bool foldAlpha = mode == BlendMode::Screen;
  auto& out = scratch_->vertices;
  out.resize(vertexCount);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    const ScreenVertex& v = vertices[i];
    SDL_Vertex& s = out[i];
    s.position = {v.x, v.y};
    s.tex_coord = {v.u, v.v};
    if (foldAlpha) {
      // A red of 200 at alpha 128 becomes 200 * 128 / 255 = 100. The alpha itself goes on
      // unchanged for the alpha half of the blend.
      s.color = {static_cast<Uint8>(v.r * v.a / 255), static_cast<Uint8>(v.g * v.a / 255),
                 static_cast<Uint8>(v.b * v.a / 255), v.a};
    } else {
      s.color = {v.r, v.g, v.b, v.a};
    }
  }
  SDL_RenderGeometry(renderer_, entry ? entry->texture : nullptr, out.data(), static_cast<int>(vertexCount),
                     indices, static_cast<int>(indexCount - indexCount % 3));
}

void SdlRenderBackend::endFrame() {
  clearIfPending();
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (keepFrames_) hasLastFrame_ = readRenderer(lastFrame_);
  SDL_RenderPresent(renderer_);
}

bool SdlRenderBackend::readRenderer(Bitmap& out) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
}

bool SdlRenderBackend::readPixels(Bitmap& out) {
  if (hasLastFrame_) {
    // Handed out as a copy, so the kept frame can be read again until the next beginFrame().
    out = lastFrame_;
    return true;
  }
  return readRenderer(out);
}

}  // namespace engine
