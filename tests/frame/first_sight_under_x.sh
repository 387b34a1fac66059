#!/usr/bin/env bash
# The formula window at start, as a real X server shows it, with and without a window manager,
# on a large screen and a small one: it lies wholly on the screen, below the frame's menu bar
# and speed bar, and over the frame. Usage: first_sight_under_x.sh ZEVA_PROGRAM
set -u
program=$(realpath "$1")
under_x=$(dirname "$(realpath "$0")")/../support/with_x_server.sh
command -v xwininfo >/dev/null && command -v xprop >/dev/null && command -v xdotool >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/zeva"
cd "$work"
status=0
for wm in --wm ""; do
  for size in 1600x1000 1024x768; do
    rm -rf "$work/config"
    XDG_CONFIG_HOME="$work/config" "$under_x" $wm "$size" bash -c '
      "$1" --data-dir "$2/zeva" >/dev/null 2>&1 &
      pid=$!
      for i in $(seq 50); do
        [ -n "$(xdotool search --onlyvisible --name "^Witte.s Formulae" 2>/dev/null)" ] && break
        sleep 0.1
      done
      sleep 1.5
      frame=$(xdotool search --onlyvisible --name "^ZEVA  \(ZEVA\)$" | head -1)
      witte=$(xdotool search --onlyvisible --name "^Witte.s Formulae" | head -1)
      # Absolute client rectangles, and the frames the window manager puts round them.
      rect() { xwininfo -id "$1" | awk "/Absolute upper-left X/{x=\$NF} /Absolute upper-left Y/{y=\$NF} /Width:/{w=\$NF} /Height:/{h=\$NF} END{print x, y, w, h}"; }
      extents() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n "s/.*= //p" | tr -d ","; }
      echo "frame $(rect "$frame") $(extents "$frame")" > "$2/geometry.txt"
      echo "witte $(rect "$witte") $(extents "$witte")" >> "$2/geometry.txt"
      # Which of the two is on top: the window manager keeps the stacking order from the bottom
      # up; without one, xwininfo lists the children of the root from the top down.
      if stack=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -o "0x[0-9a-f]*"); then :; else
        stack=$(xwininfo -root -children | grep -o "^ *0x[0-9a-f]*" | tr -d " " | tac); fi
      top=""
      for w in $stack; do
        [ $((w)) = "$witte" ] && top=witte
        [ $((w)) = "$frame" ] && top=frame
      done
      echo "top $top" >> "$2/geometry.txt"
      kill $pid
    ' _ "$program" "$work"
    [ $? = 77 ] && exit 77
    read -r _ fx fy fw fh _ < <(grep ^frame "$work/geometry.txt")
    read -r _ wx wy ww wh wl wr wt wb < <(grep ^witte "$work/geometry.txt")
    : "${wl:=0}" "${wr:=0}" "${wt:=0}" "${wb:=0}"
    read -r sw sh < <(echo "$size" | tr x " ")
    label="${wm:-no window manager} $size"
    if [ -z "${wx:-}" ] || [ -z "${fx:-}" ]; then echo "$label: a window is missing"; status=1; continue; fi
    # Wholly on the screen, its own frame included.
    if [ $((wx - wl)) -lt 0 ] || [ $((wy - wt)) -lt 0 ] || [ $((wx + ww + wr)) -gt "$sw" ] || [ $((wy + wh + wb)) -gt "$sh" ]; then
      echo "$label: the formula window is not wholly on the screen: $(cat "$work/geometry.txt")"; status=1
    fi
    # Below the menu bar and the speed bar (together more than 50 pixels) where it stands over
    # the frame.
    if [ $((wx - wl)) -lt $((fx + fw)) ] && [ $((wy - wt)) -lt $((fy + 50)) ]; then
      echo "$label: the formula window covers the menu bar or the speed bar: $(cat "$work/geometry.txt")"; status=1
    fi
    grep -q "^top witte" "$work/geometry.txt" || { echo "$label: the formula window is behind the frame"; status=1; }
  done
done
exit $status
