#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "Diagnostics.h"
#include "OutputTree.h"
#include "ThreadPool.h"

namespace assetc {

// Everything a stage needs: where the sources are, where its outputs go, the workers and
// the place to report problems. It also records which manifest names the stages built,
// for the summary of what is still missing.
class BuildContext {
public:
  BuildContext(std::filesystem::path sources, std::filesystem::path assets, std::filesystem::path sheets,
               unsigned threads);

  const std::filesystem::path& sources() const { return sources_; }
  OutputTree& assets() { return assets_; }
  OutputTree& sheets() { return sheets_; }
  ThreadPool& pool() { return pool_; }
  Diagnostics& diagnostics() { return diagnostics_; }

  // The path of a source relative to the sources root, as messages show it.
  std::string describe(const std::filesystem::path& source) const;

  // Built names as "<kind>:<group>:<name>" keys (see Manifest).
  void recordBuilt(const std::string& key);
  std::set<std::string> built() const;

private:
  std::filesystem::path sources_;
  OutputTree assets_;
  OutputTree sheets_;
  Diagnostics diagnostics_;
  ThreadPool pool_;
  mutable std::mutex mutex_;
  std::set<std::string> built_;
};

}  // namespace assetc
