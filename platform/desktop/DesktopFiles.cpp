/*
 * Reads, writes and appends small files and reports a failed step through the return value.
 * readObject() ties the helpers together: it reads and parses, and sets a damaged file aside so
 * that a later writeText() to the same path cannot destroy its content.
 */
#include "platform/desktop/DesktopFiles.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/storage/JsonText.h"

namespace desktop {

bool DesktopFiles::writeText(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // The temporary file sits in the same folder, so the rename stays on one file system and the old
  // file remains whole until the new text is complete.
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    // Flushing brings a write error, such as a full disk, into the stream state before the old
    // file is replaced.
    out.flush();
    if (!out) return false;
  }
  std::filesystem::rename(temp, file, ec);
  return !ec;
}

bool DesktopFiles::appendLine(const std::filesystem::path& file, const std::string& line) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) return false;
  out << line << '\n';
  return static_cast<bool>(out);
}

std::optional<std::string> DesktopFiles::readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::filesystem::path> DesktopFiles::moveAside(const std::filesystem::path& file) {
  std::error_code ec;
  const std::string stem = file.stem().string(), ext = file.extension().string();
  std::filesystem::path target;
  // Counts up to the first free name: with "a.corrupt-1.json" present, "a.json" goes to
  // "a.corrupt-2.json". exists() answers false on an error, which also ends the loop.
  for (int n = 1;; ++n) {
    target = file.parent_path() / (stem + ".corrupt-" + std::to_string(n) + ext);
    if (!std::filesystem::exists(target, ec)) break;
  }
  std::filesystem::rename(file, target, ec);
  if (ec) return std::nullopt;
  return target;
}

nlohmann::json DesktopFiles::readObject(const std::filesystem::path& file) {
  auto text = readText(file);
  // A file that cannot be opened counts as missing, so nothing is moved or printed.
  if (!text) return nlohmann::json::object();
  nlohmann::json json;
  engine::JsonText::Status status = engine::JsonText::parse(*text, json);
  if (status == engine::JsonText::Status::Good && json.is_object()) return json;
  // The next write would replace it: keep what was there for whoever wants to look.
  const char* why =
      status == engine::JsonText::Status::Good ? "not an object" : engine::JsonText::describe(status);
  auto moved = moveAside(file);
  std::fprintf(stderr, "quorrin: %s is unreadable (%s)%s%s\n", file.filename().c_str(), why,
               moved ? ", kept aside as " : ", and cannot be moved aside",
               moved ? moved->filename().c_str() : "");
  return nlohmann::json::object();
}

std::string DesktopFiles::randomId() {
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 15);
  std::string id;
  for (int i = 0; i < 16; ++i) id += "0123456789abcdef"[digit(device)];
  return id;
}

}  // namespace desktop
