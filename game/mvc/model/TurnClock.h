#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/core/Timer.h"

namespace quorrin {

// The battle's five turn timers. Each is a repeating runtime timer whose handler resets it, so that
// each start gives one firing. A pause stops the four turn timers and resumes exactly those that ran;
// the next-battle timer runs through a pause.
class TurnClock {
public:
  struct Handlers {
    std::function<void()> nextTurn, forward, autoForward, levelUp, nextBattle;
  };

  TurnClock();
  ~TurnClock();

  // The handlers each timer runs when it fires.
  void listen(Handlers handlers);
  // Stores in timersState which of the four turn timers run, and stops them.
  void stopTurnTimers();
  // Starts again, each with its full delay, those stored as running.
  void resumeTurnTimers();
  // Resets all five and drops their handlers: one still running fires into nothing.
  void silence();

  std::unique_ptr<engine::Timer> nextTurnTimer;
  std::unique_ptr<engine::Timer> forwardTimer;
  std::unique_ptr<engine::Timer> autoForwardTimer;
  std::unique_ptr<engine::Timer> levelUpTimer;
  std::unique_ptr<engine::Timer> nextBattleTimer;
  std::array<bool, 4> timersState{};  // next-turn, level-up, forward, auto-forward

private:
  std::array<engine::Timer*, 4> turnTimers() const;
};

}  // namespace quorrin
