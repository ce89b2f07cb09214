#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SoundRecipe.h"

namespace assetc {

// Ogg Vorbis by libvorbisenc (VBR). The stream's serial number is given, and the encoder
// has no other source of variation, so the same samples give the same bytes.
class OggEncoder {
public:
  static std::vector<std::uint8_t> encode(const Pcm& pcm, float quality, std::uint32_t serial,
                                          const std::string& title);
  // The highest absolute sample of the decoded stream: lossy coding can overshoot the
  // input's peak by a decibel or two.
  static double decodedPeak(const std::vector<std::uint8_t>& ogg);
};

}  // namespace assetc
