#pragma once

#include <memory>
#include <string>

#include "engine/native/ShareService.h"

namespace desktop {

class DesktopHost;

// Sharing on a desktop: the picture's path and the message are written down in the
// data folder's shares file, and a short notice says so.
class DesktopShare : public engine::ShareService {
public:
  explicit DesktopShare(std::shared_ptr<DesktopHost> host) : host_(std::move(host)) {}
  void share(const std::string& picturePath, const std::string& title, const std::string& message) override;

private:
  std::shared_ptr<DesktopHost> host_;
};

}  // namespace desktop
