#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace desktop {

// Small file helpers of the desktop stand-ins; none of them throws.
class DesktopFiles {
public:
  // Writes through a temporary file and a rename, making the folder when missing.
  static bool writeText(const std::filesystem::path& file, const std::string& text);
  static bool appendLine(const std::filesystem::path& file, const std::string& line);
  static std::optional<std::string> readText(const std::filesystem::path& file);
  // The JSON object in the file, or an empty object when it is missing or unreadable. An unreadable
  // file (not JSON, nested too deep, no object) is moved aside as "<stem>.corrupt-<n><ext>" first.
  static nlohmann::json readObject(const std::filesystem::path& file);
  // Renames the file to the first free "<stem>.corrupt-<n><ext>" beside it; none when it cannot.
  static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file);
  // 16 random hex digits.
  static std::string randomId();
};

}  // namespace desktop
