#!/usr/bin/env bash
# Boots the game headless to the menu N times (default 300), each in its own process, with the
# sounds decoded for SDL_mixer's dummy device, under the tsan build; counts failed runs and
# ThreadSanitizer reports. Usage: scripts/tsan-startups.sh [N] [build dir]
set -u
runs=${1:-300}
build=${2:-build/tsan}
log=$(mktemp -d)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUORRIN_HEADLESS=1
export TSAN_OPTIONS="second_deadlock_stack=1 suppressions=$(pwd)/tests/tsan.supp"
failed=0
reports=0
for ((i = 1; i <= runs; i++)); do
  if ! "$build/tests/e2e_tests" --gtest_filter='StartUp.ReachesTheMenuWithTheMixersSounds' >"$log/run.txt" 2>&1 ||
    ! grep -q '\[  PASSED  \] 1 test' "$log/run.txt"; then
    failed=$((failed + 1))
    cp "$log/run.txt" "$log/failed-$i.txt"
  fi
  found=$(grep -c 'WARNING: ThreadSanitizer' "$log/run.txt")
  if [ "$found" -gt 0 ]; then
    reports=$((reports + found))
    cp "$log/run.txt" "$log/report-$i.txt"
  fi
done
echo "start-ups: $runs, failed: $failed, ThreadSanitizer reports: $reports (kept in $log)"
[ "$failed" -eq 0 ] && [ "$reports" -eq 0 ]
