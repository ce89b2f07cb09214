#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geom/Geom.h"
#include "engine/render/Painter.h"

namespace engine {

class Bitmap;
class RootTexture;
class Texture;

// A soft glow around an armature's figure, drawn behind it as one textured quad. The figure's
// silhouette is drawn on the CPU from the alpha of its atlas pages into a coverage plane at nearly
// the screen's resolution, blurred by three box passes on each axis (close to a Gaussian), tinted,
// and written into a texture that the back end updates in place. It is drawn again only when the
// pose moves by half a pixel of it. The glow is sized once with a margin for the limbs' reach; its
// planes and, while it is shown, its picture are shared with every other glow, so a glow shown from
// frame to frame allocates nothing, and many figures cost the pictures of the few that glow at once.
class ArmatureGlow {
public:
  // `color` 0xRRGGBB; `blur` how far the halo reaches beyond the figure, in the display's points;
  // `strength` multiplies the blurred silhouette's alpha (1: half alpha at the figure's edge).
  ArmatureGlow(std::uint32_t color, double blur, double strength);
  ~ArmatureGlow();
  ArmatureGlow(const ArmatureGlow&) = delete;
  ArmatureGlow& operator=(const ArmatureGlow&) = delete;

  void setStyle(std::uint32_t color, double blur, double strength);
  // Brings the picture up to the pose: four vertices a slot (top-left, top-right, bottom-left,
  // bottom-right) and the slots' textures (null hides one), as the display holds them.
  void update(const std::vector<Vertex>& vertices, const std::vector<const Texture*>& textures);
  void render(Painter& painter) const;
  // A shown glow holds one of the shared pictures (and draws itself again into it); a hidden one
  // keeps only its size.
  void show();
  void hide();

  // The picture while shown (its top-left width x height pixels are this glow's) and where the glow
  // lies in the display's space (for tests).
  const Bitmap* picture() const;
  int width() const { return width_; }
  int height() const { return height_; }
  const Rectangle& area() const { return area_; }
  // Times the picture was drawn again.
  std::uint64_t redraws() const { return redraws_; }

private:
  bool samePose(const std::vector<Vertex>& vertices, const std::vector<const Texture*>& textures) const;
  // Sizes the glow for a figure inside `bounds` (display space); false when it cannot.
  bool fit(const Rectangle& bounds, double density);
  void takePicture();
  void dropPicture();
  void drawSilhouette(const std::vector<Vertex>& vertices, const std::vector<const Texture*>& textures);
  void blur();
  // Pixel boxes, right and bottom edges excluded.
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box unite(const Box& o) const {
      if (x0 >= x1 || y0 >= y1) return o;
      if (o.x0 >= o.x1 || o.y0 >= o.y1) return *this;
      return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
  };
  // Writes the coverage into the picture inside `box`, with the colour too when asked.
  void tint(Box box, bool colour);

  std::uint32_t color_;
  double blur_, strength_;
  bool styleChanged_ = true;
  // The last pose drawn.
  std::vector<Vertex> poseVertices_;
  std::vector<const Texture*> poseTextures_;
  std::uint64_t redraws_ = 0;

  Rectangle area_;       // the picture's place in the display's space
  double density_ = 0;   // picture pixels per display point
  int width_ = 0, height_ = 0;
  int inkLeft_ = 0, inkTop_ = 0, inkRight_ = 0, inkBottom_ = 0;  // the silhouette's box, in pixels
  Box haloBox_;  // where the last blur worked: outside it the picture is clear
  struct Picture {
    std::shared_ptr<Bitmap> pixels;
    std::shared_ptr<RootTexture> texture;
    bool inUse = false;
  };
  class Pictures;
  std::shared_ptr<Pictures> pictures_;
  Picture* picture_ = nullptr;
  bool shown_ = false;
  bool redrawNeeded_ = false;
  bool drawn_ = false;  // the picture holds this glow's figure
};

}  // namespace engine
