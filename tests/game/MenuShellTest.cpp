#include <gtest/gtest.h>

#include "tests/game/MenuHarness.h"

using namespace quorrin;
using menutest::MenuHarness;

TEST(MenuShell, Smoke) {
  MenuHarness h;
  ASSERT_TRUE(h.bootToWelcome());
  std::printf("welcome at frame %llu\n", (unsigned long long)h.engine->runtime().frameCount());
  ASSERT_TRUE(h.bootToHero());
  std::printf("hero at frame %llu\n", (unsigned long long)h.engine->runtime().frameCount());
}
