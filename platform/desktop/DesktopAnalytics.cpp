/*
 * Turns analytics calls into JSON lines appended to the host's analytics file. call() matches the
 * name, chooses the hit kind and its field names, and write() pairs those names with the arguments
 * by position. The tracker id from createTracker is stamped on each later hit, so a hit sent
 * before it carries an empty id.
 */
#include "platform/desktop/DesktopAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/desktop/DesktopFiles.h"
#include "platform/desktop/DesktopHost.h"

namespace desktop {

using engine::NativeValue;

namespace {
nlohmann::json toJson(const NativeValue& v) {
  switch (v.kind()) {
    case NativeValue::Kind::Boolean:
      return v.asBool();
    case NativeValue::Kind::Int:
      return v.asInt();
    case NativeValue::Kind::Real:
      return v.asReal();
    case NativeValue::Kind::Text:
      return v.asText();
    default:
      return nullptr;
  }
}
}  // namespace

std::optional<NativeValue> DesktopAnalytics::call(const std::string& name, const engine::NativeArgs& args) {
  if (name == "Analytics.createTracker") {
    trackerId_ = args.empty() ? std::string() : args[0].asText();
    return NativeValue(true);
  }
  if (name == "Analytics.sendEvent") {
    write("event", args, {"category", "action", "label", "value", "screenName"});
  } else if (name == "Analytics.sendCustomDimension") {
    write("dimension", args, {"screenName", "dimension", "dimensionValue"});
  } else if (name == "Analytics.sendCustomMetric") {
    write("metric", args, {"screenName", "metric", "metricValue"});
  } else if (name == "Analytics.sendCustomDimensionMetric") {
    write("dimensionMetric", args, {"screenName", "dimension", "dimensionValue", "metric", "metricValue"});
  } else {
    return std::nullopt;
  }
  return NativeValue();
}

void DesktopAnalytics::write(const std::string& hit, const engine::NativeArgs& args,
                             std::initializer_list<const char*> fields) {
  // The ordered object keeps keys in the order they are set, so hit and tracker lead each line.
  nlohmann::ordered_json line;
  line["hit"] = hit;
  line["tracker"] = trackerId_;
  std::size_t i = 0;
  // A missing trailing argument becomes null, so every line of one hit kind has the same keys.
  for (const char* field : fields) line[field] = i < args.size() ? toJson(args[i++]) : nullptr;
  DesktopFiles::appendLine(host_->analyticsFile(), line.dump());
}

}  // namespace desktop
