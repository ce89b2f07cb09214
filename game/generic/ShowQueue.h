#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "game/generic/Effects.h"

namespace quorrin {

class Model;

// What the battle shows or plays when its rules ask for it: particles, sounds, camera moves, the
// views' updates. Inside the physics step only the rules run; what is asked for while the step is
// held waits here and plays right after it, in the order asked. At any other time it plays at once.
//
// How the battle uses it:
//   ShowQueue::holdDuring([] { GameModel::world->step(); });   // whoever steps the world
//   ShowQueue::particle("dust", x, y);                          // from a contact, a blast, a hit
//   ShowQueue::sound(Effects::bloodSquirt);
//   ShowQueue::update(*unitModel);                              // the model's updateView()
//   ShowQueue::play([this] { showPicture(true); });             // anything else that is only shown
//
// A call is a callable of at most CALL_BYTES that copies as plain bytes (pointers and numbers): a
// shared_ptr or a string would have to be kept alive or copied. What it points at must live until the
// step ends, as the battle's pooled views and models do. The queue keeps its room once reserved, so a
// frame allocates nothing; a step that asks for more than CAPACITY grows it once.
class ShowQueue {
public:
  static constexpr std::size_t CAPACITY = 512;
  static constexpr std::size_t CALL_BYTES = 32;

  // Runs `step` with what is shown held, then plays what waits. A step that throws drops it: the
  // objects it names may be gone by the time anyone could play it.
  template <class Step>
  static void holdDuring(Step&& step) {
    hold();
    try {
      step();
    } catch (...) {
      release(false);
      throw;
    }
    release(true);
  }

  template <class Show>
  static void play(const Show& show) {
    static_assert(std::is_trivially_copyable_v<Show> && sizeof(Show) <= CALL_BYTES &&
                      alignof(Show) <= alignof(std::max_align_t),
                  "a shown call holds only pointers and numbers");
    if (!holding()) {
      show();
      return;
    }
    Call& call = push();
    call.run = [](const void* bytes) { (*static_cast<const Show*>(bytes))(); };
    new (call.bytes) Show(show);
  }

  // An emitter of the pool's `kind` (a name that lives as long as the program) started at (x, y) px.
  static void particle(const char* kind, double x, double y);
  // One of the named Effects; a temporary would be gone before it plays.
  static void sound(const Effects::Sound& effect);
  static void sound(Effects::Sound&&) = delete;
  static void shakeCamera(int amount, double seconds);
  static void unfollowCamera();
  static void update(Model& model);

  static bool holding();
  static std::size_t waiting();

private:
  struct Call {
    void (*run)(const void* bytes) = nullptr;
    alignas(std::max_align_t) unsigned char bytes[CALL_BYTES];
  };

  struct State;

  static State& state();
  static void hold();
  static void release(bool playWaiting);
  static Call& push();
};

}  // namespace quorrin
