/*
 * Runs the services against test doubles for the native extension, the reachability monitor and
 * the video network. SetUp registers factories for them, so `native` and `monitor` stay null until
 * service code asks for one. Calls from the game are recorded and answered from tables; events
 * travel the other way, posted by the doubles or by postStatus. TearDown resets the services
 * before it removes the factories.
 */
#include "ServicesTestKit.h"

#include <unistd.h>

#include <atomic>

#include "engine/native/NativeDevice.h"
#include "engine/storage/LocalStorage.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/main/Statics.h"

namespace servicestest {

using engine::NativeValue;

std::string RecordedCall::kinds() const {
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ',';
    out += NativeValue::kindName(args[i].kind());
  }
  return out;
}

// Queued answers come before the fixed one: a queue of 1, 2 over a result of 7 answers 1, 2, 7, 7.
NativeValue RecordingExtension::call(const std::string& name, const engine::NativeArgs& args) {
  calls.push_back({name, args});
  // Runs before the lookup, so the hook can still set the answer to this very call. Its argument
  // refers into `calls` and dangles once the hook clears them or causes another call.
  if (onCall) onCall(calls.back());
  if (auto q = resultQueue.find(name); q != resultQueue.end() && !q->second.empty()) {
    NativeValue v = q->second.front();
    q->second.erase(q->second.begin());
    return v;
  }
  if (auto r = results.find(name); r != results.end()) return r->second;
  return {};
}

std::vector<std::string> RecordingExtension::names() const {
  std::vector<std::string> out;
  for (const auto& c : calls) out.push_back(c.name);
  return out;
}

std::vector<RecordedCall> RecordingExtension::callsNamed(const std::string& name) const {
  std::vector<RecordedCall> out;
  for (const auto& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

int RecordingExtension::count(const std::string& name) const {
  return static_cast<int>(callsNamed(name).size());
}

void ScriptedMonitor::set(bool available) {
  // Setting the current state posts nothing, so set(false) right after setQuietly(false) stays
  // silent.
  if (available == available_) return;
  available_ = available;
  postEvent(std::make_unique<engine::Event>(STATUS));
}

void ScriptedVideoNetwork::initRewardedVideo(const std::string& appKey, const std::string& userId) {
  // Only records; a test reports success itself through initSucceeds().
  inits.emplace_back(appKey, userId);
}

void ScriptedVideoNetwork::showRewardedVideo(const std::string&) { ++shows; }

void ScriptedVideoNetwork::availabilityText(const std::string& text) {
  postEvent(std::make_unique<engine::Event>(AVAILABILITY_CHANGED, false, text));
}

void ServicesTest::SetUp() {
  quorrin::Statics::reset();
  quorrin::GameData::useStorage(std::make_shared<engine::LocalStorage>(dataDir / "save"));

  settings.menuBannerAdUnitId = "menu-unit";
  settings.pauseBannerAdUnitId = "pause-unit";
  settings.interstitialAdUnitId = "transition-unit";
  settings.analyticsTrackingId = "UA-TEST";
  settings.rewardedVideoAppKey = "video-key";
  quorrin::ServicesSettings::setCurrent(settings);

  engine::ExtensionContext::registerExtension(quorrin::GoogleAPI::EXTENSION_ID,
                                              [this](const std::string&, engine::StatusPoster poster) {
                                                std::shared_ptr<RecordingExtension> ext;
                                                // Read when the extension is created, so a test must
                                                // clear the flag before initFacade.
                                                if (!createExtension) return ext;
                                                ext = std::make_shared<RecordingExtension>(std::move(poster));
                                                ext->results["Analytics.createTracker"] = true;
                                                // Not owned: valid only while the receiver of `ext`
                                                // keeps it alive.
                                                native = ext.get();
                                                return ext;
                                              });
  engine::ReachabilityMonitor::registerProvider([this](const std::string& host, double) {
    monitor = std::make_shared<ScriptedMonitor>(monitorStartsAvailable);
    monitor->host = host;
    return monitor;
  });
  engine::RewardedVideoNetwork::registerProvider([] { return std::make_shared<ScriptedVideoNetwork>(); });
  quorrin::Advertising::traceWriter = [this](const std::string& line) { traces.push_back(line); };
}

void ServicesTest::TearDown() {
  quorrin::Statics::reset();
  // The extension and monitor factories capture this fixture, so they must not outlive it.
  engine::RewardedVideoNetwork::unregisterProvider();
  engine::ReachabilityMonitor::unregisterProvider();
  engine::ExtensionContext::unregisterExtension(quorrin::GoogleAPI::EXTENSION_ID);
  engine::NativeDevice::setManufacturer("");
  engine::NativeDevice::setOperatingSystem("");
  monitor.reset();
  native = nullptr;
}

void ServicesTest::initFacade(bool ads) {
  quorrin::GameData::ads = ads;
  quorrin::GoogleServices::init([this] { signIns.push_back("success"); },
                                [this] { signIns.push_back("fail"); });
}

void ServicesTest::postStatus(const std::string& code, const std::string& level) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_NE(native, nullptr);
  native->poster.post(code, level);
}

// Nothing is escaped, so neither text may contain quotes or backslashes.
std::string adLevel(const std::string& uid, const std::string& size) {
  return "{\"uid\":\"" + uid + "\",\"size\":\"" + size + "\"}";
}

}  // namespace servicestest
