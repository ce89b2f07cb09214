#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Readers for the built Assets tree, shared by the asset tests.
namespace assettest {

std::filesystem::path assetsRoot();
std::filesystem::path sourcesRoot();
// The asset compiler of this build tree (beside the Assets folder the tests read).
std::filesystem::path assetcBinary();

std::string readFile(const std::filesystem::path& path);

struct Png {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};
Png readPng(const std::filesystem::path& path);

struct SubTexture {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  bool trimmed = false;
  int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
  // The untrimmed size: the frame when trimmed, else the region.
  int fullWidth() const { return trimmed ? frameWidth : width; }
  int fullHeight() const { return trimmed ? frameHeight : height; }
};

struct AtlasFile {
  std::filesystem::path xml;
  std::string name;       // file stem
  std::string imagePath;  // as the description names it
  std::vector<SubTexture> subTextures;
};
// Every atlas description (root TextureAtlas) directly in `folder`, sorted by name.
std::vector<AtlasFile> atlasesIn(const std::filesystem::path& folder);

struct Sound {
  int channels = 0;
  long rate = 0;
  std::vector<float> samples;  // interleaved
  std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};
Sound decodeOgg(const std::filesystem::path& path);

std::string inflateZlib(const std::string& bytes);

struct RunResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};
RunResult run(const std::string& command);
std::string quote(const std::filesystem::path& path);

}  // namespace assettest
