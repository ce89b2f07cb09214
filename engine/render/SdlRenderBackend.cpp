#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/TriangleClipper.h"

namespace engine {

struct SdlRenderBackend::Scratch {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  TriangleClipper clipper;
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

SDL_BlendMode customMode(BlendMode mode) {
  if (isCustomBlendMode(mode)) {
    SDL_BlendFactor src = sdlFactor(sourceFactor(mode)), dst = sdlFactor(targetFactor(mode));
    // Alpha composes as "over", as the software rasteriser does.
    return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  }
  switch (mode) {
    case BlendMode::Screen:
      return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
                                        SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    case BlendMode::Erase:
      return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                        SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    default:
      return SDL_BLENDMODE_INVALID;
  }
}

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
}

SdlRenderBackend::~SdlRenderBackend() {
  for (auto& [handle, entry] : textures_) SDL_DestroyTexture(entry.texture);
  textures_.clear();
  SDL_DestroyRenderer(renderer_);
}

int SdlRenderBackend::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderBackend::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

TextureHandle SdlRenderBackend::createTexture(const Bitmap& pixels) {
  if (pixels.empty() || pixels.rgba.size() < static_cast<std::size_t>(pixels.width) * pixels.height * 4)
    return 0;
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       pixels.width, pixels.height);
  if (!tex) return 0;
  // Pictures come from the asset build with their transparent texels already coloured.
  if (SDL_UpdateTexture(tex, nullptr, pixels.rgba.data(), pixels.width * 4) != 0) {
    SDL_DestroyTexture(tex);
    return 0;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  TextureHandle h = nextHandle_++;
  if (nextHandle_ == 0) nextHandle_ = 1;
  textures_[h] = Entry{tex,
                       SDL_BLENDMODE_BLEND,
                       SDL_ScaleModeLinear,
                       pixels.width,
                       pixels.height,
                       std::max(pixels.width, pixels.height),
                       isOpaque(pixels)};
  return h;
}

bool SdlRenderBackend::updateTexture(TextureHandle handle, const Bitmap& pixels) {
  auto it = textures_.find(handle);
  if (it == textures_.end() || it->second.width != pixels.width || it->second.height != pixels.height ||
      pixels.rgba.size() < static_cast<std::size_t>(pixels.width) * pixels.height * 4)
    return false;
  if (SDL_UpdateTexture(it->second.texture, nullptr, pixels.rgba.data(), pixels.width * 4) != 0) return false;
  it->second.opaque = isOpaque(pixels);
  return true;
}

void SdlRenderBackend::destroyTexture(TextureHandle handle) {
  auto it = textures_.find(handle);
  if (it == textures_.end()) return;
  SDL_DestroyTexture(it->second.texture);
  textures_.erase(it);
}

std::size_t SdlRenderBackend::textureBytes() const {
  std::size_t bytes = 0;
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
  clear(clearColor, clearAlpha);
  hasLastFrame_ = false;
  unblendedDraws_ = 0;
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
  return h;
}

bool SdlRenderBackend::beginTarget(TextureHandle target, std::uint32_t clearColor, double clearAlpha) {
  auto it = textures_.find(target);
  if (it == textures_.end() || SDL_SetRenderTarget(renderer_, it->second.texture) != 0) return false;
  clear(clearColor, clearAlpha);
  return true;
}

void SdlRenderBackend::endTarget() { SDL_SetRenderTarget(renderer_, nullptr); }

int SdlRenderBackend::sdlBlendMode(BlendMode mode) {
  SDL_BlendMode custom = customMode(mode);
  if (custom == SDL_BLENDMODE_INVALID) return standardMode(mode);
  int& support = customSupport_[static_cast<int>(mode)];  // made once per mode
  if (support == 0) {
    // Probe on the renderer's draw mode; drivers that refuse it refuse it for textures too.
    support = SDL_SetRenderDrawBlendMode(renderer_, custom) == 0 ? 1 : -1;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  return support > 0 ? custom : standardMode(mode);
}

bool SdlRenderBackend::applyBlendMode(Entry* entry, BlendMode mode) {
  SDL_BlendMode m = static_cast<SDL_BlendMode>(sdlBlendMode(mode));
  if (!entry) return SDL_SetRenderDrawBlendMode(renderer_, m) == 0;
  if (entry->blendMode == static_cast<int>(m)) return true;
  if (SDL_SetTextureBlendMode(entry->texture, m) != 0) return false;
  entry->blendMode = static_cast<int>(m);
  return true;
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
    int scale = smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (entry->scaleMode != scale) {
      SDL_SetTextureScaleMode(entry->texture, static_cast<SDL_ScaleMode>(scale));
      entry->scaleMode = scale;
    }
  }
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
    rest.clear();
    const std::size_t whole = indexCount - indexCount % 3;
    for (std::size_t i = 0; i < whole;) {
      SDL_Rect src;
      SDL_FRect dst;
      if (!entry && i + 6 <= whole && uprightRect(vertices, vertexCount, indices + i, dst)) {
        if (!rest.empty())
          sendTriangles(entry, mode, bounds, vertices, vertexCount, rest.data(), rest.size());
        rest.clear();
        const ScreenVertex& c = vertices[indices[i]];
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        i += 6;
        continue;
      }
      if (entry && i + 6 <= whole && uprightQuad(*entry, vertices, vertexCount, indices + i, src, dst)) {
        if (!rest.empty())
          sendTriangles(entry, mode, bounds, vertices, vertexCount, rest.data(), rest.size());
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
        SDL_RenderCopyF(renderer_, entry->texture, &src, &dst);
        SDL_SetTextureColorMod(entry->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(entry->texture, 255);
        i += 6;
        continue;
      }
      rest.insert(rest.end(), indices + i, indices + i + 3);
      i += 3;
    }
    if (!rest.empty()) sendTriangles(entry, mode, bounds, vertices, vertexCount, rest.data(), rest.size());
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

void SdlRenderBackend::sendTriangles(Entry* entry, BlendMode mode, const Rectangle& bounds,
                                     const ScreenVertex* vertices, std::size_t vertexCount,
                                     const int* indices, std::size_t indexCount) {
  if (software_) {
    // SDL's software rasteriser overflows on large triangles: hand it only pieces
    // that lie inside the target and are small enough for its arithmetic.
    TriangleClipper& clipper = scratch_->clipper;
    clipper.clip(vertices, vertexCount, indices, indexCount, bounds, entry ? entry->size : 0);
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
    out = lastFrame_;
    return true;
  }
  return readRenderer(out);
}

}  // namespace engine
