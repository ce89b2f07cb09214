/*
 * Appends a share to the host's shares file as one line of JSON, then raises a notice.
 */
#include "platform/desktop/DesktopShare.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/desktop/DesktopFiles.h"
#include "platform/desktop/DesktopHost.h"

namespace desktop {

void DesktopShare::share(const std::string& picturePath, const std::string& title,
                         const std::string& message) {
  nlohmann::json line{{"picture", picturePath}, {"title", title}, {"message", message}};
  DesktopFiles::appendLine(host_->sharesFile(), line.dump());
  // Only the file name is shown: "pictures/cat.png" gives "Shared cat.png".
  host_->notify("Shared " + std::filesystem::path(picturePath).filename().string());
}

}  // namespace desktop
