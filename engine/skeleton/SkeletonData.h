#pragma once

// Skeleton data read from our skeleton XML (see FORMAT.md beside this file):
//   auto data = SkeletonData::parse(xmlText, "skeleton.xml");
//   const ArmatureData* rig = data->armature("Characters/Unit1");
//   const Point* pivot = data->pivot("Parts/Unit1/Head");
// Immutable once read; armatures built from it share it. A malformed file throws
// std::runtime_error "cannot read skeleton '<file>': line <n>: <what is wrong>".
// Angles are stored in radians (the file has degrees).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/geom/Geom.h"

namespace pugi {
class xml_document;
}

namespace engine {

enum class KeyEase : std::uint8_t { Linear, EaseIn, EaseOut, EaseInOut, Step };

// The curve from a key to the next, for a ratio 0..1 of the time between them.
double applyKeyEase(KeyEase ease, double ratio);

struct BoneData {
  std::string name;
  int parent = -1;  // index into the armature's bones; parents come first
  double x = 0.0, y = 0.0, rotation = 0.0, scaleX = 1.0, scaleY = 1.0;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string display;  // a sub-texture name
  double x = 0.0, y = 0.0, rotation = 0.0;
};

// Values added to the bone's set-up (x, y, rotation) or multiplying it (scales).
struct KeyFrame {
  double t = 0.0;
  double x = 0.0, y = 0.0, rotation = 0.0, scaleX = 1.0, scaleY = 1.0;
  KeyEase ease = KeyEase::Linear;
};

struct Timeline {
  int bone = 0;
  std::vector<KeyFrame> keys;  // at least one, in time order
};

struct AnimationData {
  std::string name;
  double duration = 0.0;
  bool loop = false;
  std::vector<Timeline> timelines;
  std::vector<int> timelineOfBone;  // per bone: index into timelines, or -1
};

struct ArmatureData {
  std::string name;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;  // in draw order
  std::vector<AnimationData> animations;

  int boneIndex(const std::string& bone) const;  // -1 when absent
  int animationIndex(const std::string& animation) const;
};

class SkeletonData {
public:
  static std::shared_ptr<SkeletonData> parse(const std::string& xml, const std::string& sourceName);
  static std::shared_ptr<SkeletonData> fromFile(const std::string& path);
  // A document already parsed (an asset manager's XML): faults are placed by byte
  // offset, since the text is gone.
  static std::shared_ptr<SkeletonData> fromDocument(const pugi::xml_document& doc,
                                                    const std::string& sourceName);

  const std::string& name() const { return name_; }
  const std::vector<ArmatureData>& armatures() const { return armatures_; }
  const ArmatureData* armature(const std::string& name) const;
  // The registration point of a sub-texture, in skeleton px from its frame's top-left.
  const Point* pivot(const std::string& texture) const;
  const std::map<std::string, Point>& pivots() const { return pivots_; }

private:
  static std::shared_ptr<SkeletonData> read(const pugi::xml_document& doc, const std::string* xml,
                                            const std::string& sourceName);

  std::string name_;
  std::map<std::string, Point> pivots_;
  std::vector<ArmatureData> armatures_;
};

}  // namespace engine
