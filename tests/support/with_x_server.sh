#!/usr/bin/env bash
# Runs a command on a virtual X server of its own: with_x_server.sh [--wm] WIDTHxHEIGHT COMMAND...
# The server picks a free display itself, so that the X tests of several builds on one machine
# never meet on one display; --wm starts openbox as the window manager first. Exits 77 (skipped)
# where Xvfb is missing, else with the command's status.
set -u
wm=0
if [ "${1:-}" = --wm ]; then wm=1; shift; fi
size=$1
shift
command -v Xvfb >/dev/null || exit 77
if [ $wm = 1 ]; then command -v openbox >/dev/null && command -v xprop >/dev/null || exit 77; fi
run=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$run/display" >/dev/null 2>&1 &
server=$!
wmpid=
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$run"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.05; done
[ -s "$run/display" ] || { echo "the virtual X server did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$run/display")"
if [ $wm = 1 ]; then
  openbox >/dev/null 2>&1 &
  wmpid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
fi
"$@"
