#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The device's sharing service: hands a picture file with a title and a message to it.
// Made for one share and released after it; its outcome is not reported back.
class ShareService {
public:
  using Factory = std::function<std::shared_ptr<ShareService>()>;
  static void registerProvider(Factory factory);
  static void unregisterProvider();
  // nullptr when no sharing service is registered.
  static std::shared_ptr<ShareService> create();

  virtual ~ShareService() = default;
  virtual void share(const std::string& picturePath, const std::string& title,
                     const std::string& message) = 0;
};

}  // namespace engine
