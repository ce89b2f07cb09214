/*
 * Records draws as commands that hold ranges into a frame's vertex and index arrays, then replays
 * them through SoftwareRasterizer when pixels are wanted. A draw goes to the target opened by
 * beginTarget, or else to the frame opened by beginFrame; outside both it is dropped. endFrame
 * swaps the recording into finished_, and readPixels rasterises that into target_ if this has not
 * been done yet. Commands share ownership of the bitmaps and target pictures they use, so handles
 * can be freed or refilled between recording and replay. Premultiplied copies are cached by bitmap
 * address.
 */
#include "engine/render/HeadlessBackend.h"

#include <stdexcept>

#include "engine/render/SoftwareRasterizer.h"

namespace engine {

HeadlessBackend::HeadlessBackend(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("headless back end needs a positive size");
}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::resize(int width, int height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("headless back end needs a positive size");
  width_ = width;
  height_ = height;
}

TextureHandle HeadlessBackend::createTexture(const Bitmap& pixels) {
  return createSharedTexture(std::make_shared<const Bitmap>(pixels));
}

TextureHandle HeadlessBackend::createSharedTexture(std::shared_ptr<const Bitmap> pixels) {
  if (!pixels || pixels->empty() ||
      pixels->rgba.size() < static_cast<std::size_t>(pixels->width) * pixels->height * 4)
    return 0;
  // Textures and targets share this counter, which lets destroyTexture and drawTriangles look a
  // handle up in one map and then the other. On wrap-around 0 is skipped, because it stands for
  // failure and for plain colour.
  TextureHandle h = nextHandle_++;
  if (nextHandle_ == 0) nextHandle_ = 1;
  textures_[h] = std::move(pixels);
  return h;
}

TextureHandle HeadlessBackend::adoptTexture(std::shared_ptr<Bitmap> pixels) {
  if (!pixels || pixels->empty() ||
      pixels->rgba.size() < static_cast<std::size_t>(pixels->width) * pixels->height * 4)
    return 0;
  // A picture read again from its file for a capture is as large as its atlas: one copy, not two.
  SoftwareRasterizer::premultiplyInPlace(*pixels);
  std::shared_ptr<const Bitmap> kept = std::move(pixels);
  // This entry makes premultiplied() hand these pixels out as they are. Without the inPlace mark
  // they would be multiplied by alpha a second time: a channel of 200 at alpha 128 is about 100
  // now and would end near 50.
  Premultiplied& entry = premultiplied_[kept.get()];
  entry.source = kept;
  entry.pixels.reset();
  entry.inPlace = true;
  return createSharedTexture(std::move(kept));
}

void HeadlessBackend::destroyTexture(TextureHandle handle) {
  if (targets_.erase(handle) != 0) return;
  auto it = textures_.find(handle);
  if (it == textures_.end()) return;
  // An adopted picture is premultiplied itself; a frame drawn before may still sample it.
  auto entry = premultiplied_.find(it->second.get());
  if (entry != premultiplied_.end() && !entry->second.inPlace) premultiplied_.erase(entry);
  textures_.erase(it);
}

bool HeadlessBackend::updateTexture(TextureHandle handle, const Bitmap& pixels) {
  auto it = textures_.find(handle);
  if (it == textures_.end() || it->second->width != pixels.width || it->second->height != pixels.height)
    return false;
  auto entry = premultiplied_.find(it->second.get());
  // Adopted pixels were premultiplied where they lie.
  if (entry != premultiplied_.end() && entry->second.inPlace) return false;
  // A different bitmap is copied and put under the same handle, while commands recorded earlier
  // keep sharing the old one. Its premultiplied entry stays usable for them until the old bitmap
  // dies.
  if (it->second.get() != &pixels) {
    it->second = std::make_shared<const Bitmap>(pixels);
    return true;
  }
  // Shared pixels changed where they lie: only the premultiplied copy is stale (a frame recorded
  // before and read after shows the new pixels).
  if (entry != premultiplied_.end()) entry->second.pixels.reset();
  return true;
}

const Bitmap* HeadlessBackend::premultiplied(const std::shared_ptr<const Bitmap>& pixels) {
  Premultiplied& entry = premultiplied_[pixels.get()];
  // A dead source whose address came back is a different picture.
  const bool same = entry.source.lock() == pixels;
  if (entry.inPlace && same) return pixels.get();
  // The copy is made on first use, after updateTexture cleared it, or when the address now belongs
  // to another bitmap. In that last case inPlace must be cleared too, or a later call would hand
  // out the new bitmap's straight pixels.
  if (!entry.pixels || !same) {
    entry.source = pixels;
    entry.inPlace = false;
    entry.pixels = std::make_shared<const Bitmap>(SoftwareRasterizer::premultiply(*pixels));
  }
  return entry.pixels.get();
}

const Bitmap* HeadlessBackend::texturePixels(TextureHandle handle) const {
  auto it = textures_.find(handle);
  return it == textures_.end() ? nullptr : it->second.get();
}

void HeadlessBackend::beginFrame(std::uint32_t clearColor, double clearAlpha) {
  recording_.reset();
  // The size is copied here, so a resize during a frame leaves that frame as it is.
  recording_.width = width_;
  recording_.height = height_;
  recording_.clearColor = clearColor;
  recording_.clearAlpha = clearAlpha;
  inFrame_ = true;
}

void HeadlessBackend::drawTriangles(TextureHandle texture, BlendMode mode, const Rectangle* clip,
                                    bool smoothing, const ScreenVertex* vertices, std::size_t vertexCount,
                                    const int* indices, std::size_t indexCount) {
  if ((!inFrame_ && !drawingInto_) || vertexCount == 0 || indexCount < 3) return;
  Frame& into = drawingInto_ ? drawingInto_->frame : recording_;
  Command cmd;
  if (texture != 0) {
    auto it = textures_.find(texture);
    if (it != textures_.end()) {
      // The command keeps the pixels alive, so a texture freed before the frame is read still shows.
      cmd.texture = it->second;
    } else {
      auto target = targets_.find(texture);
      // A target drawn into itself would give a picture a command that owns the same picture, a
      // cycle that rasterized() would follow without end. Such a draw is dropped, as is one with
      // an unknown handle.
      if (target == targets_.end() || target->second == drawingInto_) return;
      cmd.picture = target->second;
    }
  }
  cmd.mode = mode;
  cmd.clipped = clip != nullptr;
  cmd.clip = clip ? *clip : Rectangle{};
  cmd.smoothing = smoothing;
  cmd.firstVertex = into.vertices.size();
  cmd.vertexCount = vertexCount;
  cmd.firstIndex = into.indices.size();
  // A trailing partial triangle is cut: 8 indices record 6. Index values are stored as given,
  // counted from the command's own first vertex, since rasterizeFrame passes a vertex pointer
  // already moved by firstVertex.
  cmd.indexCount = indexCount - indexCount % 3;
  into.vertices.insert(into.vertices.end(), vertices, vertices + vertexCount);
  into.indices.insert(into.indices.end(), indices, indices + cmd.indexCount);
  into.commands.push_back(std::move(cmd));
}

TextureHandle HeadlessBackend::createTarget(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  TextureHandle h = nextHandle_++;
  if (nextHandle_ == 0) nextHandle_ = 1;
  auto picture = std::make_shared<Picture>();
  picture->frame.width = width;
  picture->frame.height = height;
  targets_[h] = std::move(picture);
  return h;
}

bool HeadlessBackend::beginTarget(TextureHandle target, std::uint32_t clearColor, double clearAlpha) {
  auto it = targets_.find(target);
  if (inFrame_ || drawingInto_ || it == targets_.end()) return false;
  // A new picture has no cached pixels, so rasterized() draws this filling instead of returning
  // the previous one. The map and drawingInto_ both own it, so destroying the target halfway
  // leaves the recording valid until endTarget.
  auto fresh = std::make_shared<Picture>();
  fresh->frame.width = it->second->frame.width;
  fresh->frame.height = it->second->frame.height;
  fresh->frame.clearColor = clearColor;
  fresh->frame.clearAlpha = clearAlpha;
  it->second = fresh;
  drawingInto_ = std::move(fresh);
  return true;
}

void HeadlessBackend::endTarget() { drawingInto_.reset(); }

const Bitmap* HeadlessBackend::rasterized(Picture& picture) {
  if (!picture.pixels) {
    auto pixels = std::make_shared<Bitmap>();
    pixels->width = picture.frame.width;
    pixels->height = picture.frame.height;
    rasterizeFrame(picture.frame, pixels->rgba);
    picture.pixels = std::move(pixels);
  }
  return picture.pixels.get();
}

void HeadlessBackend::endFrame() {
  if (!inFrame_) return;
  inFrame_ = false;
  // The swap gives recording_ the previous finished frame. Its reset then lets go of the bitmaps
  // those commands held, and the emptied vectors keep their capacity for the next frame.
  std::swap(recording_, finished_);
  recording_.reset();
  hasFinished_ = true;
  rasterized_ = false;
  ++framesFinished_;
  if (eager_) rasterize();
}

void HeadlessBackend::rasterize() {
  // finished_ still owns the bitmaps it is about to draw, so this removes only entries nobody can
  // use again, among them the adopted ones that destroyTexture left behind.
  std::erase_if(premultiplied_, [](const auto& entry) { return entry.second.source.expired(); });
  rasterizeFrame(finished_, target_);
  rasterized_ = true;
}

void HeadlessBackend::rasterizeFrame(const Frame& f, std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(f.width) * f.height * 4);
  SoftwareRasterizer::Target target{out.data(), f.width, f.height};
  SoftwareRasterizer::clear(target, f.clearColor, f.clearAlpha);
  for (const Command& c : f.commands) {
    // A target's picture is rasterised on first use, by recursion when it shows other targets. The
    // recursion ends because beginTarget makes a new picture for each filling, so a picture can
    // refer only to older ones.
    const Bitmap* texture = c.picture ? rasterized(*c.picture) : c.texture ? premultiplied(c.texture) : nullptr;
    SoftwareRasterizer::drawTriangles(target, texture, c.mode, c.clipped ? &c.clip : nullptr, c.smoothing,
                                      f.vertices.data() + c.firstVertex, c.vertexCount,
                                      f.indices.data() + c.firstIndex, c.indexCount);
  }
}

bool HeadlessBackend::readPixels(Bitmap& out) {
  if (!hasFinished_) return false;
  if (!rasterized_) rasterize();
  // The size comes from the finished frame, since width_ and height_ may have been changed by a
  // resize and would no longer match the rows in target_.
  SoftwareRasterizer::toStraight({target_.data(), finished_.width, finished_.height}, out);
  return true;
}

}  // namespace engine
