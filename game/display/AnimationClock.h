#pragma once

namespace engine {
class Juggler;
}

namespace quorrin {

// The display framework's main juggler (the animation clock), or null when no framework runs, as
// when a battle object is torn down after the engine.
engine::Juggler* juggler();

}  // namespace quorrin
