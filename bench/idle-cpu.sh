#!/usr/bin/env bash
# CPU use of the windowed game under Xvfb with software GL, in percent of one core, averaged over a while in
# each situation: the main menu, an autoplayed run, paused (Esc) and in the background (another window has
# the focus). Usage: bench/idle-cpu.sh [path/to/burrow] [seconds per situation, default 20] [WxH]
set -euo pipefail

binary=${1:-build/release/burrow}
seconds=${2:-20}
size=${3:-540x960}
for tool in Xvfb xdotool xmessage; do
  command -v "$tool" > /dev/null || { echo "idle-cpu: $tool is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $game $other $xvfb 2> /dev/null || true; rm -rf "$work"' EXIT
game=""
other=""
sleep 1
export DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Percent of one core that process $1 used over the next $seconds seconds.
measure() {
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(ticks "$1")
  sleep "$seconds"
  after=$(ticks "$1")
  awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * d / hz / s }'
}

start() {
  "$binary" --window "$size" --data-dir "$work/data-$1" --seed 1 "${@:2}" > "$work/$1.log" 2>&1 &
  game=$!
  sleep 6  # the level loads and the menu shows
}

window_of() { xdotool search --sync --pid "$1" --onlyvisible 2> /dev/null | head -1; }

start menu
echo "menu:       $(measure "$game") %"
kill "$game"; wait "$game" 2> /dev/null || true

start run --autoplay
echo "run:        $(measure "$game") %"
kill "$game"; wait "$game" 2> /dev/null || true

start paused --autoplay
sleep 2
xdotool windowfocus --sync "$(window_of "$game")" key Escape
echo "paused:     $(measure "$game") %"
kill "$game"; wait "$game" 2> /dev/null || true

start background --autoplay
sleep 2
xmessage -geometry +0+0 "another window" &
other=$!
sleep 1
xdotool windowfocus --sync "$(xdotool search --sync --class xmessage | head -1)"
echo "background: $(measure "$game") %"
kill "$game" "$other"; wait "$game" 2> /dev/null || true
