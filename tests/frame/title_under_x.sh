#!/usr/bin/env bash
# The frame's title as a real X server shows it: Qt may add to a window's title on its way to
# the window system, which no widget test sees. Usage: title_under_x.sh ZEVA_PROGRAM
set -u
program=$(realpath "$1")
under_x=$(dirname "$(realpath "$0")")/../support/with_x_server.sh
command -v xwininfo >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/zeva"
cd "$work"
export XDG_CONFIG_HOME="$work/config"
"$under_x" 1024x768 bash -c '
  "$1" --data-dir "$2/zeva" >/dev/null 2>&1 &
  pid=$!
  for i in $(seq 100); do
    [ "$(xwininfo -root -tree | grep -c "(\"zeva\"")" -ge 2 ] && break
    sleep 0.2
  done
  sleep 0.3
  xwininfo -root -tree > "$2/windows.txt"
  kill $pid
'  _ "$program" "$work"
[ $? = 77 ] && exit 77
# The program's top-level windows: the frame and the formula window, each with its own title
# and nothing added to it.
titles=$(grep '("zeva"' "$work/windows.txt" | sed -E 's/^ *0x[0-9a-f]+ "(.*)": \(.*$/\1/' | sort)
want=$(printf '%s\n' "Witte's Formulae (A+B-C)" "ZEVA  (ZEVA)" | sort)
if [ "$titles" != "$want" ]; then
  echo "the titles under X are: [$titles]"
  cat "$work/windows.txt"
  exit 1
fi
