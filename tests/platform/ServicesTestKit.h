#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/native/ExtensionContext.h"
#include "engine/native/ReachabilityMonitor.h"
#include "engine/native/RewardedVideoNetwork.h"
#include "game/settings/ServicesSettings.h"
#include "tests/TempFolder.h"

namespace servicestest {

struct RecordedCall {
  std::string name;
  engine::NativeArgs args;
  std::string kinds() const;  // e.g. "text,int"; "" for no argument
};

// A native side that records every call and answers from a table of results.
class RecordingExtension : public engine::NativeExtension {
public:
  explicit RecordingExtension(engine::StatusPoster poster) : poster(std::move(poster)) {}
  engine::NativeValue call(const std::string& name, const engine::NativeArgs& args) override;

  engine::StatusPoster poster;
  std::vector<RecordedCall> calls;
  std::map<std::string, engine::NativeValue> results;
  // Answers that change from call to call: the front is used and dropped; when empty, `results`.
  std::map<std::string, std::vector<engine::NativeValue>> resultQueue;
  std::function<void(const RecordedCall&)> onCall;

  std::vector<std::string> names() const;
  std::vector<RecordedCall> callsNamed(const std::string& name) const;
  int count(const std::string& name) const;
  void clear() { calls.clear(); }
};

class ScriptedMonitor : public engine::ReachabilityMonitor {
public:
  explicit ScriptedMonitor(bool available) : available_(available) {}
  void start() override { started = true; }
  void stop() override { started = false; }
  bool available() const override { return available_; }
  // Changes the state and posts the status, as a poll would.
  void set(bool available);
  // Changes the state without a status, as between two polls.
  void setQuietly(bool available) { available_ = available; }
  bool started = false;
  std::string host;

private:
  bool available_;
};

class ScriptedVideoNetwork : public engine::RewardedVideoNetwork {
public:
  void initRewardedVideo(const std::string& appKey, const std::string& userId) override;
  void showRewardedVideo(const std::string& placementName) override;
  void initSucceeds() { postInitSuccess(); }
  void availability(bool available) { postAvailabilityChanged(available); }
  // Any text, as a network might send it.
  void availabilityText(const std::string& text);
  void reward() { postRewarded(); }

  std::vector<std::pair<std::string, std::string>> inits;  // app key, user id
  int shows = 0;
};

// A manual-clock runtime with the recording native side, the scripted monitor and video
// network registered, a temporary save folder, and every static of the services put back
// afterwards.
class ServicesTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs one frame, which delivers the queued native events.
  void frame() { runtime.advanceFrames(1); }
  void initFacade(bool ads = true);
  void postStatus(const std::string& code, const std::string& level);

  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  engine::Runtime runtime{clock};
  testkit::TempFolder dataDir{"quorrin-services"};
  quorrin::ServicesSettings settings;
  RecordingExtension* native = nullptr;
  bool createExtension = true;
  std::shared_ptr<ScriptedMonitor> monitor;
  bool monitorStartsAvailable = true;
  std::vector<std::string> traces;
  std::vector<std::string> signIns;  // "success" / "fail", in order
};

std::string adLevel(const std::string& uid, const std::string& size);

}  // namespace servicestest
