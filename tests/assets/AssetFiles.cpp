/*
 * Reads built assets back into plain values, so that tests can compare pixels, atlas entries,
 * samples and bytes with what they expect. Each reader opens its file anew and keeps nothing
 * between calls. A file that cannot be opened or decoded throws std::runtime_error, but a missing
 * folder only gives atlasesIn() an empty list. run() hands its text to a shell, so callers pass
 * each path through quote() first and judge the exit status themselves.
 */
#include "AssetFiles.h"

#include <png.h>
#include <sys/wait.h>
#include <vorbis/vorbisfile.h>
#include <zlib.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;

namespace assettest {

fs::path assetsRoot() { return QUORRIN_ASSETS_DIR; }
fs::path sourcesRoot() { return fs::path(QUORRIN_SOURCE_DIR) / "assets"; }
// Steps up from the Assets folder to the build tree. QUORRIN_ASSETS_DIR must not end in a slash,
// as parent_path() would then remove only the slash.
fs::path assetcBinary() { return assetsRoot().parent_path() / "tools" / "assetc" / "assetc"; }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Png readPng(const fs::path& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw std::runtime_error("cannot open " + path.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Png out;
  // libpng reports an error by jumping back to this point with a nonzero value. The file closes
  // itself when the exception leaves.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("cannot decode " + path.string());
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // These settings turn palette, grey and 16-bit pictures into 8-bit RGBA, so Png::at() can count
  // on four bytes per pixel. The filler adds an alpha of 255 only where the picture has none.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  // Applies the settings above to the row layout; it has to come before the rows are read.
  png_read_update_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  std::vector<png_bytep> rows(out.height);
  // Each row points into out.rgba, so the picture is decoded in place.
  for (int y = 0; y < out.height; ++y) rows[y] = &out.rgba[static_cast<std::size_t>(y) * out.width * 4];
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

std::vector<AtlasFile> atlasesIn(const fs::path& folder) {
  std::vector<AtlasFile> out;
  if (!fs::is_directory(folder)) return out;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".xml") continue;
    pugi::xml_document doc;
    if (!doc.load_file(e.path().c_str())) throw std::runtime_error("malformed XML " + e.path().string());
    const auto root = doc.document_element();
    // Other XML files may share the folder, so one with a different root is passed over, while
    // malformed XML throws.
    if (std::strcmp(root.name(), "TextureAtlas") != 0) continue;
    AtlasFile atlas{e.path(), e.path().stem().string(), root.attribute("imagePath").value(), {}};
    for (const auto& node : root.children("SubTexture")) {
      SubTexture s;
      s.name = node.attribute("name").value();
      s.x = node.attribute("x").as_int();
      s.y = node.attribute("y").as_int();
      s.width = node.attribute("width").as_int();
      s.height = node.attribute("height").as_int();
      // Having the attribute at all marks a trimmed picture. Without it the frame values read as
      // 0, and fullWidth() falls back on the region.
      s.trimmed = !node.attribute("frameWidth").empty();
      s.frameX = node.attribute("frameX").as_int();
      s.frameY = node.attribute("frameY").as_int();
      s.frameWidth = node.attribute("frameWidth").as_int();
      s.frameHeight = node.attribute("frameHeight").as_int();
      atlas.subTextures.push_back(s);
    }
    out.push_back(std::move(atlas));
  }
  // A directory is listed in no fixed order; sorting makes results repeatable.
  std::sort(out.begin(), out.end(), [](const AtlasFile& a, const AtlasFile& b) { return a.name < b.name; });
  return out;
}

Sound decodeOgg(const fs::path& path) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) throw std::runtime_error("not an Ogg Vorbis file: " + path.string());
  Sound s;
  s.channels = ov_info(&vf, -1)->channels;
  s.rate = ov_info(&vf, -1)->rate;
  float** pcm = nullptr;
  int section = 0;
  for (;;) {
    // Gives up to 4096 frames as one array per channel, which the loop below interleaves: left 0,
    // right 0, left 1 and so on for stereo.
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n < 0) {
      ov_clear(&vf);
      throw std::runtime_error("corrupt Ogg Vorbis stream: " + path.string());
    }
    if (n == 0) break;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < s.channels; ++c) s.samples.push_back(pcm[c][i]);
  }
  ov_clear(&vf);
  return s;
}

std::string inflateZlib(const std::string& bytes) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw std::runtime_error("zlib does not start");
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  std::array<char, 16384> chunk;
  int status = Z_OK;
  // Input that stops early makes inflate() return Z_BUF_ERROR once nothing more can be done. That
  // ends the loop, and the check below throws.
  while (status == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
    zs.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&zs, Z_NO_FLUSH);
    out.append(chunk.data(), chunk.size() - zs.avail_out);
  }
  inflateEnd(&zs);
  if (status != Z_STREAM_END) throw std::runtime_error("not a complete zlib stream");
  return out;
}

RunResult run(const std::string& command) {
  RunResult r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  // A command ended by a signal has no exit code and gives -1, as does one that could not be
  // started.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Inside single quotes a shell takes all but the quote itself literally. Each quote therefore
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const fs::path& path) {
  std::string out = "'";
  for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace assettest
