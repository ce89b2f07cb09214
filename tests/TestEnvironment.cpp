// Linked into every test program. Tests never read or write the player's own files, so the XDG
// folders point into the build tree before anything runs. Under CTest (which sets QUORRIN_CTEST)
// the tests are headless too; run by hand, a test program keeps the caller's display.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("XDG_DATA_HOME", QUORRIN_TEST_HOME "/data", 1);
    setenv("XDG_CONFIG_HOME", QUORRIN_TEST_HOME "/config", 1);
    setenv("XDG_STATE_HOME", QUORRIN_TEST_HOME "/state", 1);
    if (std::getenv("QUORRIN_CTEST")) {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
  }
};

const TestEnvironment environment;

}  // namespace
