#pragma once

#include <stdexcept>
#include <string>

namespace assetc {

// A fault in a source (or in writing an output) that fails the build. It always names
// the file so that the author sees at once what to fix.
class BuildError : public std::runtime_error {
public:
  BuildError(std::string file, const std::string& message)
      : std::runtime_error(file + ": " + message), file_(std::move(file)) {}

  const std::string& file() const { return file_; }

private:
  std::string file_;
};

}  // namespace assetc
