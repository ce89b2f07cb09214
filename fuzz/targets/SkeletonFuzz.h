#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace quorrinfuzz {

// Each input is a skeleton document; a readable one is walked through every armature,
// bone, slot and key as an armature would sample it.
inline int skeleton(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    auto skeleton = engine::SkeletonData::parse(text, "fuzz.xml");
    double sum = 0.0;
    for (const engine::ArmatureData& a : skeleton->armatures()) {
      for (const engine::BoneData& b : a.bones)
        if (b.parent >= 0) sum += a.bones.at(static_cast<std::size_t>(b.parent)).x;
      for (const engine::SlotData& s : a.slots) {
        sum += a.bones.at(static_cast<std::size_t>(s.bone)).y;
        if (const engine::Point* p = skeleton->pivot(s.display)) sum += p->x;
      }
      for (const engine::AnimationData& anim : a.animations) {
        for (std::size_t bone = 0; bone < a.bones.size(); ++bone) {
          int tl = anim.timelineOfBone.at(bone);
          if (tl < 0) continue;
          for (const engine::KeyFrame& k : anim.timelines.at(static_cast<std::size_t>(tl)).keys)
            sum += engine::applyKeyEase(k.ease, k.t / anim.duration);
        }
      }
    }
    if (sum == 12345.678) return 1;
  } catch (const std::runtime_error&) {
  }
  return 0;
}

}  // namespace quorrinfuzz
