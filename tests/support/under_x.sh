#!/usr/bin/env bash
# Runs window tests of a test program under a real X server with a window manager (openbox):
# popups, focus and keys as the user meets them, which the offscreen platform does not show in
# full (a menu that is not a popup gets a frame and a title there and stays open). The server is
# started by with_x_server.sh, which lets Xvfb pick a free display, so that the X tests of several
# builds on one machine never meet on one display.
# Usage: under_x.sh TEST_PROGRAM GTEST_FILTER
set -u
if ! command -v Xvfb >/dev/null; then
  echo "skipped: Xvfb is not installed"
  exit 77
fi
if ! command -v openbox >/dev/null; then
  echo "skipped: openbox is not installed"
  exit 77
fi
program=$(realpath "$1")
filter=$2
server=$(dirname "$(realpath "$0")")/with_x_server.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
QT_QPA_PLATFORM=xcb "$server" --wm 1600x1000 "$program" --gtest_filter="$filter"
