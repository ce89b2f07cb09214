#!/usr/bin/env bash
# Ends the game at random moments, with SIGTERM (its clean exit) or SIGKILL, while a script plays it
# (tools/autoplay: the start-up, the welcome scene, the menu's screens, battles with kills and forts won,
# the background), and fails on any sanitizer report, a run that does not end as it should, a start-up
# or an exit that stalls, a saved record left unreadable, or a saved record that lost what was earned:
#   SIGTERM: the record holds every coin and fort the ledger last showed earned (the exit saves);
#   SIGKILL: the record is the last one the game saved (nothing can save at a kill -9);
#   either: the background saved what was held at the moment the app went there.
# Some runs start from the record the run before left, some from a large record (many unused keys,
# still read) and some from one past the size limit (refused and kept aside, a first run).
#
#   scripts/terminate-at-random.sh [-s TERM|KILL] [-j JOBS] [runs] [game binary] [longest life in ms]
# Defaults: SIGTERM, 4 jobs (or $PARALLEL), 500 runs of build/asan/tools/autoplay/quorrin-autoplay, each
# ended within 30000 ms, on the X display in DISPLAY (e.g. Xvfb) or else SDL's dummy video driver, and
# the dummy audio driver. A plain game binary (no ledger) gets every check but the ones on what was earned.
# Leak checks are off here: the GL and D-Bus libraries leave reports of their own at exit; the test suite
# checks our leaks.
set -uo pipefail

signal=TERM
parallel=${PARALLEL:-4}
while getopts "s:j:" opt; do
  case $opt in
    s) signal=$OPTARG ;;
    j) parallel=$OPTARG ;;
    *) echo "usage: $0 [-s TERM|KILL] [-j JOBS] [runs] [game] [longest ms]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case $signal in TERM | KILL) ;; *) echo "terminate-at-random: -s TERM or KILL, not $signal" >&2; exit 2 ;; esac
runs=${1:-500}
game=${2:-build/asan/tools/autoplay/quorrin-autoplay}
longest=${3:-30000}
work=$(mktemp -d /tmp/quorrin-terminate-XXXXXX)
trap 'rm -rf "$work"' EXIT
[ -x "$game" ] || { echo "terminate-at-random: no game at $game" >&2; exit 2; }

# The large record: a real one with 50,000 unused keys (under the size limit); the oversize one: past it.
python3 - "$work" <<'PY'
import json, sys
record = {"savedCoins": 5000, "savedAbilityPower": 3,
          "savedLevels": [{"battles": 2, "locked": False}, {"battles": 0, "locked": True}],
          "hero": {"level": 2, "battlesWon": 0, "nextLevelBattles": 2, "points": 0,
                   "strength": 1, "armor": 1, "intellect": 1, "tactics": 1},
          "heroAbilities": [], "units": [1, 0, 0, 0],
          "savedEffects": True, "savedMusic": True, "savedAds": True, "savedFacebookPageLiked": False}
large = dict(record)
large.update({"unused%d" % i: i for i in range(50000)})
json.dump(large, open(sys.argv[1] + "/large.json", "w"))
oversize = dict(record, padding="x" * (1024 * 1024 + 1))
json.dump(oversize, open(sys.argv[1] + "/oversize.json", "w"))
PY

# The verdict on one run's record and ledger: "ok" or what went wrong.
check() {
  python3 - "$@" <<'PY'
import json, os, sys
signal, rc, folder, ledger = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
def holding(path):
    try:
        r = json.load(open(path))
    except Exception:
        return None
    levels = r.get("savedLevels") or [{}]
    return (r.get("savedCoins"), levels[0].get("battles"))
lines = []
if os.path.exists(ledger):
    for line in open(ledger):
        parts = line.split()
        if len(parts) >= 2: lines.append(parts)
for parts in lines:
    if parts[1] == "background" and parts[-1] != "ok":
        print("lost at background"); sys.exit()
record = os.path.join(folder, "Quorrin.json")
if not any(p[1] == "saved" for p in lines):
    print("ok"); sys.exit()
now = holding(record)
if now is None:
    print("no record"); sys.exit()
if signal == "TERM" and rc == 0:
    earned = [p for p in lines if p[1] == "earned"]
    if earned:
        coins, forts = int(earned[-1][2]), int(earned[-1][3])
        if now[0] < coins or now[1] < forts:
            print("lost at exit: %s %s earned, %s %s saved" % (coins, forts, now[0], now[1])); sys.exit()
else:
    saved = [p for p in lines if p[1] == "saved"][-1]
    last = (int(saved[2]), int(saved[3]))
    # A save after the player's last look keeps the one it replaced as the backup.
    if now != last and holding(os.path.join(folder, "Quorrin.bak")) != last:
        print("lost: %s %s saved last, %s %s on disk" % (last + now)); sys.exit()
print("ok")
PY
}

one() {
  local n=$1 dir="$work/run$1"
  mkdir -p "$dir/data/quorrin" "$dir/config" "$dir/state"
  local start=plain
  case $((n % 10)) in
    3) cp "$work/large.json" "$dir/data/quorrin/Quorrin.json"; start=large ;;
    7) cp "$work/oversize.json" "$dir/data/quorrin/Quorrin.json"; start=oversize ;;
    1 | 5 | 9)
      # As a player's next launch would: the record the run before left (if it has ended).
      if [ -f "$work/run$((n - 1))/done" ]; then cp -r "$work/run$((n - 1))/data/." "$dir/data/" 2>/dev/null; start=previous; fi ;;
  esac
  local delay=$(( (RANDOM * 32768 + RANDOM) % longest ))
  local video=dummy
  [ -n "${DISPLAY:-}" ] && video=x11
  SDL_VIDEODRIVER=$video SDL_AUDIODRIVER=dummy \
    XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
    QUORRIN_LEDGER="$dir/ledger" QUORRIN_AUTOPLAY_SEED="$n" \
    ASAN_OPTIONS="detect_leaks=0:log_path=$dir/asan" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$dir/ubsan" \
    "$game" --size 1280x720 >"$dir/out" 2>&1 &
  local pid=$!
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -"$signal" "$pid" 2>/dev/null
  # SIGTERM is the game's clean exit: it must be obeyed within 20 s, whatever the game was doing.
  local stalled=0 i
  for i in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then stalled=1; kill -KILL "$pid" 2>/dev/null; fi
  wait "$pid"
  local rc=$?
  local at=start-up
  if [ -f "$dir/ledger" ]; then
    case $(awk '$2 == "state" { s = $3 } END { print s }' "$dir/ledger") in 1) at=menu ;; 2) at=battle ;; esac
    # Within a second of a change of state or screen.
    awk -v t="$delay" '($2 == "state" || $2 == "screen") && t - $1 >= 0 && t - $1 < 1000 { c = 1 } END { exit !c }' \
      "$dir/ledger" && at="$at-change"
    # Ended in the background: its last word is that it went there.
    [ "$(awk '$2 == "background" || $2 == "foreground" { w = $2 } END { print w }' "$dir/ledger")" = background ] &&
      at="$at-background"
  fi
  local verdict=ok
  if ls "$dir"/asan.* "$dir"/ubsan.* >/dev/null 2>&1; then verdict="sanitizer report"
  elif [ "$stalled" -eq 1 ]; then verdict="stalled"
  elif [ "$signal" = TERM ] && [ "$rc" -ne 0 ] && [ "$rc" -ne 143 ]; then verdict="exit status $rc"
  elif [ "$signal" = KILL ] && [ "$rc" -ne 137 ]; then verdict="exit status $rc"
  elif [ "$signal" = KILL ] && [ "$delay" -gt 15000 ] && ! grep -q " state 1" "$dir/ledger" 2>/dev/null; then
    verdict="start stalled"
  elif grep -qE "free\(\)|double free|corrupted|Segmentation|Aborted" "$dir/out"; then verdict="crash text"
  elif [ -f "$dir/data/quorrin/Quorrin.json" ] &&
       ! python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$dir/data/quorrin/Quorrin.json" 2>/dev/null; then
    verdict="unreadable record"
  elif [ "$start" = oversize ] && [ "$rc" -eq 0 ] && ! ls "$dir"/data/quorrin/Quorrin.corrupt-* >/dev/null 2>&1 &&
       grep -q " state" "$dir/ledger" 2>/dev/null; then
    verdict="oversize record not kept aside"
  else
    verdict=$(check "$signal" "$rc" "$dir/data/quorrin" "$dir/ledger")
  fi
  touch "$dir/done"
  echo "$n $delay $rc $at $start ${verdict// /_}"
  if [ "$verdict" != ok ]; then mkdir -p "$work/../quorrin-terminate-failures"; cp -r "$dir" "$work/../quorrin-terminate-failures/run$n-$$"; fi
}

export -f one check
export work game longest signal
# The shell's own notices of killed jobs go aside.
seq 0 $((runs - 1)) | xargs -P "$parallel" -I{} bash -c 'one {}' >"$work/results" 2>"$work/notices"
sort -n "$work/results" | awk '$6 != "ok"' | head -20
bad=$(awk '$6 != "ok"' "$work/results" | wc -l)
clean=$(awk '$3 == 0' "$work/results" | wc -l)
echo "terminate-at-random: SIG$signal, $runs runs, $bad failed, $clean ended through the game's own shutdown"
echo "  where:  $(awk '{ print $4 }' "$work/results" | sort | uniq -c | awk '{ printf "%s %s, ", $2, $1 }')"
echo "  starts: $(awk '{ print $5 }' "$work/results" | sort | uniq -c | awk '{ printf "%s %s, ", $2, $1 }')"
echo "  kinds:  stalled $(grep -c 'stall' "$work/results"), sanitizer $(grep -c 'sanitizer' "$work/results"), lost $(grep -c 'lost' "$work/results")"
[ "$bad" -eq 0 ]
