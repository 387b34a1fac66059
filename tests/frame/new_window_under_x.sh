#!/usr/bin/env bash
# A new child window as a real X server with a window manager shows it: at start the formula
# window stands over the frame; a new dial (Ctrl+N in the frame) brings the frame in front of it,
# so that the new window is seen; Ctrl+W shows the formula window again, and the viewer that its
# Eph button opens in the frame brings the frame in front once more. Usage: new_window_under_x.sh ZEVA_PROGRAM
set -u
program=$(realpath "$1")
under_x=$(dirname "$(realpath "$0")")/../support/with_x_server.sh
command -v xdotool >/dev/null && command -v xprop >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/zeva"
: > "$work/transit.mxf"
cd "$work"
export XDG_CONFIG_HOME="$work/config"

for size in 1024x768 1600x1000; do
  "$under_x" --wm "$size" bash -c '
    set -u
    program=$1 work=$2 size=$3
    fail() { echo "$size: $*" >> "$work/failures.txt"; }
    waitfor() { for i in $(seq 50); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
    shown() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
    # The one of the frame and the formula window that the window manager stacks higher.
    top() {
      t=""
      for w in $(xprop -root _NET_CLIENT_LIST_STACKING | grep -o "0x[0-9a-f]*"); do
        [ $((w)) = "$frame" ] && t=frame
        [ $((w)) = "$(xdotool search --onlyvisible --name "^Witte.s Formulae" | head -1)" ] && t=witte
      done
      echo "$t"
    }
    "$program" --data-dir "$work/zeva" >/dev/null 2>&1 &
    pid=$!
    waitfor shown "^ZEVA  \(ZEVA\)$" || fail "the frame did not show"
    waitfor shown "^Witte.s Formulae" || fail "the formula window did not show"
    sleep 1
    frame=$(xdotool search --name "^ZEVA  \(ZEVA\)$" | head -1)
    [ "$(top)" = witte ] || fail "at start the formula window is not in front"
    xdotool key --clearmodifiers ctrl+n; sleep 1
    [ "$(top)" = frame ] || fail "a new dial stays behind the formula window"
    xdotool key --clearmodifiers ctrl+w; sleep 1
    [ "$(top)" = witte ] || fail "Ctrl+W did not bring the formula window in front"
    # The formula window is active now: the Eph button of its speed bar (the sixth, after
    # Open, Cut, Copy, Paste and kw) opens the ephemeris viewer in the frame, which comes in
    # front of it.
    witte=$(xdotool search --onlyvisible --name "^Witte.s Formulae" | head -1)
    xdotool mousemove --window "$witte" 175 37 click 1; sleep 1
    waitfor shown "^ZEVA  \\(ZEVA\\) - \\[Ephemeris\\]" || fail "the Eph button did not open the viewer"
    [ "$(top)" = frame ] || fail "a viewer opened from the formula window stays behind it"
    kill $pid
  ' _ "$program" "$work" "$size"
  [ $? = 77 ] && exit 77
done
if [ -s "$work/failures.txt" ]; then cat "$work/failures.txt"; exit 1; fi
exit 0
