#include "engine/skeleton/ArmatureGlow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/render/Bitmap.h"
#include "engine/render/RootTexture.h"

namespace engine {

namespace {

// Picture pixels per pixel of the art. The art is drawn at about 1.7 screen pixels to one of its own,
// so the glow comes out a little coarser than the screen: fine under a blur, and SDL's software renderer,
// which samples without filtering, shows no steps in the halo (at half this it shows steps of two pixels).
constexpr double RESOLUTION = 0.5;

// Three box passes of this radius reach the glow's blur.
int boxRadius(double blur, double density) {
  return std::max(1, static_cast<int>(std::lround(blur * density / 3.0)));
}

// The planes of a redraw, shared by every glow (one picture is drawn at a time) and grown to the
// largest: a glow keeps only its picture.
struct Planes {
  std::vector<float> coverage, scratch, sums;
};

}  // namespace

// The pictures of the glows on show, shared by every glow: few glow at once (the selected unit), so a
// handful of pictures as large as the largest glow serve them all, whatever the number of figures.
// Kept alive by the glows, and gone with the last of them.
class ArmatureGlow::Pictures {
public:
  static std::shared_ptr<Pictures> shared() {
    static std::weak_ptr<Pictures> current;
    std::shared_ptr<Pictures> p = current.lock();
    if (!p) current = p = std::make_shared<Pictures>();
    return p;
  }

  // A free picture of at least `width` x `height` pixels; made (or one too small made again) only when
  // there is none.
  Picture* acquire(int width, int height) {
    largestWidth_ = std::max(largestWidth_, width);
    largestHeight_ = std::max(largestHeight_, height);
    Picture* small = nullptr;
    for (const auto& p : pictures_) {
      if (p->inUse) continue;
      if (p->pixels->width >= width && p->pixels->height >= height) {
        p->inUse = true;
        return p.get();
      }
      small = p.get();
    }
    if (!small) small = pictures_.emplace_back(std::make_unique<Picture>()).get();
    // As large as any asked for yet, so that the pictures soon stop growing.
    small->pixels = std::make_shared<Bitmap>(largestWidth_, largestHeight_);
    small->texture = std::make_shared<RootTexture>(small->pixels, 1.0, RenderBackend::current());
    small->inUse = true;
    return small;
  }
  void release(Picture* picture) { picture->inUse = false; }

  // Like the pictures, the planes go with the last glow, so that a battle does not keep the largest
  // figure of an earlier one.
  Planes& planes(int width, int height) {
    const std::size_t n = static_cast<std::size_t>(width) * height;
    if (planes_.coverage.size() < n) planes_.coverage.resize(n), planes_.scratch.resize(n);
    if (planes_.sums.size() < static_cast<std::size_t>(width)) planes_.sums.resize(static_cast<std::size_t>(width));
    return planes_;
  }

private:
  Planes planes_;
  std::vector<std::unique_ptr<Picture>> pictures_;
  int largestWidth_ = 0, largestHeight_ = 0;
};

ArmatureGlow::ArmatureGlow(std::uint32_t color, double blur, double strength) : pictures_(Pictures::shared()) {
  setStyle(color, blur, strength);
}

ArmatureGlow::~ArmatureGlow() { dropPicture(); }

void ArmatureGlow::show() {
  shown_ = true;
  takePicture();
}

void ArmatureGlow::hide() {
  shown_ = false;
  dropPicture();
}

void ArmatureGlow::takePicture() {
  if (picture_ || width_ <= 0) return;
  picture_ = pictures_->acquire(width_, height_);
  // The picture may hold another glow: drawn again before it is shown.
  redrawNeeded_ = true;
}

void ArmatureGlow::dropPicture() {
  if (!picture_) return;
  pictures_->release(picture_);
  picture_ = nullptr;
  drawn_ = false;
}

const Bitmap* ArmatureGlow::picture() const { return picture_ ? picture_->pixels.get() : nullptr; }

void ArmatureGlow::setStyle(std::uint32_t color, double blur, double strength) {
  color_ = color & 0xFFFFFF;
  blur_ = std::max(0.0, blur);
  strength_ = std::max(0.0, strength);
  styleChanged_ = true;
}

bool ArmatureGlow::samePose(const std::vector<Vertex>& vertices, const std::vector<const Texture*>& textures) const {
  if (vertices.size() != poseVertices_.size() || textures != poseTextures_) return false;
  // A figure that moved less than half a pixel of the picture keeps its halo: no eye tells the
  // difference under the blur, and an idle figure sways by far less than that from frame to frame.
  const float tolerance = density_ > 0 ? static_cast<float>(0.5 / density_) : 0.0f;
  for (std::size_t i = 0; i < vertices.size(); ++i)
    if (std::abs(vertices[i].x - poseVertices_[i].x) > tolerance ||
        std::abs(vertices[i].y - poseVertices_[i].y) > tolerance)
      return false;
  return true;
}

void ArmatureGlow::update(const std::vector<Vertex>& vertices, const std::vector<const Texture*>& textures) {
  if (!styleChanged_ && !redrawNeeded_ && samePose(vertices, textures)) return;
  const bool recolour = styleChanged_;
  styleChanged_ = false;
  poseVertices_ = vertices;
  poseTextures_ = textures;
  drawn_ = false;

  double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
  double density = 0;
  for (std::size_t s = 0; s < textures.size() && s * 4 + 3 < vertices.size(); ++s) {
    if (!textures[s]) continue;
    if (density == 0) density = textures[s]->root()->scale() * RESOLUTION;
    for (std::size_t i = 0; i < 4; ++i) {
      const Vertex& v = vertices[s * 4 + i];
      l = std::min(l, static_cast<double>(v.x));
      r = std::max(r, static_cast<double>(v.x));
      t = std::min(t, static_cast<double>(v.y));
      b = std::max(b, static_cast<double>(v.y));
    }
  }
  if (density <= 0 || !(r > l) || !(b > t)) return;
  const Rectangle figure{l, t, r - l, b - t};
  if (density_ > 0) density = density_;
  const double reach = (3 * boxRadius(blur_, density) + 1) / density;
  const bool fits = width_ > 0 && figure.x - reach >= area_.x && figure.y - reach >= area_.y &&
                    figure.x + figure.width + reach <= area_.x + area_.width &&
                    figure.y + figure.height + reach <= area_.y + area_.height;
  if (!fits && !fit(figure, density)) return;
  // Hidden, the glow only knows its size: it has no picture to draw into. The atlas pages' alpha is
  // read now (a page whose pixels were let go is read again from its file), not in the frame that
  // first shows a glow.
  if (!shown_) {
    for (const Texture* t : textures)
      if (const auto* root = t ? dynamic_cast<const RootTexture*>(t->root()) : nullptr) root->alphaPlane();
    return;
  }
  if (picture_ && (picture_->pixels->width < width_ || picture_->pixels->height < height_)) dropPicture();
  takePicture();
  if (!picture_) return;
  // A picture just taken, or a new colour: every pixel of it; otherwise only where the halo was or is.
  const bool whole = redrawNeeded_ || recolour;
  redrawNeeded_ = false;
  const Box before = haloBox_;
  drawSilhouette(vertices, textures);
  blur();
  tint(whole ? Box{0, 0, width_ + 1, height_ + 1} : before.unite(haloBox_), whole);
  picture_->texture->pixelsChanged();
  drawn_ = true;
  ++redraws_;
}

bool ArmatureGlow::fit(const Rectangle& figure, double density) {
  // Room for the limbs to swing (an aim turns the arm) and for the halo beyond them.
  const double margin = 0.3 * std::max(figure.width, figure.height) + (3 * boxRadius(blur_, density) + 1) / density;
  const int w = static_cast<int>(std::ceil((figure.width + 2 * margin) * density));
  const int h = static_cast<int>(std::ceil((figure.height + 2 * margin) * density));
  constexpr int LARGEST = 2048;
  if (w <= 0 || h <= 0 || w > LARGEST || h > LARGEST) return false;
  // The picture's layout changed: every pixel of it is written again.
  redrawNeeded_ = true;
  density_ = density;
  width_ = w;
  height_ = h;
  area_ = {figure.x - margin, figure.y - margin, w / density, h / density};
  pictures_->planes(w, h);
  return true;
}

void ArmatureGlow::drawSilhouette(const std::vector<Vertex>& vertices, const std::vector<const Texture*>& textures) {
  std::vector<float>& coverage = pictures_->planes(width_, height_).coverage;
  std::fill_n(coverage.begin(), static_cast<std::size_t>(width_) * height_, 0.0f);
  inkLeft_ = width_, inkTop_ = height_, inkRight_ = 0, inkBottom_ = 0;
  const float ox = static_cast<float>(area_.x), oy = static_cast<float>(area_.y);
  const float d = static_cast<float>(density_);
  for (std::size_t s = 0; s < textures.size(); ++s) {
    if (!textures[s]) continue;
    const auto* root = dynamic_cast<const RootTexture*>(textures[s]->root());
    if (!root) continue;
    const std::vector<std::uint8_t>& alpha = root->alphaPlane();
    const int pw = root->pixelWidth(), ph = root->pixelHeight();
    if (alpha.empty()) continue;
    const Vertex* q = &vertices[s * 4];
    // A slot's quad is a parallelogram: corner 0 and the edges to corners 1 and 2.
    const float x0 = (q[0].x - ox) * d, y0 = (q[0].y - oy) * d;
    const float e1x = (q[1].x - ox) * d - x0, e1y = (q[1].y - oy) * d - y0;
    const float e2x = (q[2].x - ox) * d - x0, e2y = (q[2].y - oy) * d - y0;
    const float det = e1x * e2y - e1y * e2x;
    if (std::abs(det) < 1e-6f) continue;
    float minX = x0, maxX = x0, minY = y0, maxY = y0;
    for (int c = 1; c < 4; ++c) {
      const float x = (q[c].x - ox) * d, y = (q[c].y - oy) * d;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const int left = std::max(0, static_cast<int>(std::floor(minX)));
    const int right = std::min(width_ - 1, static_cast<int>(std::ceil(maxX)));
    const int top = std::max(0, static_cast<int>(std::floor(minY)));
    const int bottom = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
    if (left > right || top > bottom) continue;
    inkLeft_ = std::min(inkLeft_, left), inkRight_ = std::max(inkRight_, right + 1);
    inkTop_ = std::min(inkTop_, top), inkBottom_ = std::max(inkBottom_, bottom + 1);
    const float du1 = q[1].u - q[0].u, dv1 = q[1].v - q[0].v, du2 = q[2].u - q[0].u, dv2 = q[2].v - q[0].v;
    const float opacity = q[0].a / 255.0f;
    // The quad's own coordinates (a along the top edge, b down the side) step evenly across a row.
    const float inv = 1.0f / det;
    const float stepA = e2y * inv, stepB = -e1y * inv;
    for (int py = top; py <= bottom; ++py) {
      float* row = &coverage[static_cast<std::size_t>(py) * width_];
      const float cy = static_cast<float>(py) + 0.5f - y0;
      const float cx0 = static_cast<float>(left) + 0.5f - x0;
      float a = (cx0 * e2y - cy * e2x) * inv, b = (e1x * cy - e1y * cx0) * inv;
      for (int px = left; px <= right; ++px, a += stepA, b += stepB) {
        if (a < 0.0f || a >= 1.0f || b < 0.0f || b >= 1.0f) continue;
        const float u = q[0].u + a * du1 + b * du2, v = q[0].v + a * dv1 + b * dv2;
        const int tx = std::clamp(static_cast<int>(u * static_cast<float>(pw)), 0, pw - 1);
        const int ty = std::clamp(static_cast<int>(v * static_cast<float>(ph)), 0, ph - 1);
        const float cover = alpha[static_cast<std::size_t>(ty) * pw + tx] / 255.0f * opacity;
        row[px] += cover * (1.0f - row[px]);
      }
    }
  }
}

void ArmatureGlow::blur() {
  // Only the figure's box and the halo's reach are worked on: the rest of the picture stays clear.
  const int radius = boxRadius(blur_, density_), spread = 3 * radius + 1;
  const int x0 = std::max(0, inkLeft_ - spread), x1 = std::min(width_, inkRight_ + spread);
  const int y0 = std::max(0, inkTop_ - spread), y1 = std::min(height_, inkBottom_ + spread);
  haloBox_ = {x0, y0, x1, y1};
  if (x0 >= x1 || y0 >= y1) return;
  const float norm = 1.0f / static_cast<float>(2 * radius + 1);
  Planes& p = pictures_->planes(width_, height_);
  const auto at = [this](std::vector<float>& plane, int x, int y) {
    return &plane[static_cast<std::size_t>(y) * width_ + x];
  };
  for (int pass = 0; pass < 3; ++pass) {
    // Along the rows, coverage into the scratch plane: a running sum over 2 r + 1 pixels.
    for (int y = y0; y < y1; ++y) {
      const float* in = at(p.coverage, 0, y);
      float* out = at(p.scratch, 0, y);
      float sum = 0.0f;
      for (int k = x0; k <= x0 + radius && k < x1; ++k) sum += in[k];
      for (int x = x0; x < x1; ++x) {
        out[x] = sum * norm;
        if (x + radius + 1 < x1) sum += in[x + radius + 1];
        if (x - radius >= x0) sum -= in[x - radius];
      }
    }
    // Down the columns, back into coverage, a row at a time so that the inner loop runs along memory.
    float* sums = p.sums.data();
    std::fill(sums + x0, sums + x1, 0.0f);
    for (int k = y0; k <= y0 + radius && k < y1; ++k) {
      const float* in = at(p.scratch, 0, k);
      for (int x = x0; x < x1; ++x) sums[x] += in[x];
    }
    for (int y = y0; y < y1; ++y) {
      float* out = at(p.coverage, 0, y);
      for (int x = x0; x < x1; ++x) out[x] = std::max(0.0f, sums[x] * norm);
      if (y + radius + 1 < y1) {
        const float* in = at(p.scratch, 0, y + radius + 1);
        for (int x = x0; x < x1; ++x) sums[x] += in[x];
      }
      if (y - radius >= y0) {
        const float* in = at(p.scratch, 0, y - radius);
        for (int x = x0; x < x1; ++x) sums[x] -= in[x];
      }
    }
  }
}

void ArmatureGlow::tint(Box box, bool colour) {
  const auto r = static_cast<std::uint8_t>(color_ >> 16), g = static_cast<std::uint8_t>(color_ >> 8),
             b = static_cast<std::uint8_t>(color_);
  Bitmap& out = *picture_->pixels;
  const float* coverage = pictures_->planes(width_, height_).coverage.data();
  // One clear pixel beyond the glow's own part of a shared picture, so that filtering at the quad's
  // edge does not reach whatever lies past it.
  const int x1 = std::min({box.x1, out.width, width_ + 1}), y1 = std::min({box.y1, out.height, height_ + 1});
  const float strength = static_cast<float>(strength_);
  for (int y = std::max(0, box.y0); y < y1; ++y) {
    std::uint8_t* px = &out.rgba[(static_cast<std::size_t>(y) * out.width + std::max(0, box.x0)) * 4];
    const float* cover = &coverage[static_cast<std::size_t>(y) * width_];
    for (int x = std::max(0, box.x0); x < x1; ++x, px += 4) {
      const float c = x < width_ && y < height_ ? cover[x] : 0.0f;
      if (colour) px[0] = r, px[1] = g, px[2] = b;
      px[3] = static_cast<std::uint8_t>(std::min(1.0f, c * strength) * 255.0f + 0.5f);
    }
  }
}

void ArmatureGlow::render(Painter& painter) const {
  if (!drawn_ || !picture_) return;
  const auto l = static_cast<float>(area_.x), t = static_cast<float>(area_.y);
  const auto r = static_cast<float>(area_.x + area_.width), b = static_cast<float>(area_.y + area_.height);
  Vertex quad[4];
  quad[0].x = l, quad[0].y = t;
  quad[1].x = r, quad[1].y = t;
  quad[2].x = l, quad[2].y = b;
  quad[3].x = r, quad[3].y = b;
  // The glow's own part of the picture, from its top-left corner.
  const auto u = static_cast<float>(width_) / static_cast<float>(picture_->pixels->width);
  const auto v = static_cast<float>(height_) / static_cast<float>(picture_->pixels->height);
  quad[1].u = quad[3].u = u;
  quad[2].v = quad[3].v = v;
  painter.drawQuad(picture_->texture.get(), quad, true);
}

}  // namespace engine
