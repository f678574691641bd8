#!/usr/bin/env bash
# The soak: long headless autoplay runs that buy upgrades, and must end cleanly with memory that stays flat.
#
#   scripts/soak.sh [--asan-frames N] [--release-frames N] [--only asan|release]
#
# 1. build/asan/burrow (AddressSanitizer + UBSan), 400,000 frames: any sanitizer report or leak fails it.
# 2. build/release/burrow, 2,000,000 frames: its resident memory must stay within 10 % of what it was when
#    the first level ended.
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

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# Runs one soak; sets first_kb (RSS when the first level ended), peak_kb and last_kb (after that), status.
soak() {
  local name=$1 binary=$2 frames=$3
  local log="$out/$name.log" data="$out/$name-data" samples="$out/$name-rss.txt"
  rm -rf "$data"
  : > "$samples"
  echo "== $name: $frames frames of $binary"
  local start=$SECONDS
  "$binary" --headless --autoplay-buy --seed 1 --frames "$frames" --data-dir "$data" > "$log" 2>&1 &
  local pid=$!
  first_kb=0 peak_kb=0 last_kb=0
  while kill -0 "$pid" 2>/dev/null; do
    local now
    now=$(rss_kb "$pid")
    if [[ "$now" -gt 0 ]]; then
      if [[ "$first_kb" -eq 0 ]] && grep -q 'level_finish' "$log"; then first_kb=$now; fi
      if [[ "$first_kb" -gt 0 ]]; then
        [[ "$now" -gt "$peak_kb" ]] && peak_kb=$now
        last_kb=$now
        echo "$((SECONDS - start)) $now $(grep -c 'level_finish' "$log")" >> "$samples"
      fi
    fi
    sleep 0.2
  done
  status=0
  wait "$pid" || status=$?
  levels=$(grep -c 'level_finish' "$log" || true)
  wins=$(grep -c 'level_finish.*result=Win' "$log" || true)
  bought=$(grep -c 'Autopilot: buying Speed' "$log" || true)
  speed=$(grep -o '"SpeedMultiplierLevel": [0-9-]*' "$data/prefs.json" 2>/dev/null | grep -o '[0-9-]*$' || echo 0)
  echo "$name: exit $status after $((SECONDS - start)) s; $levels levels ended ($wins won), $bought upgrades bought (Speed level ${speed:-0} stored)"
  echo "$name: resident memory at the end of the first level $((first_kb / 1024)) MB, highest after it $((peak_kb / 1024)) MB, last $((last_kb / 1024)) MB"
}

failed=0
if [[ "$only" != release ]]; then
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    soak asan "$root/build/asan/burrow" "$asan_frames"
  reports=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$out/asan.log" || true)
  echo "asan: $reports sanitizer reports"
  if [[ "$status" -ne 0 || "$reports" -ne 0 || "$levels" -lt 100 ]]; then
    echo "asan: FAILED (exit $status, $reports reports, $levels levels; needs 0, 0 and 100 or more)"
    failed=1
  fi
fi
if [[ "$only" != asan ]]; then
  soak release "$root/build/release/burrow" "$release_frames"
  limit_kb=$((first_kb + first_kb / 10))
  if [[ "$status" -ne 0 || "$first_kb" -eq 0 || "$peak_kb" -gt "$limit_kb" ]]; then
    echo "release: FAILED (exit $status; memory must stay within 10 % of $((first_kb / 1024)) MB)"
    failed=1
  else
    echo "release: memory stayed within 10 % of the first level's"
  fi
fi
exit "$failed"
