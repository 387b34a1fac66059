#!/usr/bin/env bash
# Runs window tests of a test program under a real X server with a window manager (openbox):
# popups, focus and keys as the user meets them, which the offscreen platform does not show in
# full (a menu that is not a popup gets a frame and a title there and stays open).
# Usage: under_x.sh TEST_PROGRAM GTEST_FILTER
set -u
if ! command -v xvfb-run >/dev/null; then
  echo "skipped: xvfb-run is not installed"
  exit 77
fi
if ! command -v openbox >/dev/null; then
  echo "skipped: openbox is not installed"
  exit 77
fi
program=$(realpath "$1")
filter=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
xvfb-run -a -s '-screen 0 1600x1000x24' bash -c '
  openbox >"$2/openbox.log" 2>&1 &
  wm=$!
  # The window manager is up once it has claimed the screen.
  for i in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  QT_QPA_PLATFORM=xcb "$1" --gtest_filter="$3"
  status=$?
  kill $wm 2>/dev/null
  wait $wm 2>/dev/null
  exit $status
' _ "$program" "$work" "$filter"
