#!/bin/sh
# Pictures of the menu screens (welcome, hero, its attribute window, area, unlock window, quit) drawn by
# the real SDL window under Xvfb at 1280x720 and 1920x1080, written to the folder given (default
# build/screens). QUORRIN_SCREEN_SIZES=all adds 720x480 and 800x480.
#   tools/screens/menu-screens.sh [folder] [build folder]
set -eu
out=${1:-build/screens}
build=${2:-build/asan}
mkdir -p "$out"
# The X server libraries keep a few allocations to the end; they are not ours.
QUORRIN_SCREENS=$(cd "$out" && pwd) SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$build/tests/e2e_tests" --gtest_filter='MenuScreens.*:MoreScreensPictures.*'
echo "pictures in $out"
