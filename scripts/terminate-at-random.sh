#!/usr/bin/env bash
# Ends the game with SIGTERM at random moments (loading, the welcome scene, the menu) and fails on any
# sanitizer report, a run that does not end cleanly, or a saved record left unreadable.
#   scripts/terminate-at-random.sh [runs] [quorrin binary] [longest life in ms]
# Defaults: 500 runs of build/asan/app/quorrin, each killed within 6000 ms, four at a time (PARALLEL), on
# the X display in DISPLAY (e.g. Xvfb) or else SDL's dummy video driver, and the dummy audio driver.
# Leak checks are off here: the GL and D-Bus libraries leave reports of their own at exit; the test
# suite checks our leaks.
set -uo pipefail

runs=${1:-500}
game=${2:-build/asan/app/quorrin}
longest=${3:-6000}
parallel=${PARALLEL:-4}
work=$(mktemp -d /tmp/quorrin-terminate-XXXXXX)
trap 'rm -rf "$work"' EXIT
[ -x "$game" ] || { echo "terminate-at-random: no game at $game" >&2; exit 2; }

one() {
  local n=$1 dir="$work/run$1"
  mkdir -p "$dir/data" "$dir/config" "$dir/state"
  # Every other run starts from the record the run before it left, as a player's next launch would.
  if [ $((n % 2)) -eq 1 ] && [ -d "$work/run$((n - 1))/data" ]; then cp -r "$work/run$((n - 1))/data/." "$dir/data/" 2>/dev/null; fi
  local delay=$(( (RANDOM * 32768 + RANDOM) % longest ))
  local video=dummy
  [ -n "${DISPLAY:-}" ] && video=x11
  SDL_VIDEODRIVER=$video SDL_AUDIODRIVER=dummy \
    XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" \
    XDG_STATE_HOME="$dir/state" ASAN_OPTIONS="detect_leaks=0:log_path=$dir/asan" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$dir/ubsan" \
    "$game" --size 1280x720 >"$dir/out" 2>&1 &
  local pid=$!
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  local rc=$?
  local verdict=ok
  if ls "$dir"/asan.* "$dir"/ubsan.* >/dev/null 2>&1; then verdict="sanitizer report"
  elif [ "$rc" -ne 0 ] && [ "$rc" -ne 143 ]; then verdict="exit status $rc"
  elif grep -qE "free\(\)|double free|corrupted|Segmentation|Aborted" "$dir/out"; then verdict="crash text"
  elif [ -f "$dir/data/quorrin/Quorrin.json" ] &&
       ! python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$dir/data/quorrin/Quorrin.json" 2>/dev/null; then
    verdict="unreadable record"
  fi
  echo "$n $delay $rc $verdict"
  if [ "$verdict" != ok ]; then mkdir -p "$work/../quorrin-terminate-failures"; cp -r "$dir" "$work/../quorrin-terminate-failures/run$n-$$"; fi
}

export -f one
export work game longest
seq 0 $((runs - 1)) | xargs -P "$parallel" -I{} bash -c 'one {}' >"$work/results"
sort -n "$work/results" | awk '$4 != "ok"' | head -20
bad=$(awk '$4 != "ok"' "$work/results" | wc -l)
clean=$(awk '$3 == 0' "$work/results" | wc -l)
echo "terminate-at-random: $runs runs, $bad failed, $clean ended through the game's own shutdown"
[ "$bad" -eq 0 ]
