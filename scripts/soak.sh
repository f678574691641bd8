#!/usr/bin/env bash
# The soak: long headless autoplay runs that buy upgrades, and must end cleanly with memory that stays flat.
#
#   scripts/soak.sh [--asan-frames N] [--release-frames N] [--only asan|release]
#
# 1. build/asan/burrow (AddressSanitizer + UBSan), 400,000 frames: any sanitizer report or leak fails it, and
#    so does resident memory at the end of the run more than 10 % above its value half way (the sanitizer's
#    quarantine of freed memory fills during the first levels).
# 2. build/release/burrow, 2,000,000 frames: resident memory must stay within 10 % of its value after the
#    first level. Each time a level is left the game hands freed memory back and logs "Left LevelN: X KB
#    resident", the same moment of every level; those figures are compared.
# Each run prints levels finished, upgrades bought and memory figures; the logs stay in build/soak/.
# (make soak builds both programs first.)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
asan_frames=400000
release_frames=2000000
only=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --asan-frames) asan_frames=$2; shift 2 ;;
    --release-frames) release_frames=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "soak.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
out="$root/build/soak"
mkdir -p "$out"

# Runs one soak; sets status, levels and the memory figures (KB, from the "Left ..." lines): first_kb after the
# first level, half_kb half way through, peak_kb the most after the first level, last_kb the last.
soak() {
  local name=$1 binary=$2 frames=$3
  local log="$out/$name.log" data="$out/$name-data" samples="$out/$name-rss.txt"
  rm -rf "$data"
  echo "== $name: $frames frames of $binary"
  local start=$SECONDS
  status=0
  "$binary" --headless --autoplay-buy --seed 1 --frames "$frames" --data-dir "$data" > "$log" 2>&1 || status=$?
  grep -o 'Left Level[0-9]*: [0-9]* KB resident' "$log" | awk '{print NR, $3, $2}' | tr -d ':' > "$samples" || true
  levels=$(grep -c 'level_finish' "$log" || true)
  wins=$(grep -c 'level_finish.*result=Win' "$log" || true)
  bought=$(grep -c 'Autopilot: buying Speed' "$log" || true)
  speed=$(grep -o '"SpeedMultiplierLevel": [0-9-]*' "$data/prefs.json" 2>/dev/null | grep -o '[0-9-]*$' || echo 0)
  local left
  left=$(wc -l < "$samples")
  first_kb=$(awk 'NR == 1 {print $2}' "$samples")
  half_kb=$(awk -v h=$(( (left + 1) / 2 )) 'NR == h {print $2}' "$samples")
  peak_kb=$(awk 'NR > 1 && $2 > m {m = $2} END {print m + 0}' "$samples")
  last_kb=$(awk 'END {print $2 + 0}' "$samples")
  first_kb=${first_kb:-0} half_kb=${half_kb:-0}
  echo "$name: exit $status after $((SECONDS - start)) s; $levels levels ended ($wins won), $bought upgrades bought (Speed level ${speed:-0} stored)"
  echo "$name: resident after leaving a level: first $first_kb KB, half way $half_kb KB, most after the first" \
       "$peak_kb KB, last $last_kb KB ($left levels left)"
}

failed=0
if [[ "$only" != release ]]; then
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    soak asan "$root/build/asan/burrow" "$asan_frames"
  reports=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$out/asan.log" || true)
  echo "asan: $reports sanitizer reports"
  if [[ "$status" -ne 0 || "$reports" -ne 0 || "$levels" -lt 100 || "$last_kb" -gt $((half_kb + half_kb / 10)) ]]; then
    echo "asan: FAILED (exit $status, $reports reports, $levels levels, last $last_kb KB; needs 0, 0, 100 or more," \
         "and at most 10 % above the $half_kb KB half way)"
    failed=1
  fi
fi
if [[ "$only" != asan ]]; then
  soak release "$root/build/release/burrow" "$release_frames"
  if [[ "$status" -ne 0 || "$first_kb" -eq 0 || "$peak_kb" -gt $((first_kb + first_kb / 10)) ]]; then
    echo "release: FAILED (exit $status; resident memory must stay within 10 % of the $first_kb KB after the first level)"
    failed=1
  else
    echo "release: resident memory stayed within 10 % of its value after the first level"
  fi
fi
exit "$failed"
