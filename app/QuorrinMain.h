#pragma once

#include <functional>
#include <memory>

namespace engine {
class Platform;
struct EngineConfig;
}  // namespace engine

namespace quorrin {

// Makes the platform the engine runs on, for a tool that drives the game; null keeps the engine's own.
using PlatformMaker = std::function<std::unique_ptr<engine::Platform>(const engine::EngineConfig&)>;

// The program: its arguments, the log, the engine, the audio device, the desktop's services and the
// game, run until the game ends, then everything shut down in order. Gives the exit status.
int runQuorrin(int argc, char** argv, const PlatformMaker& platformFor = {});

}  // namespace quorrin
