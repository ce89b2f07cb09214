/*
 * Sends analytics hits to the native side through GameServices, each one gated by readyToSend. The
 * tracking id and the tracker flag are file-wide, so the static senders work without an object at
 * hand. Building an Analytics sets them and destroying it clears them, so an old object must be
 * gone before its successor is built.
 */
#include "game/googleapi/Analytics.h"

#include "game/googleapi/gameservices/GameServices.h"

namespace quorrin {

using engine::NativeValue;

namespace {
std::string g_trackerID;
bool g_trackerExists = false;
}  // namespace

Analytics::Analytics(const std::string& trackerID) {
  g_trackerID = trackerID;
  // May stay false when no context exists yet; the id is already stored, so readyToSend can try
  // again later.
  g_trackerExists = createTracker(trackerID);
}

Analytics::~Analytics() {
  g_trackerID.clear();
  g_trackerExists = false;
}

const std::string& Analytics::trackerID() { return g_trackerID; }

bool Analytics::trackerExists() { return g_trackerExists; }

// Returns the native answer without recording it; the constructor and readyToSend store the result
// in the flag.
bool Analytics::createTracker(const std::string& trackerID) {
  if (!GameServices::context()) return false;
  return GameServices::call("Analytics.createTracker", {trackerID}).asBool();
}

bool Analytics::readyToSend() {
  if (!GameServices::context()) return false;
  // Once a tracker exists the native side is not asked again. Until then each send costs one more
  // creation attempt.
  if (!g_trackerExists) g_trackerExists = createTracker(g_trackerID);
  return g_trackerExists;
}

void Analytics::sendEvent(const std::string& category, const std::string& action, const std::string& label,
                          std::int32_t value, const std::optional<std::string>& screenName) {
  if (!readyToSend()) return;
  // A missing screen name travels as an explicit null, which keeps the argument list at five
  // entries.
  GameServices::call("Analytics.sendEvent", {category, action, label, value,
                                             screenName ? NativeValue(*screenName) : NativeValue::null()});
}

void Analytics::sendCustomDimension(const std::string& screenName, std::int32_t customDimension,
                                    const std::string& dimensionValue) {
  if (!readyToSend()) return;
  GameServices::call("Analytics.sendCustomDimension", {screenName, customDimension, dimensionValue});
}

void Analytics::sendCustomMetric(const std::string& screenName, std::int32_t customMetric,
                                 std::int32_t metricValue) {
  if (!readyToSend()) return;
  GameServices::call("Analytics.sendCustomMetric", {screenName, customMetric, metricValue});
}

void Analytics::sendCustomDimensionMetric(const std::string& screenName, std::int32_t customDimension,
                                          const std::string& dimensionValue, std::int32_t customMetric,
                                          std::int32_t metricValue) {
  if (!readyToSend()) return;
  GameServices::call("Analytics.sendCustomDimensionMetric",
                     {screenName, customDimension, dimensionValue, customMetric, metricValue});
}

}  // namespace quorrin
