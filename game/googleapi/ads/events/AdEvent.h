#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"

namespace quorrin {

class Ad;

// What the ad manager dispatches for every ad status: the status code as the type, the
// parsed level as data, and the ad it names (or none). Never cancelable.
class AdEvent : public engine::Event {
public:
  static constexpr const char* AD_LOADED = "onAdLoaded";
  static constexpr const char* AD_WILL_PRESENT = "onAdWillPresent";
  static constexpr const char* AD_DID_PRESENT = "onAdDidPresent";
  static constexpr const char* AD_WILL_DISMISS = "onAdWillDismiss";
  static constexpr const char* AD_DID_DISMISS = "onAdDidDismiss";
  static constexpr const char* AD_FAILED_TO_LOAD = "onAdFailedToLoad";
  static constexpr const char* WILL_LEAVE_APPLICATION = "onWillLeaveApplication";
  static constexpr const char* AD_ACTION = "onAdAction";

  AdEvent(std::string type, bool bubbles = false, nlohmann::json data = nullptr,
          std::shared_ptr<Ad> ad = nullptr)
      : engine::Event(std::move(type), bubbles), json_(std::move(data)), ad_(std::move(ad)) {}

  const nlohmann::json& json() const { return json_; }
  const std::shared_ptr<Ad>& ad() const { return ad_; }

  static const AdEvent* from(const engine::Event& event) { return dynamic_cast<const AdEvent*>(&event); }

private:
  nlohmann::json json_;
  std::shared_ptr<Ad> ad_;
};

}  // namespace quorrin
