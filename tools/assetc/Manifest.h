#pragma once

#include <set>
#include <string>
#include <vector>

namespace assetc {

// The names the game asks for, as the compiler knows them, for the summary line of what
// is still missing (the asset tests hold their own copy of the list and fail on it).
// Keys: "texture:<Group>:<name>", "frames:<Group>:<atlas>:<prefix>", "single:<path>",
// "font:<name>", "sound:<path>", "data:<path>" (paths in the Assets tree, no extension).
class Manifest {
public:
  static const std::vector<std::string>& keys();
  // Keys not built, and warnings for textures built in a group other than the manifest's.
  static std::vector<std::string> missing(const std::set<std::string>& built,
                                          std::vector<std::string>& misplaced);
};

}  // namespace assetc
