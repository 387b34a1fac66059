#!/usr/bin/env bash
# The install as a user runs it: `cmake --install` into a temporary root (DESTDIR) puts both
# programs, the desktop entry and the icon where a desktop finds them, and the installed
# programs run; the Debian package made by CPack holds the same files and names what they
# need. Usage: install_test.sh BUILD_DIR
set -u
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }
root="$work/root/usr"
for program in zeva zeva-batch; do
  [ -x "$root/bin/$program" ] || fail "no $program in bin/"
done
for file in share/applications/zeva.desktop share/icons/hicolor/scalable/apps/zeva.svg \
            share/doc/zeva/copyright; do
  [ -s "$root/$file" ] || fail "no $file"
done
# The desktop entry starts the installed program and names the installed icon.
grep -qx "Exec=zeva" "$root/share/applications/zeva.desktop" || fail "the desktop entry does not run zeva"
grep -qx "Icon=zeva" "$root/share/applications/zeva.desktop" || fail "the desktop entry names another icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/zeva.desktop" || fail "the desktop entry is not valid"
fi
# The installed programs run: they need nothing from the build tree.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/zeva" --version) || fail "installed zeva --version failed"
[[ "$version" == "zeva "* ]] || fail "installed zeva --version printed: $version"
"$root/bin/zeva-batch" >/dev/null 2>&1
[ $? = 2 ] || fail "installed zeva-batch without a command does not exit 2"

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null && [ -f "$build/CPackConfig.cmake" ]; then
  if cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1; then
    deb=$(ls "$work"/package/zeva_*.deb 2>/dev/null | head -1)
    if [ -z "$deb" ]; then
      fail "cpack made no .deb"
    else
      dpkg-deb -c "$deb" | awk '{print $NF}' > "$work/contents.txt"
      for file in ./usr/bin/zeva ./usr/bin/zeva-batch ./usr/share/applications/zeva.desktop \
                  ./usr/share/icons/hicolor/scalable/apps/zeva.svg ./usr/share/doc/zeva/copyright; do
        grep -qx "$file" "$work/contents.txt" || fail "the package lacks $file"
      done
      depends=$(dpkg-deb -f "$deb" Depends)
      for need in libqt6widgets6 qt6-qpa-plugins swe-; do
        [[ "$depends" == *"$need"* ]] || fail "the package does not depend on $need: $depends"
      done
    fi
  else
    cat "$work/cpack.log"
    fail "cpack failed"
  fi
fi
exit $status
