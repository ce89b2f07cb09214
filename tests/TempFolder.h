#pragma once

// A fresh folder of a test's own under the system's temporary folder, named by its prefix and made
// unique by mkdtemp (so that parallel runs and programs never share one), removed with all it holds
// when the object goes. It stands in for its path wherever a path is taken.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testkit {

class TempFolder {
public:
  explicit TempFolder(const std::string& prefix = "quorrin-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder from " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  std::string string() const { return path_.string(); }

private:
  std::filesystem::path path_;
};

}  // namespace testkit
