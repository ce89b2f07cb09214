/*
 * Runs a video as a chain of one-second timers: each tick redraws the panel and sets the next,
 * until the count reaches zero and the reward is posted, or the player leaves and nothing is paid.
 * Availability is withdrawn while a video plays and read afresh from the network once it ends. The
 * panel and timer callbacks hold weak pointers, so a pending tick does not keep the object alive.
 */
#include "platform/desktop/DesktopRewardedVideo.h"

#include <cmath>

#include "platform/desktop/DesktopHost.h"

namespace desktop {

DesktopRewardedVideo::DesktopRewardedVideo(std::shared_ptr<DesktopHost> host) : host_(std::move(host)) {}

std::shared_ptr<DesktopRewardedVideo> DesktopRewardedVideo::self() {
  return std::static_pointer_cast<DesktopRewardedVideo>(shared_from_this());
}

void DesktopRewardedVideo::initRewardedVideo(const std::string& appKey, const std::string& userId) {
  appKey_ = appKey;
  userId_ = userId;
  initialized_ = true;
  postInitSuccess();
  // Every initialisation reports where it stands, changed or not.
  available_ = host_->networkAvailable() && !playing_;
  postAvailabilityChanged(available_);
}

void DesktopRewardedVideo::setAvailable(bool available) {
  if (available == available_) return;
  available_ = available;
  postAvailabilityChanged(available);
}

void DesktopRewardedVideo::networkChanged() {
  if (initialized_ && !playing_) setAvailable(host_->networkAvailable());
}

void DesktopRewardedVideo::showRewardedVideo(const std::string&) {
  if (!initialized_ || !available_ || playing_) return;
  playing_ = true;
  setAvailable(false);
  ++video_;
  // Part seconds round up and the count is at least one: 2.5 gives 3, and 0 gives 1.
  secondsLeft_ = std::max(1, static_cast<int>(std::ceil(host_->options().videoSeconds)));
  host_->deactivateApp();
  showCountdown();
}

void DesktopRewardedVideo::showCountdown() {
  std::weak_ptr<DesktopRewardedVideo> weak = self();
  host_->overlay().showCountdown(PANEL_ID, "REWARDED VIDEO", secondsLeft_, [weak] {
    if (auto video = weak.lock()) video->leave();
  });
  host_->after(1000, [weak, serial = video_] {
    if (auto video = weak.lock()) video->countDown(serial);
  });
}

void DesktopRewardedVideo::countDown(unsigned video) {
  // Leaving a video does not cancel its pending timer. If another video has started by then,
  // playing_ is true again and only the serial tells the old tick apart.
  if (!playing_ || video != video_) return;
  if (--secondsLeft_ > 0) {
    showCountdown();
    return;
  }
  host_->overlay().remove(PANEL_ID);
  playing_ = false;
  host_->activateApp();
  postRewarded();
  setAvailable(host_->networkAvailable());
}

void DesktopRewardedVideo::leave() {
  if (!playing_) return;
  host_->overlay().remove(PANEL_ID);
  playing_ = false;
  host_->activateApp();
  setAvailable(host_->networkAvailable());
}

}  // namespace desktop
