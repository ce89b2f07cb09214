#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorrin {

// Analytics hits through the game-services context. The native side needs a tracker for
// the tracking id: it is made when this is built and again before every send for as long
// as none exists. A hit without a tracker is dropped; nothing is queued.
class Analytics {
public:
  explicit Analytics(const std::string& trackerID);
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  static bool createTracker(const std::string& trackerID);
  static void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                        std::int32_t value, const std::optional<std::string>& screenName = std::nullopt);
  static void sendCustomDimension(const std::string& screenName, std::int32_t customDimension,
                                  const std::string& dimensionValue);
  static void sendCustomMetric(const std::string& screenName, std::int32_t customMetric,
                               std::int32_t metricValue);
  static void sendCustomDimensionMetric(const std::string& screenName, std::int32_t customDimension,
                                        const std::string& dimensionValue, std::int32_t customMetric,
                                        std::int32_t metricValue);

  static const std::string& trackerID();
  static bool trackerExists();

private:
  // True when the hit may be sent: a context, and a tracker (made now if need be).
  static bool readyToSend();
};

}  // namespace quorrin
