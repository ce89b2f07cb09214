/*
 * Reads skeleton XML into the data that armatures are built from, and provides the name lookups
 * and easing curves used at run time. Text, files and ready-parsed documents all end in read(),
 * which collects the texture pivots first, then each armature with its bones, slots and
 * animations. Reader fetches attributes and turns any fault into a std::runtime_error, so a caller
 * gets a complete skeleton or none. The checks also establish what posing depends on: parents
 * before children, keys in time order and no empty timeline.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

#include <pugixml.hpp>

namespace engine {

// Maps the progress r between two keys, 0 to 1, to the share of the change applied. EaseOut gives
// 0.875 at 0.5.
double applyKeyEase(KeyEase ease, double r) {
  switch (ease) {
    case KeyEase::Linear:
      return r;
    case KeyEase::EaseIn:
      return r * r * r;
    case KeyEase::EaseOut: {
      double q = r - 1.0;
      return q * q * q + 1.0;
    }
    case KeyEase::EaseInOut:
      // Two cubic halves that meet at 0.5: 0.25 gives 0.0625 and 0.75 gives 0.9375.
      return r < 0.5 ? 4.0 * r * r * r : 1.0 + 4.0 * (r - 1.0) * (r - 1.0) * (r - 1.0);
    case KeyEase::Step:
      // Holds the earlier key's values until the next key is reached.
      return r >= 1.0 ? 1.0 : 0.0;
  }
  return r;
}

// While a file is being read this sees only the bones added so far, and the parent check in
// readArmature() depends on that. Returns -1 for an unknown name.
int ArmatureData::boneIndex(const std::string& bone) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == bone) return static_cast<int>(i);
  return -1;
}

int ArmatureData::animationIndex(const std::string& animation) const {
  for (std::size_t i = 0; i < animations.size(); ++i)
    if (animations[i].name == animation) return static_cast<int>(i);
  return -1;
}

// The pointer leads into this object's own list, so the SkeletonData must outlive its use.
const ArmatureData* SkeletonData::armature(const std::string& name) const {
  for (const ArmatureData& a : armatures_)
    if (a.name == name) return &a;
  return nullptr;
}

const Point* SkeletonData::pivot(const std::string& texture) const {
  // Uses find() because operator[] would add an entry for an unknown name.
  auto it = pivots_.find(texture);
  return it == pivots_.end() ? nullptr : &it->second;
}

namespace {

// Angles are in degrees in the file and in radians from here on.
constexpr double DEG = std::numbers::pi / 180.0;

// Reads one document, naming the file and the line in every error.
class Reader {
public:
  // Without the text (a document parsed elsewhere) faults are placed by byte offset.
  Reader(const std::string* xml, const std::string& source) : xml_(xml), source_(source) {}

  // A negative offset means the place is unknown, and the message then leaves it out.
  [[noreturn]] void failAt(std::ptrdiff_t offset, const std::string& what) const {
    std::string where;
    if (offset >= 0)
      where =
          xml_ ? "line " + std::to_string(lineOf(offset)) + ": " : "offset " + std::to_string(offset) + ": ";
    throw std::runtime_error("cannot read skeleton '" + source_ + "': " + where + what);
  }
  [[noreturn]] void fail(const pugi::xml_node& node, const std::string& what) const {
    failAt(node.offset_debug(), what);
  }

  // `required` only demands that the attribute exists; callers refuse an empty value themselves.
  // An optional attribute that is missing reads the same as an empty one.
  std::string text(const pugi::xml_node& node, const char* attr, bool required) const {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a && required) fail(node, std::string("<") + node.name() + "> has no " + attr);
    return a.value();
  }

  // The fallback stands in only for a missing attribute. One that is present but empty is an
  // error.
  double number(const pugi::xml_node& node, const char* attr, double fallback) const {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return fallback;
    const char* s = a.value();
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old value would
    // look like a failure.
    errno = 0;
    double v = std::strtod(s, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // The whole text must be a number, apart from blanks after it: "12 " passes and "12px" does
    // not. ERANGE catches 1e400, and the finite test catches "inf" and "nan", which strtod
    // accepts.
    if (end == s || (end && *end != '\0') || errno == ERANGE || !std::isfinite(v))
      fail(node, std::string("<") + node.name() + "> has a bad " + attr + " '" + s + "' (not a number)");
    return v;
  }

  // Only the exact words count, so "1" or "True" is an error.
  bool flag(const pugi::xml_node& node, const char* attr, bool fallback) const {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return fallback;
    if (std::strcmp(a.value(), "true") == 0) return true;
    if (std::strcmp(a.value(), "false") == 0) return false;
    fail(node,
         std::string("<") + node.name() + "> has a bad " + attr + " '" + a.value() + "' (true or false)");
  }

private:
  int lineOf(std::ptrdiff_t offset) const {
    std::size_t end = std::min(static_cast<std::size_t>(offset), xml_->size());
    return 1 +
           static_cast<int>(std::count(xml_->begin(), xml_->begin() + static_cast<std::ptrdiff_t>(end), '\n'));
  }

  const std::string* xml_;
  // A reference, so the source name must outlive the Reader. xml_ may be null, the name may not.
  const std::string& source_;
};

KeyEase easeOf(const Reader& r, const pugi::xml_node& key) {
  std::string name = r.text(key, "ease", false);
  if (name.empty() || name == "linear") return KeyEase::Linear;
  if (name == "easeIn") return KeyEase::EaseIn;
  if (name == "easeOut") return KeyEase::EaseOut;
  if (name == "easeInOut") return KeyEase::EaseInOut;
  if (name == "step") return KeyEase::Step;
  r.fail(key, "unknown ease '" + name + "'");
}

// Reads one animation against the bones already in `armature` and appends it only when it is
// complete.
void readAnimation(const Reader& r, const pugi::xml_node& node, ArmatureData& armature) {
  AnimationData anim;
  anim.name = r.text(node, "name", true);
  if (anim.name.empty()) r.fail(node, "an <animation> has an empty name");
  if (armature.animationIndex(anim.name) >= 0) r.fail(node, "a second animation '" + anim.name + "'");
  pugi::xml_attribute durationAttr = node.attribute("duration");
  if (!durationAttr) r.fail(node, "animation '" + anim.name + "' has no duration");
  anim.duration = r.number(node, "duration", 0.0);
  // A looping animation wraps its time by this value, so 0 cannot be allowed.
  if (!(anim.duration > 0.0)) r.fail(node, "animation '" + anim.name + "' needs a duration above 0");
  anim.loop = r.flag(node, "loop", false);
  // One entry per bone, -1 for a bone the animation does not move. The table's size is fixed here,
  // which is why readArmature() refuses bones after an animation.
  anim.timelineOfBone.assign(armature.bones.size(), -1);
  for (pugi::xml_node tl : node.children()) {
    // Skips comments and stray text between the elements.
    if (tl.type() != pugi::node_element) continue;
    if (std::strcmp(tl.name(), "timeline") != 0)
      r.fail(tl, std::string("unknown element <") + tl.name() + "> in animation '" + anim.name + "'");
    std::string boneName = r.text(tl, "bone", true);
    int bone = armature.boneIndex(boneName);
    if (bone < 0)
      r.fail(tl, "a timeline of animation '" + anim.name + "' names a missing bone '" + boneName + "'");
    // The table has room for one timeline index per bone, so a second one would replace the first.
    if (anim.timelineOfBone[static_cast<std::size_t>(bone)] >= 0)
      r.fail(tl, "a second timeline for bone '" + boneName + "' in animation '" + anim.name + "'");
    Timeline timeline;
    timeline.bone = bone;
    for (pugi::xml_node k : tl.children()) {
      if (k.type() != pugi::node_element) continue;
      if (std::strcmp(k.name(), "key") != 0)
        r.fail(k, std::string("unknown element <") + k.name() + "> in a timeline");
      if (!k.attribute("t")) r.fail(k, "a <key> has no t");
      KeyFrame key;
      key.t = r.number(k, "t", 0.0);
      // The small tolerance admits a key meant for the very end whose time was rounded slightly
      // above the duration.
      if (key.t < 0.0 || key.t > anim.duration + 1e-9)
        r.fail(k, "key time " + std::string(k.attribute("t").value()) + " is outside 0.." +
                      std::string(durationAttr.value()));
      // Equal times are allowed: two keys at 0.5 make the bone jump there. Sampling searches
      // forward and would pick wrong intervals if times went back.
      if (!timeline.keys.empty() && key.t < timeline.keys.back().t) r.fail(k, "keys out of time order");
      key.x = r.number(k, "x", 0.0);
      key.y = r.number(k, "y", 0.0);
      key.rotation = r.number(k, "rotation", 0.0) * DEG;
      key.scaleX = r.number(k, "scaleX", 1.0);
      key.scaleY = r.number(k, "scaleY", 1.0);
      key.ease = easeOf(r, k);
      timeline.keys.push_back(key);
    }
    // Sampling reads the first and last key without checking, so a timeline must have at least
    // one.
    if (timeline.keys.empty()) r.fail(tl, "the timeline of bone '" + boneName + "' has no key");
    // Taken before the push, so the current size is the index the timeline is about to get. If
    // bone 4 comes first in the file, its entry becomes 0.
    anim.timelineOfBone[static_cast<std::size_t>(bone)] = static_cast<int>(anim.timelines.size());
    anim.timelines.push_back(std::move(timeline));
  }
  armature.animations.push_back(std::move(anim));
}

void readArmature(const Reader& r, const pugi::xml_node& node, SkeletonData& data,
                  std::vector<ArmatureData>& out, const std::map<std::string, Point>& pivots) {
  ArmatureData armature;
  armature.name = r.text(node, "name", true);
  if (armature.name.empty()) r.fail(node, "an <armature> has an empty name");
  // Both lists are searched because armatures gather in `out` and move into `data` only at the end
  // of read().
  if (data.armature(armature.name) ||
      std::any_of(out.begin(), out.end(), [&](const ArmatureData& a) { return a.name == armature.name; }))
    r.fail(node, "a second armature '" + armature.name + "'");
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string kind = child.name();
    if (kind == "bone") {
      if (!armature.animations.empty()) r.fail(child, "a <bone> after the animations");
      BoneData bone;
      bone.name = r.text(child, "name", true);
      if (bone.name.empty()) r.fail(child, "a <bone> has an empty name");
      if (armature.boneIndex(bone.name) >= 0) r.fail(child, "a second bone '" + bone.name + "'");
      std::string parent = r.text(child, "parent", false);
      if (!parent.empty()) {
        // Only bones read earlier can be found, so a parent's index is lower than its child's.
        // That rules out cycles and a bone being its own parent, and lets the pose update run in a
        // single pass.
        bone.parent = armature.boneIndex(parent);
        if (bone.parent < 0)
          r.fail(child,
                 "bone '" + bone.name + "' names an unknown parent '" + parent + "' (parents come first)");
      }
      bone.x = r.number(child, "x", 0.0);
      bone.y = r.number(child, "y", 0.0);
      bone.rotation = r.number(child, "rotation", 0.0) * DEG;
      bone.scaleX = r.number(child, "scaleX", 1.0);
      bone.scaleY = r.number(child, "scaleY", 1.0);
      armature.bones.push_back(std::move(bone));
    } else if (kind == "slot") {
      SlotData slot;
      slot.name = r.text(child, "name", true);
      if (slot.name.empty()) r.fail(child, "a <slot> has an empty name");
      for (const SlotData& s : armature.slots)
        if (s.name == slot.name) r.fail(child, "a second slot '" + slot.name + "'");
      std::string bone = r.text(child, "bone", true);
      // The bone must stand before the slot in the file. Slots keep their file order, which is
      // also the order they are drawn in.
      slot.bone = armature.boneIndex(bone);
      if (slot.bone < 0) r.fail(child, "slot '" + slot.name + "' is on a missing bone '" + bone + "'");
      slot.display = r.text(child, "display", true);
      // Every displayed texture needs a pivot entry, even one that leaves both coordinates at
      // their default of 0.
      if (!pivots.count(slot.display))
        r.fail(child, "slot '" + slot.name + "' shows '" + slot.display + "', which has no <texture> entry");
      slot.x = r.number(child, "x", 0.0);
      slot.y = r.number(child, "y", 0.0);
      slot.rotation = r.number(child, "rotation", 0.0) * DEG;
      armature.slots.push_back(std::move(slot));
    } else if (kind == "animation") {
      readAnimation(r, child, armature);
    } else {
      r.fail(child, "unknown element <" + kind + "> in armature '" + armature.name + "'");
    }
  }
  if (armature.bones.empty()) r.fail(node, "armature '" + armature.name + "' has no bone");
  out.push_back(std::move(armature));
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::parse(const std::string& xml, const std::string& sourceName) {
  pugi::xml_document doc;
  pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
  // The parser reports a byte offset, which becomes a line number because the text is at hand.
  if (!result) Reader(&xml, sourceName).failAt(result.offset, result.description());
  return read(doc, &xml, sourceName);
}

std::shared_ptr<SkeletonData> SkeletonData::fromDocument(const pugi::xml_document& doc,
                                                         const std::string& sourceName) {
  // Without the text, errors give byte offsets instead of lines.
  return read(doc, nullptr, sourceName);
}

std::shared_ptr<SkeletonData> SkeletonData::read(const pugi::xml_document& doc, const std::string* xml,
                                                 const std::string& sourceName) {
  Reader r(xml, sourceName);
  pugi::xml_node root = doc.child("skeleton");
  if (!root) r.failAt(-1, "no <skeleton> element");
  auto data = std::make_shared<SkeletonData>();
  data->name_ = r.text(root, "name", false);

  // The registration points come first in use: slots refer to them wherever they stand.
  for (pugi::xml_node textures : root.children("textures")) {
    // Several <textures> blocks are merged into one map, and a name repeated in a different block
    // is still a duplicate.
    for (pugi::xml_node t : textures.children()) {
      if (t.type() != pugi::node_element) continue;
      if (std::strcmp(t.name(), "texture") != 0)
        r.fail(t, std::string("unknown element <") + t.name() + "> in <textures>");
      std::string name = r.text(t, "name", true);
      if (name.empty()) r.fail(t, "a <texture> has an empty name");
      if (data->pivots_.count(name)) r.fail(t, "a second <texture> '" + name + "'");
      data->pivots_[name] = Point{r.number(t, "pivotX", 0.0), r.number(t, "pivotY", 0.0)};
    }
  }
  std::vector<ArmatureData> armatures;
  for (pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string kind = child.name();
    if (kind == "textures") continue;
    if (kind != "armature") r.fail(child, "unknown element <" + kind + "> in <skeleton>");
    readArmature(r, child, *data, armatures, data->pivots_);
  }
  // Armatures hold pointers to entries of this list, so it is filled once, after everything has
  // been read, and not extended later.
  data->armatures_ = std::move(armatures);
  return data;
}

std::shared_ptr<SkeletonData> SkeletonData::fromFile(const std::string& path) {
  // Binary mode keeps the bytes as stored, without line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read skeleton '" + path + "': no such file or not readable");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parse(xml, path);
}

}  // namespace engine
