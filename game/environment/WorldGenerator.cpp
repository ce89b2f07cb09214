/*
 * Makes terrain heights by adding sine waves with random phases, one chunk of worldLength samples
 * at a time, into a single growing height map. The first chunk comes with construction; next and
 * flatten append more and smooth the joints with stitch. Height and angle queries take an x
 * position, mapResolution units to a sample, and clamp it to the map built so far.
 */
#include "game/environment/WorldGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "game/generic/GameData.h"
#include "game/utils/Numbers.h"

namespace quorrin {

namespace {
constexpr double PI = 3.141592653589793;
constexpr std::array<double, 11> amplitudes{1, 30, 20, 20, 10, 30, 1, 1, 1, 1, 30};

std::int32_t selectedSeed() {
  auto idx = GameData::selectedLevelIdx;
  if (idx < 0 || idx >= static_cast<std::int32_t>(GameData::levelSeeds.size()))
    throw std::out_of_range("WorldGenerator: no area with index " + std::to_string(idx));
  return GameData::levelSeeds[static_cast<std::size_t>(idx)];
}
}  // namespace

WorldGenerator::WorldGenerator() : WorldGenerator(selectedSeed()) {}

// The two generators share a seed but not their state, so drawing prop values does not change the
// terrain of later chunks.
WorldGenerator::WorldGenerator(std::int32_t seed) : seed_(seed), random_(seed), propsRandom_(seed) {
  heightMap.reserve(worldLength);
  generateChunk();
}

void WorldGenerator::generateChunk() {
  std::array<double, amplitudes.size()> phases;
  for (double& phase : phases) phase = random_.nextMinMaxNumber(0, 2 * PI);
  heightMap.reserve(heightMap.size() + worldLength);
  for (int i = 0; i < worldLength; ++i) {
    double sum = 0;
    for (std::size_t k = 0; k < amplitudes.size(); ++k) {
      // Written as the waves were tuned, left to right: wave k makes 2k cycles per chunk.
      double wave = std::sin(2 * PI * static_cast<double>(k) * i / worldLength * 2 + phases[k]);
      sum += amplitudes[k] * wave;
    }
    // The amplitudes add up to 145, so a height stays within 435 of zero.
    heightMap.push_back(Numbers::toInt32(sum) * 3);
  }
  mapIndex_ = static_cast<int>(heightMap.size());
}

void WorldGenerator::next() {
  generateChunk();
  connectionPoint_ = mapIndex_ - worldLength;
  // New phases can leave a step at the joint, so the samples from 7 before to 7 after it are
  // blended.
  stitch(connectionPoint_ - 7, connectionPoint_ + 7);
}

void WorldGenerator::stitch(int s, int e) {
  long long size = static_cast<long long>(heightMap.size());
  if (s < 0 || e >= size || e <= s) return;
  double step = 1.0 / (e - s);
  double t = 0;
  for (int i = s; i <= e; ++i) {
    // Smoothstep: over four steps the weights are about 0, 0.16, 0.5, 0.84 and 1, so the blend
    // eases in and out.
    double w = t * t * (3 - 2 * t);
    heightMap[static_cast<std::size_t>(i)] = Numbers::toInt32(w * heightMap[e] + (1 - w) * heightMap[s]);
    t += step;
  }
}

void WorldGenerator::flatten(int startingPointX, int length, double smoothness) {
  long long end = static_cast<long long>(startingPointX) + length + 3;
  int smooth = Numbers::toInt32(smoothness);
  if (startingPointX < 0 || length < 0 || end + smooth > (1LL << 30)) return;
  while (static_cast<long long>(heightMap.size()) <= end + smooth) next();
  // Read after the map has grown, since next can change samples near the old end. Start 100 and
  // length 20 give end 123: samples 100 to 122 become flat, and end heights of 30 and 60 give
  // level 45.
  double level = Numbers::roundHalfUp((heightMap[startingPointX] + heightMap[end]) * 0.5);
  std::fill(heightMap.begin() + startingPointX, heightMap.begin() + end, Numbers::toInt32(level));
  // The ramps come after the fill, so that they meet the new level.
  stitch(startingPointX - smooth, startingPointX);
  stitch(static_cast<int>(end) - 1, static_cast<int>(end) + smooth);
}

double WorldGenerator::nextPropValue(double min, double max) {
  return propsRandom_.nextMinMaxNumber(min, max);
}

std::int32_t WorldGenerator::sample(long long i) const {
  long long last = static_cast<long long>(heightMap.size()) - 1;
  return heightMap[static_cast<std::size_t>(std::clamp(i, 0LL, last))];
}

std::int32_t WorldGenerator::getGroundHeight(int x) const {
  long long lastX = (static_cast<long long>(heightMap.size()) - 1) * mapResolution;
  long long cx = std::clamp<long long>(x, 0, lastX);
  if (cx % mapResolution == 0) return sample(cx / mapResolution);
  double p = static_cast<double>(cx) / mapResolution;
  double i = std::floor(p);
  double f = p - i;
  auto index = static_cast<long long>(i);
  double a = sample(index), b = sample(index + 1);
  return Numbers::toInt32(a + f * (b - a) - 2);
}

double WorldGenerator::getGroundAngle(int x) const {
  // Stops one short of the last sample, as the slope needs the one after.
  long long lastI = static_cast<long long>(heightMap.size()) - 2;
  long long i = std::clamp<long long>(
      static_cast<long long>(std::floor(static_cast<double>(x) / mapResolution)), 0, std::max(0LL, lastI));
  double angle = std::atan2(static_cast<double>(sample(i + 1)) - sample(i), mapResolution);
  return std::clamp(angle, -ANGLE_LIMIT, ANGLE_LIMIT);
}

}  // namespace quorrin
