/*
 * Each method holds the one mutex for its whole body, so messages can be added while another
 * thread asks for the state.
 */
#include "Diagnostics.h"

#include <algorithm>
#include <cstdio>

namespace assetc {

void Diagnostics::error(const std::string& message) {
  std::lock_guard lock(mutex_);
  errors_.push_back(message);
}

void Diagnostics::warning(const std::string& message) {
  std::lock_guard lock(mutex_);
  warnings_.push_back(message);
}

bool Diagnostics::failed() const {
  std::lock_guard lock(mutex_);
  return !errors_.empty();
}

std::size_t Diagnostics::errorCount() const {
  std::lock_guard lock(mutex_);
  return errors_.size();
}

// Sorts copies, which leaves the collected lists in their order of arrival, and keeps the lock
// while printing, so a late report waits.
void Diagnostics::print() const {
  std::lock_guard lock(mutex_);
  auto warnings = warnings_;
  auto errors = errors_;
  std::sort(warnings.begin(), warnings.end());
  std::sort(errors.begin(), errors.end());
  for (const auto& w : warnings) std::fprintf(stderr, "assetc: warning: %s\n", w.c_str());
  for (const auto& e : errors) std::fprintf(stderr, "assetc: error: %s\n", e.c_str());
}

}  // namespace assetc
