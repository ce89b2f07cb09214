#pragma once

#include <cstdint>
#include <vector>

#include "game/utils/Random.h"

namespace quorrin {

// The height map of an area: one ground y (world pixels, y down) every 30 px, generated in chunks of
// sine waves from the area's seed, so every attempt meets the same landscape. Only grows.
class WorldGenerator {
public:
  static constexpr int worldLength = 1920;  // samples per chunk
  static constexpr int mapResolution = 30;  // pixels per sample
  // Largest slope a ground-angle query reports (0.08 pi).
  static constexpr double ANGLE_LIMIT = 0.25132741228718347;

  // The selected area's seed (GameData), first chunk generated.
  WorldGenerator();
  explicit WorldGenerator(std::int32_t seed);

  // Appends one chunk and smooths its seam.
  void next();
  // Levels samples startingPointX .. startingPointX + length + 2 and smooths both edges.
  void flatten(int startingPointX, int length, double smoothness = 5);
  // One draw of the props stream (trees).
  double nextPropValue(double min, double max);

  // Ground y at a whole world x, read between samples 2 px above the straight line. Clamped to the
  // map: left of it reads sample 0, right of it the last sample.
  std::int32_t getGroundHeight(int x) const;
  // Slope at x in radians (positive falls to the right), within +-ANGLE_LIMIT; clamped to the map.
  double getGroundAngle(int x) const;

  std::int32_t seed() const { return seed_; }
  int mapIndex() const { return mapIndex_; }
  int connectionPoint() const { return connectionPoint_; }

  std::vector<std::int32_t> heightMap;

private:
  void generateChunk();
  // Smoothstep from sample s to sample e; indices outside the map are left alone.
  void stitch(int s, int e);
  std::int32_t sample(long long i) const;

  std::int32_t seed_;
  Random random_;
  Random propsRandom_;
  int mapIndex_ = 0;
  int connectionPoint_ = 0;
};

}  // namespace quorrin
