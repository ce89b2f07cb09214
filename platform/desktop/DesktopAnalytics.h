#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/native/NativeValue.h"

namespace desktop {

class DesktopHost;

// The analytics calls of the native side: every hit becomes one JSON line of the data
// folder's analytics file.
class DesktopAnalytics {
public:
  explicit DesktopAnalytics(std::shared_ptr<DesktopHost> host) : host_(std::move(host)) {}

  std::optional<engine::NativeValue> call(const std::string& name, const engine::NativeArgs& args);
  const std::string& trackerId() const { return trackerId_; }

private:
  void write(const std::string& hit, const engine::NativeArgs& args,
             std::initializer_list<const char*> fields);

  std::shared_ptr<DesktopHost> host_;
  std::string trackerId_;
};

}  // namespace desktop
