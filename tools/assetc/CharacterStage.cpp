/*
 * Builds the characters' textures, their skeleton file and pose sheets for people to look at.
 * run() renders each picture at three scales and packs one atlas page per scale; only when that
 * succeeds does readRig() turn rig.xml into armatures, which skeletonXml() writes out and
 * poseSheet() draws with Cairo. Both take their movement from Armature::deltas(), so a sheet shows
 * the same key poses as the file. Bones, pictures and pivots are matched by name throughout, and a
 * BuildError from packing or from the rig is reported and ends the stage.
 */
#include "CharacterStage.h"

#include <cairo.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "ArtSources.h"
#include "AtlasBuilder.h"
#include "BuildContext.h"
#include "BuildError.h"
#include "SvgRenderer.h"
#include "TaskGroup.h"
#include "XmlText.h"

namespace fs = std::filesystem;

namespace assetc {

namespace {

// The scales are 1x, 2x and 3x. run() keeps the renders of picture i at i * kBuckets + (scale -
// 1).
constexpr int kBuckets = 3;
constexpr double kPi = 3.14159265358979323846;
// Arm lengths in skeleton px, used by reach(). It does not look at the bones' own offsets, so
// these must match the arm that rig.xml describes.
constexpr double kUpperArm = 14, kLowerArm = 12, kPalm = 3;

// Three decimals without trailing zeros: 1.5 gives "1.5" and 100 gives "100", since stripping
// stops at the decimal point. Tiny values, negative ones too, give a plain "0", which
// skeletonXml() also uses as its test for "nothing to write".
std::string num(double v) {
  if (std::abs(v) < 5e-4) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

double rad(double deg) { return deg * kPi / 180; }
double deg(double r) { return r * 180 / kPi; }

struct Vec {
  double x = 0, y = 0;
};
// Turns from the x axis towards the y axis, which is clockwise on screen because y points down:
// (1, 0) by 90 degrees becomes (0, 1).
Vec rotate(Vec v, double degrees) {
  const double c = std::cos(rad(degrees)), s = std::sin(rad(degrees));
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

struct Pivot {
  double x = 0, y = 0;
};

// A bone's transform relative to its parent.
struct Local {
  // The rotation is in degrees; rad() converts where trigonometry or Cairo needs it.
  double x = 0, y = 0, rotation = 0;
};

// An empty parent makes a root bone. The display is the name of the picture shown, which is also
// the key for pivots and sprites.
struct Bone {
  std::string name, parent, display;
  Local setup;
};

using Pose = std::map<std::string, double>;

struct Key {
  double t = 0;
  std::string ease;
  Pose pose;
};

struct Animation {
  std::string name;
  double duration = 0;
  bool loop = false;
  std::vector<Key> keys;
};

// The attributes that readPose() looks for. Others are ignored without a message, so a channel
// that deltas() starts to read must be added here too.
const char* const kChannels[] = {"torsoX", "torsoY", "torsoRot", "head",   "arms",   "armR",
                                 "armL",   "foreR",  "foreL",    "weapon", "recoil", "legUR",
                                 "legLR",  "legUL",  "legLL",    "footR",  "footL"};

Pose readPose(const pugi::xml_node& node, const std::string& where) {
  Pose pose;
  for (const char* ch : kChannels)
    if (auto a = node.attribute(ch)) {
      // The end pointer rejects empty text and trailing characters such as "12px"; isfinite()
      // rejects "inf" and "nan", which strtod accepts.
      char* end = nullptr;
      const double v = std::strtod(a.value(), &end);
      if (end == a.value() || *end != '\0' || !std::isfinite(v))
        throw BuildError(where, std::string("channel ") + ch + " is not a number: '" + a.value() + "'");
      pose[ch] = v;
    }
  return pose;
}

// A channel the pose does not mention counts as 0, that is, no movement.
double value(const Pose& p, const char* ch) {
  auto it = p.find(ch);
  return it == p.end() ? 0 : it->second;
}

Vec pair(const pugi::xml_node& node, const char* attr, const std::string& where, bool required = true) {
  const auto a = node.attribute(attr);
  if (!a) {
    if (required) throw BuildError(where, std::string("missing '") + attr + "'");
    return {};
  }
  Vec v;
  if (std::sscanf(a.value(), "%lf %lf", &v.x, &v.y) != 2)
    throw BuildError(where, std::string("'") + attr + "' must be two numbers: '" + a.value() + "'");
  return v;
}

// Upper and lower arm rotations (rotation 0 hangs down) that bring the palm from the
// shoulder to the target, the elbow bent downwards.
std::pair<double, double> reach(Vec shoulder, Vec target) {
  // The forearm and the palm act as one straight 15 px link, so shoulder, elbow and target form a
  // triangle with sides 14, 15 and dist.
  const double a = kUpperArm, b = kLowerArm + kPalm;
  const Vec d{target.x - shoulder.x, target.y - shoulder.y};
  double dist = std::hypot(d.x, d.y);
  // Keeps the triangle solvable: dist stays within 1.01 to 28.99. For a target out of reach the
  // arm comes out almost straight and points at it.
  dist = std::clamp(dist, std::abs(a - b) + 0.01, a + b - 0.01);
  const double toTarget = std::atan2(d.y, d.x);
  // The angle at the shoulder, by the law of cosines. For a target 13 px straight to the right it
  // is acos(140 / 364), about 67.4 degrees. Adding it to the direction of the target puts the
  // elbow below the line, as y points down.
  const double bend = std::acos(std::clamp((a * a + dist * dist - b * b) / (2 * a * dist), -1.0, 1.0));
  const double upper = toTarget + bend;
  const Vec elbow{shoulder.x + a * std::cos(upper), shoulder.y + a * std::sin(upper)};
  const double lower = std::atan2(target.y - elbow.y, target.x - elbow.x);
  const double upperRot = deg(upper) - 90, lowerRot = deg(lower) - 90;
  // Rotations add up from parent to child, so the forearm's is given relative to the upper arm.
  // The 13 px example gives about -22.6 and -126.9 degrees.
  return {upperRot, lowerRot - upperRot};
}

struct Armature {
  std::string name;
  std::vector<Bone> bones;  // parents first
  std::vector<std::string> drawOrder;
  std::vector<Animation> animations;
  // Distance from the Weapon bone to the muzzle along the weapon's own x axis; it only places the
  // mark on the pose sheet.
  double muzzle = 0;
  // When set, the weapon has no parent and the arms take fixed angles from the rig. Otherwise the
  // weapon hangs on the torso and reach() bends the arms to it.
  bool weaponRoot = false;
  // The midpoint between the two upper arm bones, about which a held weapon swings.
  Vec shoulderMid;
  std::string partsPrefix;

  // Returns null for an unknown name. deltas() uses Torso, Weapon and the upper legs without a
  // test, because readRig() makes sure that every armature has them.
  const Bone* bone(const std::string& n) const {
    for (const auto& b : bones)
      if (b.name == n) return &b;
    return nullptr;
  }
  // The deltas of every bone for one pose, from the channels.
  std::map<std::string, Local> deltas(const Pose& p) const {
    // These values are added to the set-up transform and do not replace it, so a pose with all
    // channels at 0 gives the set-up itself.
    std::map<std::string, Local> d;
    const Bone* torso = bone("Torso");
    d["Torso"] = {value(p, "torsoX"), value(p, "torsoY"), value(p, "torsoRot")};
    d["Head"] = {0, 0, value(p, "head")};
    // Turns both arms together; armR and armL add to it for one side.
    const double arms = value(p, "arms");
    d["ArmUpperR"] = {0, 0, arms + value(p, "armR")};
    d["ArmUpperL"] = {0, 0, arms + value(p, "armL")};
    d["ArmLowerR"] = {0, 0, value(p, "foreR")};
    d["ArmLowerL"] = {0, 0, value(p, "foreL")};
    const Bone* weapon = bone("Weapon");
    if (weaponRoot) {
      d["Weapon"] = {value(p, "recoil"), 0, value(p, "weapon")};
    } else {
      // The held weapon turns with the arms about the shoulders.
      const Vec w{weapon->setup.x, weapon->setup.y};
      // The weapon is not a child of the arms, so its swing has to be worked out as a shift. With
      // the weapon 20 px to the right of the shoulders and arms at 90, it ends up 20 px below
      // them: a delta of (-20, 20).
      const Vec r = rotate({w.x - shoulderMid.x, w.y - shoulderMid.y}, arms);
      // Recoil slides along the weapon's turned axis, so it points the right way at any aim.
      const Vec recoil = rotate({value(p, "recoil"), 0}, arms + value(p, "weapon"));
      d["Weapon"] = {shoulderMid.x + r.x - w.x + recoil.x, shoulderMid.y + r.y - w.y + recoil.y,
                     arms + value(p, "weapon")};
    }
    // The hips follow the upper body, so that the legs stay on.
    for (const char* side : {"R", "L"}) {
      // The torso's turn reaches the hips only as a shift, not as a rotation of the legs. With a
      // hip 20 px below the torso bone and torsoRot at 90, the hip moves by (-20, -20), plus
      // torsoX and torsoY.
      const Bone* hip = bone(std::string("LegUpper") + side);
      const Vec rel{hip->setup.x - torso->setup.x, hip->setup.y - torso->setup.y};
      const Vec moved = rotate(rel, value(p, "torsoRot"));
      const double upper = value(p, side[0] == 'R' ? "legUR" : "legUL");
      const double lower = value(p, side[0] == 'R' ? "legLR" : "legLL");
      const double foot = value(p, side[0] == 'R' ? "footR" : "footL");
      d[std::string("LegUpper") + side] = {moved.x - rel.x + value(p, "torsoX"),
                                           moved.y - rel.y + value(p, "torsoY"), upper};
      d[std::string("LegLower") + side] = {0, 0, lower};
      // Takes the leg's rotations out again, so that the foot channel sets the foot's angle
      // independently of the leg: with upper 30, lower -10 and foot 0, the bone gets -20 and the
      // sum is 0.
      d[std::string("Foot") + side] = {0, 0, foot - upper - lower};
    }
    return d;
  }
};

struct World {
  double x = 0, y = 0, rotation = 0;
};

// Adds the deltas to the set-up and chains each bone to its parent. A parent at (10, 0) turned by
// 90 degrees puts a child with offset (5, 0) at (10, 5). Parents must come first, or at() throws;
// readRig() checks this order.
std::map<std::string, World> worldOf(const Armature& arm, const std::map<std::string, Local>& deltas) {
  std::map<std::string, World> out;
  for (const Bone& b : arm.bones) {
    Local l = b.setup;
    if (auto it = deltas.find(b.name); it != deltas.end()) {
      l.x += it->second.x;
      l.y += it->second.y;
      l.rotation += it->second.rotation;
    }
    World w{l.x, l.y, l.rotation};
    if (!b.parent.empty()) {
      const World& p = out.at(b.parent);
      const Vec v = rotate({l.x, l.y}, p.rotation);
      w = {p.x + v.x, p.y + v.y, p.rotation + l.rotation};
    }
    out[b.name] = w;
  }
  return out;
}

// Reads the rig description into the seven armatures.
std::vector<Armature> readRig(const fs::path& file, const std::string& origin) {
  pugi::xml_document doc;
  const auto result = doc.load_file(file.c_str());
  if (!result) throw BuildError(origin, std::string("malformed XML: ") + result.description());
  const pugi::xml_node rig = doc.child("rig");
  if (!rig) throw BuildError(origin, "the root element must be <rig>");

  // The bones every armature starts from. A coordinate or rotation that is not given reads as 0.
  std::vector<Bone> common;
  for (auto b : rig.children("bone"))
    common.push_back(
        {b.attribute("name").value(),
         b.attribute("parent").value(),
         b.attribute("picture").value(),
         {b.attribute("x").as_double(), b.attribute("y").as_double(), b.attribute("rotation").as_double()}});
  // Only the bones before this one are searched, so a parent that comes later, does not exist or
  // is the bone itself is refused.
  for (std::size_t i = 0; i < common.size(); ++i) {
    const std::string& parent = common[i].parent;
    if (common[i].name.empty()) throw BuildError(origin, "a bone without a name");
    if (!parent.empty() && std::none_of(common.begin(), common.begin() + static_cast<std::ptrdiff_t>(i),
                                        [&](const Bone& b) { return b.name == parent; }))
      throw BuildError(origin, "bone '" + common[i].name + "' comes before its parent '" + parent + "'");
  }
  std::vector<std::string> order;
  {
    std::istringstream words(rig.child_value("drawOrder"));
    for (std::string w; words >> w;) order.push_back(w);
  }
  // A pose with a name already in the map replaces the earlier one.
  const auto readPoses = [&](const pugi::xml_node& parent, std::map<std::string, Pose>& into) {
    for (auto p : parent.children("pose")) into[p.attribute("name").value()] = readPose(p, origin);
  };
  std::map<std::string, Pose> commonPoses;
  readPoses(rig, commonPoses);

  const auto readAnimations = [&](const pugi::xml_node& parent, const std::map<std::string, Pose>& poses,
                                  std::vector<Animation>& into) {
    for (auto a : parent.children("animation")) {
      Animation anim{a.attribute("name").value(),
                     a.attribute("duration").as_double(),
                     std::string(a.attribute("loop").value()) == "true",
                     {}};
      for (auto k : a.children("key")) {
        const std::string poseName = k.attribute("pose").value();
        const auto it = poses.find(poseName);
        if (it == poses.end())
          throw BuildError(origin, "animation '" + anim.name + "' names an unknown pose '" + poseName + "'");
        Key key{k.attribute("t").as_double(), k.attribute("ease").value(), it->second};
        // The key starts as a copy of the named pose, and channels written on the key itself
        // override it one by one.
        for (const auto& [ch, v] : readPose(k, origin)) key.pose[ch] = v;
        // Times must rise strictly from key to key. The first key need not be at 0, nor the last
        // at the full duration.
        if (key.t < 0 || key.t > anim.duration || (!anim.keys.empty() && key.t <= anim.keys.back().t))
          throw BuildError(origin, "animation '" + anim.name + "': key t=" + num(key.t) +
                                       " is out of order or outside 0.." + num(anim.duration));
        anim.keys.push_back(std::move(key));
      }
      if (anim.duration <= 0 || anim.keys.empty())
        throw BuildError(origin, "animation '" + anim.name + "' needs a duration and keys");
      // An animation read later replaces one of the same name but keeps its place in the list, so
      // an armature can override a common animation.
      auto same =
          std::find_if(into.begin(), into.end(), [&](const Animation& x) { return x.name == anim.name; });
      if (same != into.end())
        *same = std::move(anim);
      else
        into.push_back(std::move(anim));
    }
  };

  std::vector<Armature> out;
  for (auto a : rig.children("armature")) {
    Armature arm;
    arm.name = a.attribute("name").value();
    const std::string where = origin + " (" + arm.name + ")";
    arm.partsPrefix = a.attribute("parts").value();
    arm.muzzle = a.attribute("muzzle").as_double();
    arm.weaponRoot = a.attribute("weaponRoot").as_bool();
    arm.bones = common;
    // Returns a reference into arm.bones, so nothing may be added to that list while these
    // references are in use.
    const auto find = [&](const char* bone) -> Bone& {
      for (Bone& b : arm.bones)
        if (b.name == bone) return b;
      throw BuildError(origin, std::string("the rig needs a bone '") + bone + "'");
    };
    const Bone& torso = find("Torso");
    Bone& upperR = find("ArmUpperR");
    Bone& lowerR = find("ArmLowerR");
    Bone& upperL = find("ArmUpperL");
    Bone& lowerL = find("ArmLowerL");
    // Called only for the check: deltas() needs both upper legs.
    find("LegUpperR");
    find("LegUpperL");
    // Done before the weapon and the carriage join the list, as their picture names are used as
    // given, without the parts prefix.
    for (Bone& b : arm.bones) b.display = arm.partsPrefix + "/" + b.display;
    const Vec at = pair(a, "weaponAt", where);
    // The rig gives the weapon's place in skeleton coordinates, so under the torso the torso's own
    // offset comes off: a torso at (0, -10) and weaponAt (12, -25) give (12, -15).
    Bone weapon{
        "Weapon",
        arm.weaponRoot ? "" : "Torso",
        a.attribute("weapon").value(),
        {arm.weaponRoot ? at.x : at.x - torso.setup.x, arm.weaponRoot ? at.y : at.y - torso.setup.y, 0}};
    arm.shoulderMid = {(upperR.setup.x + upperL.setup.x) / 2, (upperR.setup.y + upperL.setup.y) / 2};
    if (arm.weaponRoot) {
      double angles[4] = {};
      if (std::sscanf(a.attribute("arms").value(), "%lf %lf %lf %lf", &angles[0], &angles[1], &angles[2],
                      &angles[3]) != 4)
        throw BuildError(where, "'arms' must be four angles: upper and lower right, upper and lower left");
      upperR.setup.rotation = angles[0];
      lowerR.setup.rotation = angles[1];
      upperL.setup.rotation = angles[2];
      lowerL.setup.rotation = angles[3];
    } else {
      // Bend the arms onto the grips: the far hand in front, the near hand behind.
      const Vec front = pair(a, "front", where), rear = pair(a, "rear", where);
      const Vec w{weapon.setup.x, weapon.setup.y};
      // The grips are offsets from the weapon's origin and can simply be added, since the weapon
      // has no rotation in the set-up.
      const auto [ur, lr] = reach({upperR.setup.x, upperR.setup.y}, {w.x + front.x, w.y + front.y});
      const auto [ul, ll] = reach({upperL.setup.x, upperL.setup.y}, {w.x + rear.x, w.y + rear.y});
      upperR.setup.rotation = ur;
      lowerR.setup.rotation = lr;
      upperL.setup.rotation = ul;
      lowerL.setup.rotation = ll;
    }
    // This may move the list in memory; the bone references above must not be used from here on.
    arm.bones.push_back(weapon);
    // The carriage stands at the weapon's point without a parent. deltas() has no entry for it, so
    // animations leave it still.
    if (auto carriage = a.attribute("carriage"))
      arm.bones.push_back({"Carriage", "", carriage.value(), {at.x, at.y, 0}});
    // Names this armature lacks are skipped, so one common order can include Carriage for those
    // that have it.
    for (const auto& name : order)
      if (arm.bone(name)) arm.drawOrder.push_back(name);
    if (arm.drawOrder.size() != arm.bones.size())
      throw BuildError(where, "the draw order must name every bone once");

    // The armature's own poses override common ones before the common animations are read. Those
    // are therefore read again for every armature and pick up its version of a pose.
    std::map<std::string, Pose> poses = commonPoses;
    readPoses(a, poses);
    readAnimations(rig, poses, arm.animations);
    readAnimations(a, poses, arm.animations);
    out.push_back(std::move(arm));
  }
  return out;
}

std::string skeletonXml(const std::vector<Armature>& armatures, const std::map<std::string, Pivot>& pivots) {
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  x << "<!-- Built by assetc from assets/characters/rig.xml: edit that, not this. -->\n";
  x << "<skeleton name=\"Skeleton\" version=\"1\">\n  <textures>\n";
  // The map is sorted by name, which keeps the output the same from build to build.
  for (const auto& [name, p] : pivots)
    x << "    <texture name=\"" << xmlAttr(name) << "\" pivotX=\"" << num(p.x) << "\" pivotY=\"" << num(p.y)
      << "\"/>\n";
  x << "  </textures>\n";
  for (const Armature& arm : armatures) {
    x << "  <armature name=\"" << xmlAttr(arm.name) << "\">\n";
    for (const Bone& b : arm.bones) {
      x << "    <bone name=\"" << b.name << "\"";
      if (!b.parent.empty()) x << " parent=\"" << b.parent << "\"";
      x << " x=\"" << num(b.setup.x) << "\" y=\"" << num(b.setup.y) << "\"";
      // Tested on the printed text, so a rotation that would print as 0 is left out.
      if (num(b.setup.rotation) != "0") x << " rotation=\"" << num(b.setup.rotation) << "\"";
      x << "/>\n";
    }
    // Slots follow the draw order, the same one in which poseSheet() paints, so later slots lie on
    // top.
    for (const auto& name : arm.drawOrder)
      x << "    <slot name=\"" << name << "\" bone=\"" << name << "\" display=\""
        << xmlAttr(arm.bone(name)->display) << "\"/>\n";
    // Every bone that any animation moves gets a timeline in each of them, so that no pose
    // depends on what the animation before it left behind.
    std::vector<std::vector<std::map<std::string, Local>>> perAnimation;
    // Collected over all animations of the armature before the first is written: if only "run"
    // moves the head, "static" still gets a head timeline that holds it at rest.
    std::set<std::string> moving;
    for (const Animation& anim : arm.animations) {
      perAnimation.emplace_back();
      for (const Key& k : anim.keys) {
        perAnimation.back().push_back(arm.deltas(k.pose));
        for (const auto& [bone, d] : perAnimation.back().back())
          if (num(d.x) != "0" || num(d.y) != "0" || num(d.rotation) != "0") moving.insert(bone);
      }
    }
    for (std::size_t a = 0; a < arm.animations.size(); ++a) {
      const Animation& anim = arm.animations[a];
      x << "    <animation name=\"" << anim.name << "\" duration=\"" << num(anim.duration) << "\" loop=\""
        << (anim.loop ? "true" : "false") << "\">\n";
      const auto& perKey = perAnimation[a];
      for (const Bone& b : arm.bones) {
        if (!moving.count(b.name)) continue;
        x << "      <timeline bone=\"" << b.name << "\">\n";
        for (std::size_t i = 0; i < anim.keys.size(); ++i) {
          const Local d = perKey[i].count(b.name) ? perKey[i].at(b.name) : Local{};
          x << "        <key t=\"" << num(anim.keys[i].t) << "\"";
          // A zero part is left out, but the key itself is written, so that the bone has a value
          // at that time.
          if (num(d.x) != "0") x << " x=\"" << num(d.x) << "\"";
          if (num(d.y) != "0") x << " y=\"" << num(d.y) << "\"";
          if (num(d.rotation) != "0") x << " rotation=\"" << num(d.rotation) << "\"";
          if (!anim.keys[i].ease.empty()) x << " ease=\"" << anim.keys[i].ease << "\"";
          x << "/>\n";
        }
        x << "      </timeline>\n";
      }
      x << "    </animation>\n";
    }
    x << "  </armature>\n";
  }
  x << "</skeleton>\n";
  return x.str();
}

// Cairo calls this repeatedly with pieces of the PNG; the closure is the vector that collects
// them.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Converts to Cairo's ARGB32, which wants whole 32-bit words in native byte order and colours
// multiplied by alpha: red 200 at alpha 128 is stored as 100. The caller owns the surface and must
// destroy it.
cairo_surface_t* toSurface(const Bitmap& bmp) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bmp.width(), bmp.height());
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < bmp.height(); ++y) {
    // Rows are found by the stride, which Cairo chooses and which may be larger than four bytes
    // per pixel.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < bmp.width(); ++x) {
      const std::uint8_t* p = bmp.pixel(x, y);
      const unsigned a = p[3];
      row[x] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
    }
  }
  // Cairo must be told that the pixels were changed behind its back.
  cairo_surface_mark_dirty(s);
  return s;
}

// Bone offsets the game applies after re-skinning a soldier (skeleton px).
std::map<std::string, Vec> skinOffsets(const std::string& side, int level) {
  // The level runs from 1 to 5 and picks the head offset at level - 1. Bones without an entry stay
  // where the pose puts them.
  std::map<std::string, Vec> o;
  if (side == "Unit") {
    const Vec head[] = {{-1, -1}, {-2, -2.5}, {-2, 0}, {-2, 0}, {-2, 0}};
    o["Head"] = head[level - 1];
    if (level <= 2) {
      o["ArmUpperR"] = {-1, 1};
      o["ArmLowerR"] = {0, -2};
    }
    if (level == 1) o["ArmUpperL"] = {2, 0};
  } else {
    const Vec head[] = {{-2, -7}, {-2, -8}, {-2, -10}, {-2, -8}, {-2, -9}};
    o["Head"] = head[level - 1];
    o["ArmUpperR"] = level <= 2 ? Vec{-1, 2} : Vec{-1, 1};
    if (level <= 2) o["ArmLowerR"] = {1, -2};
  }
  return o;
}

// Sheets for people: one figure (an armature, or a soldier re-skinned for a side, the enemy
// mirrored as the game shows it) in the set-up/aim pose, at the first key of "static" and
// "run" and at the peaks of the others, with the body envelope, the origin and the muzzle marked.
struct Figure {
  // Points into the list of armatures, which must stay unchanged as long as the figure is used.
  const Armature* arm;
  std::string skin;  // "" or "Unit<n>" / "EnemyUnit<n>"
  bool mirrored;
  std::string file;
};

std::vector<std::uint8_t> poseSheet(const Figure& fig, const std::map<std::string, Pivot>& pivots,
                                    const std::map<std::string, const Sprite*>& sprites3x) {
  constexpr double kScale = 3;  // sheet px per skeleton px: the 3x pictures 1:1
  constexpr int kCellW = 460, kCellH = 380;
  // (animation, key): "aim" stands for the set-up; -1 is the last key.
  const std::pair<const char*, int> poses[] = {{"aim", 0},  {"static", 0},  {"run", 0}, {"run", 1},
                                               {"move", 1}, {"release", 1}, {"hit", 1}, {"fall", -1}};
  constexpr int kPoses = 8;
  const Armature& arm = *fig.arm;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCellW * kPoses, kCellH);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.62, 0.7, 0.78);
  cairo_paint(cr);
  // Each picture is converted once and reused for all poses; the surfaces are released at the end.
  std::map<std::string, cairo_surface_t*> surfaces;
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 14);

  for (int p = 0; p < kPoses; ++p) {
    std::map<std::string, Local> deltas;
    const std::string poseName = poses[p].first;
    std::string label = poseName;
    // "aim" looks up nothing and leaves the deltas empty, which is the set-up. The same happens
    // for an animation this armature does not have.
    if (poseName != "aim")
      for (const Animation& anim : arm.animations)
        if (anim.name == poseName) {
          const Key& key = poses[p].second < 0 ? anim.keys.back() : anim.keys.at(poses[p].second);
          deltas = arm.deltas(key.pose);
          label += " at " + num(key.t) + " s";
        }
    std::map<std::string, std::string> display;
    if (!fig.skin.empty()) {
      const std::string side = fig.skin.starts_with("Enemy") ? "EnemyUnit" : "Unit";
      // The level is the last digit of the skin name: "EnemyUnit3" means side "EnemyUnit", level
      // 3.
      const int level = fig.skin.back() - '0';
      for (const auto& [bone, off] : skinOffsets(side, level)) {
        deltas[bone].x += off.x;
        deltas[bone].y += off.y;
      }
    }
    for (const Bone& b : arm.bones) {
      std::string d = b.display;
      // Swaps the part set but keeps the picture: the search starts behind "Parts/", so with skin
      // "EnemyUnit2" the name "Parts/Unit2/Head" becomes "Parts/EnemyUnit2/Head". Weapon and
      // carriage belong to no set and stay.
      if (!fig.skin.empty() && b.name != "Weapon" && b.name != "Carriage")
        d = "Parts/" + fig.skin + d.substr(d.find('/', 6));
      display[b.name] = d;
    }
    const auto world = worldOf(arm, deltas);
    // The origin sits 150 px from the cell's left edge, or from its right edge when mirrored,
    // which leaves the wider side for the weapon.
    const double ox = p * kCellW + (fig.mirrored ? kCellW - 150.0 : 150.0), oy = kCellH / 2.0 + 12;
    cairo_save(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, fig.mirrored ? -kScale : kScale, kScale);
    for (const auto& name : arm.drawOrder) {
      const World& w = world.at(name);
      const std::string& d = display[name];
      const auto sp = sprites3x.find(d);
      const auto pv = pivots.find(d);
      // run() checks the armatures' own picture names but not the re-skinned ones, so a part that
      // does not exist is simply not drawn.
      if (sp == sprites3x.end() || pv == pivots.end()) continue;
      auto& surface = surfaces[d];
      if (!surface) surface = toSurface(sp->second->image);
      cairo_save(cr);
      cairo_translate(cr, w.x, w.y);
      cairo_rotate(cr, rad(w.rotation));
      // Brings the pivot onto the bone. It is given in 1x px for the untrimmed picture, while the
      // trim is in 3x px: pivot 10 with 6 px trimmed gives -10 + 2 = -8.
      cairo_translate(cr, -pv->second.x + sp->second->trimLeft / 3.0,
                      -pv->second.y + sp->second->trimTop / 3.0);
      // Cancels kScale, so the 3x picture is painted at its own size.
      cairo_scale(cr, 1 / 3.0, 1 / 3.0);
      cairo_set_source_surface(cr, surface, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    // The physics envelope, the ground line and the origin.
    cairo_set_line_width(cr, 0.4);
    cairo_set_source_rgba(cr, 1, 1, 0, 0.8);
    cairo_new_path(cr);
    // Two circles of radius 11 at y -40 and 40 with a box between them. The lines at -51 and 51
    // touch their outer edges, as 40 + 11 = 51.
    cairo_arc(cr, -3, -40, 11, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_rectangle(cr, -2 - 9, -30, 18, 60);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, -3, 40, 11, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_move_to(cr, -50, 51);
    cairo_line_to(cr, 125, 51);
    cairo_move_to(cr, -50, -51);
    cairo_line_to(cr, 125, -51);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_move_to(cr, -4, 0);
    cairo_line_to(cr, 4, 0);
    cairo_move_to(cr, 0, -4);
    cairo_line_to(cr, 0, 4);
    cairo_stroke(cr);
    // Marked on the set-up only, along the weapon's turned x axis.
    if (poseName == "aim") {
      const World& w = world.at("Weapon");
      cairo_set_source_rgba(cr, 1, 0, 0, 0.9);
      cairo_new_path(cr);
      cairo_arc(cr, w.x + arm.muzzle * std::cos(rad(w.rotation)),
                w.y + arm.muzzle * std::sin(rad(w.rotation)), 1.2, 0, 2 * kPi);
      cairo_fill(cr);
    }
    // Ends the mirroring before the label is drawn, or the text would come out reversed.
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, p * kCellW + 8, 20);
    label = arm.name + (fig.skin.empty() ? "" : " as " + fig.skin) + ": " + label;
    cairo_show_text(cr, label.c_str());
  }
  for (auto& [n, s] : surfaces) cairo_surface_destroy(s);
  cairo_destroy(cr);
  std::vector<std::uint8_t> png;
  cairo_surface_write_to_png_stream(sheet, appendPng, &png);
  cairo_surface_destroy(sheet);
  return png;
}

std::vector<Figure> figuresOf(const std::vector<Armature>& armatures) {
  std::vector<Figure> figures;
  for (const Armature& a : armatures) {
    // The part after the slash; a name without one is kept whole, because npos + 1 is 0.
    const std::string shortName = a.name.substr(a.name.find('/') + 1);
    figures.push_back({&a, "", a.name == "Characters/Skarveth", shortName});
    if (a.name.starts_with("Characters/Unit"))
      figures.push_back({&a, "Enemy" + shortName, true, "Enemy" + shortName});
  }
  return figures;
}

}  // namespace

void CharacterStage::run(BuildContext& ctx) {
  auto& diag = ctx.diagnostics();
  const fs::path root = ctx.sources() / "characters";
  // No characters folder means nothing to build, which is not an error.
  if (!fs::is_directory(root)) return;
  const std::vector<PictureSource> pictures =
      ArtSources::scanFolder(ctx.sources(), root / "art", "Characters", "Characters", diag);

  std::map<std::string, Pivot> pivots;
  for (const auto& pic : pictures) {
    pugi::xml_document doc;
    const auto svg = doc.load_buffer(pic.svg.data(), pic.svg.size()).status == pugi::status_ok
                         ? doc.document_element()
                         : pugi::xml_node();
    Pivot p;
    if (!svg || std::sscanf(svg.attribute("data-pivot").value(), "%lf %lf", &p.x, &p.y) != 2) {
      diag.error(pic.origin + ": the root <svg> needs data-pivot=\"x y\" (the registration point, 1x px)");
      // Goes on with the next picture, so one run reports every missing pivot.
      continue;
    }
    pivots[pic.name] = p;
  }

  // Sized in advance, so each task fills its own slot without a lock: picture 2 at 3x goes to 2 *
  // 3 + 2 = 8.
  std::vector<std::unique_ptr<Sprite>> sprites(pictures.size() * kBuckets);
  {
    TaskGroup tasks(ctx.pool(), diag);
    for (std::size_t i = 0; i < pictures.size(); ++i)
      for (int b = 1; b <= kBuckets; ++b)
        tasks.run([&, i, b] {
          const Bitmap full = SvgRenderer::render(pictures[i], b);
          sprites[i * kBuckets + (b - 1)] =
              std::make_unique<Sprite>(Sprite::fromRender(pictures[i].name, pictures[i].origin, full));
        });
    // The tasks refer to local variables and fill the slots, so nothing may read them before all
    // tasks have ended.
    tasks.wait();
  }
  // An empty slot is a render that did not finish; packing needs every sprite.
  if (std::any_of(sprites.begin(), sprites.end(), [](const auto& s) { return !s; })) return;

  std::map<std::string, const Sprite*> sprites3x;
  for (int b = 1; b <= kBuckets; ++b) {
    std::vector<const Sprite*> page;
    for (std::size_t i = 0; i < pictures.size(); ++i) page.push_back(sprites[i * kBuckets + (b - 1)].get());
    // The pose sheets use the largest pictures. These pointers stay valid because `sprites` lives
    // until the end of the stage.
    if (b == kBuckets)
      for (const Sprite* s : page) sprites3x[s->name] = s;
    const std::string bucket = std::to_string(b) + "x";
    // Each scale has to fit a single page, so exactly one atlas name per scale is in use; too many
    // pictures raise a BuildError here.
    try {
      AtlasBuilder::build(ctx, page, "Characters/" + bucket, "Characters" + bucket, true,
                          "Characters/" + bucket);
    } catch (const BuildError& e) {
      diag.error(e.what());
      return;
    }
  }
  // Recorded only once all three scales are written.
  for (const auto& pic : pictures) ctx.recordBuilt("texture:Characters:" + pic.name);

  const fs::path rigFile = root / "rig.xml";
  const std::string origin = ctx.describe(rigFile);
  try {
    const std::vector<Armature> armatures = readRig(rigFile, origin);
    // Checked before anything is written, so the skeleton file does not name a picture without a
    // pivot.
    for (const Armature& a : armatures)
      for (const Bone& b : a.bones)
        if (!pivots.count(b.display))
          throw BuildError(
              origin, a.name + ": bone " + b.name + " shows '" + b.display + "', which no picture draws");
    ctx.assets().write("Characters/skeleton.xml", skeletonXml(armatures, pivots), origin);
    ctx.recordBuilt("data:Characters/skeleton");
    for (const Figure& f : figuresOf(armatures))
      ctx.sheets().write("Characters/Poses/" + f.file + ".png", poseSheet(f, pivots, sprites3x), origin);
  } catch (const BuildError& e) {
    diag.error(e.what());
  }
}

}  // namespace assetc
