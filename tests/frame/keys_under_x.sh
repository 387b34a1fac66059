#!/usr/bin/env bash
# Ctrl+W under a real X server with a window manager: with a dial, a keyword window and an
# ephemeris viewer active in turn, the key brings back the closed formula window, and Qt never
# reports the key as taken twice. Keys are sent through the X server (xdotool), as a user types
# them. Usage: keys_under_x.sh ZEVA_PROGRAM
set -u
program=$(realpath "$1")
under_x=$(dirname "$(realpath "$0")")/../support/with_x_server.sh
command -v xdotool >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/zeva"
: > "$work/transit.mxf"
cd "$work"
export XDG_CONFIG_HOME="$work/config"

"$under_x" --wm 1600x1000 bash -c '
  set -u
  program=$1 work=$2
  fail() { echo "$*" >> "$work/failures.txt"; }
  # Waits until the command succeeds, for at most five seconds.
  waitfor() { for i in $(seq 50); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
  shown() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }

  "$program" --data-dir "$work/zeva" 2> "$work/stderr.txt" &
  pid=$!
  waitfor shown "^ZEVA  \(ZEVA\)$" || fail "the frame did not show"
  waitfor shown "^Witte.s Formulae" || fail "the formula window did not show"
  frame=$(xdotool search --name "^ZEVA  \(ZEVA\)$" | head -1)

  # Closes the formula window through the window manager, then presses Ctrl+W in the frame.
  # The formula window may come back as another X window: it is looked up each time.
  ctrlw() {
    witte=$(xdotool search --onlyvisible --name "^Witte.s Formulae" | head -1)
    xdotool windowactivate --sync "$witte"; sleep 0.3
    [ "$(xdotool getactivewindow)" = "$witte" ] || { fail "$1: the formula window is not active"; return; }
    xdotool key --clearmodifiers alt+F4
    waitfor bash -c "[ -z \"\$(xdotool search --onlyvisible --name \"^Witte.s Formulae\")\" ]" ||
      fail "$1: the formula window did not close"
    xdotool windowactivate --sync "$frame"; sleep 0.3
    xdotool key --clearmodifiers ctrl+w
    waitfor shown "^Witte.s Formulae" || fail "$1: Ctrl+W did not bring back the formula window"
    xdotool windowactivate --sync "$frame"; sleep 0.3
  }

  xdotool windowactivate --sync "$frame"; sleep 0.3
  xdotool key --clearmodifiers ctrl+n; sleep 0.8
  ctrlw "a dial active"
  xdotool key --clearmodifiers ctrl+k; sleep 0.8
  ctrlw "a keyword window active"
  # Ctrl+F4 closes the keyword window, and the dial is active again: its Ephemeris menu opens a
  # viewer after the notice it shows first.
  xdotool key --clearmodifiers ctrl+F4; sleep 0.5
  xdotool key --clearmodifiers alt+p; sleep 0.4
  xdotool key --clearmodifiers p; sleep 0.8
  xdotool key --clearmodifiers Return; sleep 0.8
  ctrlw "a viewer active"
  kill $pid
' _ "$program" "$work"
[ $? = 77 ] && exit 77

status=0
if [ -s "$work/failures.txt" ]; then cat "$work/failures.txt"; status=1; fi
if grep -i "ambiguous" "$work/stderr.txt"; then status=1; fi
[ $status = 0 ] || cat "$work/stderr.txt"
exit $status
