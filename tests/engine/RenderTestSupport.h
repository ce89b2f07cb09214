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
