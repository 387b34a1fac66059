#!/usr/bin/env bash
# The house keeps each handler in the folder of its subsystem: the dial window's commands on daily
# positions, event files and trees are the ephemeris layer's, defined in src/ephemeris and in no
# other folder. Usage: handlers_in_place.sh SOURCE_DIR
set -u
src="$1/src"
status=0
for handler in buildEphemerisMenus runOnView fillView writeView Loaddailypositions1Click \
    Showdailypositions1Click Searchdates1Click Loadeventdata1Click Showeventsdata1Click \
    Entireeventlist1Click N1Click ListBox3Click Create1Click Treehits1Click \
    Finddensepoint1Click Ephemeris1Click; do
  where=$(grep -rlE "^[A-Za-z:<> ]*TMDIChild::$handler\(" "$src" --include='*.cpp' | sed "s|^$src/||")
  if [ "$where" != "ephemeris/dial_ephemeris.cpp" ]; then
    echo "TMDIChild::$handler is defined in: ${where:-nowhere}"
    status=1
  fi
done
exit $status
