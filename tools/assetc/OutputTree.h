#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace assetc {

// A folder that the compiler owns wholly (the Assets tree, the contact sheets). Files are
// rewritten only when their bytes change, so unchanged outputs keep their times; files
// that a run did not produce are removed at the end (a deleted source leaves nothing).
class OutputTree {
public:
  explicit OutputTree(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  // Thread-safe. relPath uses '/' and may contain blanks. Writing one path twice in a
  // run is a fault (two sources claim one output) and throws.
  void write(const std::string& relPath, std::string_view bytes, const std::string& source);
  void write(const std::string& relPath, const std::vector<std::uint8_t>& bytes, const std::string& source);
  void prune();
  std::size_t changedCount() const;
  std::size_t fileCount() const;

private:
  std::filesystem::path root_;
  mutable std::mutex mutex_;
  std::set<std::string> written_;
  std::size_t changed_ = 0;
};

}  // namespace assetc
