#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/native/ReachabilityMonitor.h"

namespace desktop {

class DesktopHost;

// Whether the internet is there, for the ads. Without a web host it only follows the
// desktop's network setting and sends nothing anywhere; with one it also asks that host
// (a HEAD request, or a plain connection for https) every poll, on a thread of its own.
class DesktopReachability : public engine::ReachabilityMonitor {
public:
  DesktopReachability(std::shared_ptr<DesktopHost> host, std::string webHost, double pollMs);
  ~DesktopReachability() override;

  void start() override;
  void stop() override;
  bool available() const override;

  // The desktop's network setting changed.
  void networkChanged();

  // One poll of a web host: true when it answers. Blocks for up to a few seconds.
  static bool probe(const std::string& webHost);

private:
  void pollLoop();

  std::shared_ptr<DesktopHost> host_;
  std::string webHost_;
  double pollMs_;
  std::atomic<bool> polled_{false};
  std::atomic<bool> reachable_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace desktop
