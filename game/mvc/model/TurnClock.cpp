/*
 * Owns the battle's timers and ties each to one handler. Pausing and resuming share timersState by
 * index and both take their order from turnTimers(), so a stop has to come before the resume that
 * reads it.
 */
#include "game/mvc/model/TurnClock.h"

#include <utility>

namespace quorrin {

// The delays are in milliseconds.
TurnClock::TurnClock()
    : nextTurnTimer(std::make_unique<engine::Timer>(1)),
      forwardTimer(std::make_unique<engine::Timer>(5000)),
      autoForwardTimer(std::make_unique<engine::Timer>(3000)),
      levelUpTimer(std::make_unique<engine::Timer>(2000)),
      nextBattleTimer(std::make_unique<engine::Timer>(1000)) {}

TurnClock::~TurnClock() = default;

void TurnClock::listen(Handlers handlers) {
  auto on = [this](engine::Timer& timer, std::function<void()> handler) {
    timer.addEventListener(
        engine::EventType::TIMER, [handler = std::move(handler)](engine::Event&) { handler(); }, this);
  };
  on(*nextTurnTimer, std::move(handlers.nextTurn));
  on(*forwardTimer, std::move(handlers.forward));
  on(*autoForwardTimer, std::move(handlers.autoForward));
  on(*levelUpTimer, std::move(handlers.levelUp));
  on(*nextBattleTimer, std::move(handlers.nextBattle));
}

std::array<engine::Timer*, 4> TurnClock::turnTimers() const {
  // This order gives each timersState index its meaning, so a change here must be made at that
  // field's comment too.
  return {nextTurnTimer.get(), levelUpTimer.get(), forwardTimer.get(), autoForwardTimer.get()};
}

void TurnClock::stopTurnTimers() {
  auto timers = turnTimers();
  for (std::size_t i = 0; i < timers.size(); ++i) {
    // Read before stop(), which ends the running state; a second stop in a row would therefore
    // store false for all four.
    timersState[i] = timers[i]->running();
    timers[i]->stop();
  }
}

void TurnClock::resumeTurnTimers() {
  auto timers = turnTimers();
  for (std::size_t i = 0; i < timers.size(); ++i) {
    if (timersState[i]) {
      timers[i]->reset();
      timers[i]->start();
    }
  }
}

void TurnClock::silence() {
  for (auto* timer : {nextTurnTimer.get(), forwardTimer.get(), autoForwardTimer.get(), levelUpTimer.get(),
                      nextBattleTimer.get()}) {
    if (!timer) continue;
    timer->reset();
    timer->removeEventListeners();
  }
}

}  // namespace quorrin
