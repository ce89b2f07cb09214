#include "game/generic/ShowQueue.h"

#include <vector>

#include "engine/core/Assert.h"
#include "game/generic/Particle.h"
#include "game/generic/Pool.h"
#include "game/mvc/model/GameModel.h"
#include "game/soundlite/MSFX.h"

namespace quorrin {

namespace {

// What the battle's scene lends its model; empty outside a battle.
const BattleStage* stage() { return GameModel::instance ? &GameModel::instance->stage : nullptr; }

}  // namespace

struct ShowQueue::State {
  std::vector<Call> calls;
  int holds = 0;
  bool playing = false;
};

ShowQueue::State& ShowQueue::state() {
  // Reserved at the first hold, the battle's first step, not in the middle of a frame.
  static State s = [] {
    State made;
    made.calls.reserve(CAPACITY);
    return made;
  }();
  return s;
}

void ShowQueue::hold() { ++state().holds; }

void ShowQueue::release(bool playWaiting) {
  State& s = state();
  if (--s.holds > 0 || s.playing) return;
  if (!playWaiting) {
    s.calls.clear();
    return;
  }
  // By index and by copy: a call that holds again adds to the end and is played in turn here.
  s.playing = true;
  try {
    for (std::size_t i = 0; i < s.calls.size(); ++i) {
      const Call call = s.calls[i];
      call.run(call.bytes);
    }
  } catch (...) {
    s.playing = false;
    s.calls.clear();
    throw;
  }
  s.playing = false;
  s.calls.clear();
}

ShowQueue::Call& ShowQueue::push() { return state().calls.emplace_back(); }

bool ShowQueue::holding() { return state().holds > 0; }

std::size_t ShowQueue::waiting() { return state().calls.size(); }

void ShowQueue::particle(const char* kind, double x, double y) {
  play([kind, x, y] {
    auto* pool = Pool::instance;
    QUORRIN_ASSERT(pool, "what the battle shows plays while its pool lives");
    if (!pool) return;
    if (auto* particle = pool->takeParticle(kind)) particle->init(x, y);
  });
}

void ShowQueue::sound(const Effects::Sound& effect) {
  const Effects::Sound* named = &effect;
  play([named] { MSFX::play(*named); });
}

void ShowQueue::shakeCamera(int amount, double seconds) {
  play([amount, seconds] {
    if (auto* s = stage(); s && s->shakeCamera) s->shakeCamera(amount, seconds);
  });
}

void ShowQueue::unfollowCamera() {
  play([] {
    if (auto* s = stage(); s && s->unfollowCamera) s->unfollowCamera();
  });
}

void ShowQueue::update(Model& model) {
  Model* m = &model;
  play([m] { m->updateView(); });
}

}  // namespace quorrin
