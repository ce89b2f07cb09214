#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/native/ExtensionContext.h"
#include "game/googleapi/ads/adapter/AdMobAdapter.h"
#include "game/googleapi/ads/adapter/BackFillAdapter.h"
#include "game/googleapi/ads/core/Advertising.h"

namespace quorrinfuzz {

// An ad manager with two banners and the interstitial on a native side that answers
// nothing; each input is one status: the first byte picks the code, the rest is the level
// (the JSON text the native side would send).
class AdStatusFuzz {
public:
  static constexpr const char* EXTENSION = "quorrin.fuzz.adstatus";

  AdStatusFuzz() {
    engine::ExtensionContext::registerExtension(EXTENSION,
                                                [this](const std::string&, engine::StatusPoster poster) {
                                                  poster_ = std::move(poster);
                                                  return std::make_shared<Silent>();
                                                });
    quorrin::Advertising::traceWriter = [](const std::string&) {};
    quorrin::Advertising::logLevel = 2;
    context_ = engine::ExtensionContext::create(EXTENSION);
    quorrin::Advertising::create(context_);
    quorrin::AdSettings settings;
    settings.add(std::make_shared<quorrin::AdMobAdapter>("unit"));
    settings.add(std::make_shared<quorrin::BackFillAdapter>("https://house.example"), 1, 2);
    quorrin::Advertising::getBanner("MENU_BANNER", "smart_banner", &settings);
    quorrin::Advertising::getBanner("PAUSE_BANNER", "medium_rectangle", &settings)->show("center", 60);
    quorrin::Advertising::getInterstitial("TRANSITION", &settings)->show(3);
  }

  ~AdStatusFuzz() {
    if (quorrin::Advertising* ads = quorrin::Advertising::getInstance()) ads->dispose();
    context_.reset();
    engine::ExtensionContext::unregisterExtension(EXTENSION);
    quorrin::Advertising::traceWriter = nullptr;
    quorrin::Advertising::logLevel = 0;
  }

  int feed(const std::uint8_t* data, std::size_t size) {
    static const char* const codes[] = {"onAdLoaded", "onAdFailedToLoad", "onAdWillDismiss", "onAdDidDismiss",
                                        "LOGGING",    "SIGN_IN_SUCCESS",  "onAdWillPresent", ""};
    const char* code = size ? codes[data[0] % (sizeof codes / sizeof *codes)] : codes[0];
    std::string level =
        size > 1 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    poster_.post(code, level);
    runtime_.advanceFrames(1);
    // Now and then let the timers run: refreshes, time-outs, the reload after a dismissal.
    if (size > 1 && (data[1] & 1)) runtime_.advanceTime(600);
    return 0;
  }

private:
  struct Silent : engine::NativeExtension {
    engine::NativeValue call(const std::string&, const engine::NativeArgs&) override { return {}; }
  };

  engine::Runtime runtime_{std::make_shared<engine::ManualClock>()};
  engine::StatusPoster poster_;
  std::shared_ptr<engine::ExtensionContext> context_;
};

}  // namespace quorrinfuzz
