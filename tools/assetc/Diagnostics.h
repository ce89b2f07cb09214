#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace assetc {

// Collects errors and warnings from every worker thread; they are printed sorted at the
// end so that the log of two runs reads the same whatever the scheduling.
class Diagnostics {
public:
  void error(const std::string& message);
  void warning(const std::string& message);
  bool failed() const;
  std::size_t errorCount() const;
  // Prints the collected messages to stderr, warnings first.
  void print() const;

private:
  mutable std::mutex mutex_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
};

}  // namespace assetc
