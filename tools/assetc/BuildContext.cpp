/*
 * Holds what the build stages share: the source root, the output trees, the workers and a
 * mutex-guarded set of built names.
 */
#include "BuildContext.h"

namespace assetc {

BuildContext::BuildContext(std::filesystem::path sources, std::filesystem::path assets,
                           std::filesystem::path sheets, unsigned threads)
    : sources_(std::move(sources)), assets_(std::move(assets)), sheets_(std::move(sheets)), pool_(threads) {}

std::string BuildContext::describe(const std::filesystem::path& source) const {
  std::error_code ec;
  auto rel = std::filesystem::relative(source, sources_, ec);
  // A source outside the root keeps its full path; characters/rig.xml inside it shows as
  // "assets/characters/rig.xml".
  if (ec || rel.empty() || rel.native().starts_with("..")) return source.string();
  return "assets/" + rel.generic_string();
}

void BuildContext::recordBuilt(const std::string& key) {
  std::lock_guard lock(mutex_);
  built_.insert(key);
}

std::set<std::string> BuildContext::built() const {
  // Returns a copy, so the caller reads it without the lock.
  std::lock_guard lock(mutex_);
  return built_;
}

}  // namespace assetc
