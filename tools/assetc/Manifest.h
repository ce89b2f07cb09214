#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ManifestFile.h"

namespace assetc {

// The names of assets/manifest.txt as the compiler checks them, for the summary line of what
// is still missing. Keys: "texture:<Group>:<name>", "frames:<Group>:<atlas>:<prefix>",
// "single:<path>", "font:<name>", "sound:<path>", "data:<path>" (paths in the Assets tree,
// no extension); the stages record what they built under the same keys.
class Manifest {
public:
  // Throws BuildError naming the file (and line) when it is missing or malformed.
  static Manifest read(const std::filesystem::path& file, const std::string& shownAs);

  const std::vector<std::string>& keys() const { return keys_; }
  // Keys not built, and warnings for textures built in a group other than the manifest's.
  std::vector<std::string> missing(const std::set<std::string>& built, std::vector<std::string>& misplaced) const;

private:
  explicit Manifest(ManifestFile file);

  ManifestFile file_;
  std::vector<std::string> keys_;
};

}  // namespace assetc
