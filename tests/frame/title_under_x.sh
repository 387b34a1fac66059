#!/usr/bin/env bash
# The frame's title as a real X server shows it: Qt may add to a window's title on its way to
# the window system, which no widget test sees. Usage: title_under_x.sh ZEVA_PROGRAM
set -u
program=$(realpath "$1")
command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/zeva"
cd "$work"
export XDG_CONFIG_HOME="$work/config"
xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
  "$1" --data-dir "$2/zeva" >/dev/null 2>&1 &
  pid=$!
  for i in $(seq 50); do
    xwininfo -root -tree | grep -q "(\"zeva\"" && break
    sleep 0.2
  done
  xwininfo -root -tree > "$2/windows.txt"
  kill $pid
' _ "$program" "$work"
titles=$(grep '("zeva"' "$work/windows.txt" | sed -E 's/^ *0x[0-9a-f]+ "(.*)": \(.*$/\1/')
if [ "$titles" != "ZEVA  (ZEVA)" ]; then
  echo "the frame's title under X is: [$titles]"
  cat "$work/windows.txt"
  exit 1
fi
