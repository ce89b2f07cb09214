#pragma once

// Shared helpers of the render, texture, atlas, font and text tests.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/render/Bitmap.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderBackend.h"
#include "tests/TempFolder.h"

namespace rendertest {

inline std::string dataPath(const std::string& relative) {
  return std::string(QUORRIN_TEST_DATA) + "/" + relative;
}

// A colour within `tolerance` per channel of the expected 0xRRGGBBAA.
inline ::testing::AssertionResult pixelIs(const engine::Bitmap& bitmap, int x, int y, std::uint32_t expected,
                                          int tolerance = 2) {
  std::uint32_t got = bitmap.pixel(x, y);
  for (int shift = 24; shift >= 0; shift -= 8) {
    int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) {
      char text[96];
      std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected %08X", x, y, got, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

// Alpha read along a line from outside a figure in to its edge rises as a soft glow's does: from
// (almost) nothing, over several pixels, without a jump (a hard edge) and without falling back on
// the way (the next of several offset copies of an edge).
inline ::testing::AssertionResult softRise(const std::vector<double>& alpha, double largestStep = 0.35,
                                           int softPixels = 3) {
  if (alpha.size() < 2) return ::testing::AssertionFailure() << "too short a line";
  std::size_t top = 0;
  for (std::size_t i = 0; i < alpha.size(); ++i)
    if (alpha[i] > alpha[top]) top = i;
  const double peak = alpha[top];
  auto line = [&] {
    std::string text;
    for (double a : alpha) text += std::to_string(static_cast<int>(a * 100 + 0.5)) + " ";
    return text;
  };
  if (peak < 0.2) return ::testing::AssertionFailure() << "no glow: " << line();
  if (alpha.front() > 0.1 * peak) return ::testing::AssertionFailure() << "starts inside the glow: " << line();
  int soft = 0;
  for (std::size_t i = 1; i <= top; ++i) {
    const double step = alpha[i] - alpha[i - 1];
    if (step > largestStep * peak) return ::testing::AssertionFailure() << "a hard edge at " << i << ": " << line();
    if (step < -0.08 * peak) return ::testing::AssertionFailure() << "falls back at " << i << ": " << line();
    if (alpha[i] > 0.05 * peak && alpha[i] < 0.95 * peak) ++soft;
  }
  if (soft < softPixels) return ::testing::AssertionFailure() << "too narrow a rise: " << line();
  return ::testing::AssertionSuccess();
}

// A headless back end that is also the current one while the test runs.
class HeadlessScene : public ::testing::Test {
protected:
  void SetUp() override {
    backend = std::make_unique<engine::HeadlessBackend>(64, 48);
    engine::RenderBackend::setCurrent(backend.get());
    painter = std::make_unique<engine::Painter>(*backend);
  }
  void TearDown() override {
    painter.reset();
    backend.reset();  // unsets itself as the current back end
  }
  engine::Bitmap frame() {
    engine::Bitmap out;
    EXPECT_TRUE(backend->readPixels(out));
    return out;
  }
  // One frame of `object` alone over black, read back.
  engine::Bitmap drawAlone(engine::DisplayObject& object) {
    painter->beginFrame(0x000000);
    object.renderWithState(*painter);
    painter->endFrame();
    return frame();
  }

  std::unique_ptr<engine::HeadlessBackend> backend;
  std::unique_ptr<engine::Painter> painter;
};

// A fresh folder under the system's temporary folder, removed afterwards, with files written into it.
class TempDir {
public:
  std::string file(const std::string& name) const { return (folder_ / name).string(); }
  std::string write(const std::string& name, const std::string& content) const {
    std::ofstream(file(name), std::ios::binary) << content;
    return file(name);
  }
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(file(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file(name);
  }

private:
  testkit::TempFolder folder_{"quorrin-render"};
};

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The message of the std::runtime_error that `fn` throws ("" when it throws none).
template <class Fn>
std::string errorOf(Fn&& fn) {
  try {
    fn();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return {};
}

}  // namespace rendertest
