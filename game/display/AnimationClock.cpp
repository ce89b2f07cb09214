/*
 * Asks for the current engine at each call, so no pointer is cached.
 */
#include "game/display/AnimationClock.h"

#include "engine/app/Engine.h"

namespace quorrin {

engine::Juggler* juggler() {
  engine::Engine* e = engine::Engine::current();
  return e ? &e->juggler() : nullptr;
}

}  // namespace quorrin
