#!/usr/bin/env bash
# Builds the Debian package from BUILD_DIR's install rules and checks it as a
# user gets it: unpacked into a scratch root (dpkg -x), the installed programs
# answer and render the bundled song and score, the manual pages read without
# warnings, the AppStream metadata validates, and lintian finds no error.
#
#   scripts/test_package.sh [BUILD_DIR]     (default: build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cd "$build"
rm -f ymstudio_*.deb
cpack -G DEB >/dev/null 2>&1 || cpack -G DEB
debs=(ymstudio_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no ymstudio_VERSION_amd64.deb"; exit 1; }
deb=$build/${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$deb" = "$build/ymstudio_${version}_amd64.deb" ] || { echo "$deb: not named after its version $version"; exit 1; }
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
# Computed from the programs (dpkg-shlibdeps), and SDL, which is opened at run time.
for dep in libqt6widgets6 liblhasa0 libstdc++6 libsdl2-2.0-0; do
  dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -E 's/^ +//; s/ .*//' | grep -qxF "$dep" || { echo "Depends lacks $dep"; exit 1; }
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
usr=$root/usr
for f in bin/ymstudio bin/ymtool share/applications/ymstudio.desktop share/icons/hicolor/128x128/apps/ymstudio.png \
         share/mime/packages/ymstudio.xml share/metainfo/org.ymstudio.YMStudio.metainfo.xml \
         share/man/man1/ymstudio.1.gz share/man/man1/ymtool.1.gz share/doc/ymstudio/copyright \
         share/doc/ymstudio/changelog.gz share/ymstudio/Songs/Demo.ymt "share/ymstudio/Tracker Score/Startup.sco" \
         "share/ymstudio/Instruments Bank/Startup.bnk"; do
  [ -f "$usr/$f" ] || { echo "the package lacks /usr/$f"; exit 1; }
done

# The installed programs, with a program folder of their own and no display.
export YMSTUDIO_HOME=$root/home
unset DISPLAY WAYLAND_DISPLAY
[ "$("$usr/bin/ymtool" --version)" = "ymtool $version" ] || { echo "ymtool --version is not $version"; exit 1; }
[ "$(QT_QPA_PLATFORM=xcb "$usr/bin/ymstudio" --version)" = "ymstudio $version" ] || { echo "ymstudio --version is not $version"; exit 1; }
"$usr/bin/ymtool" info "$usr/share/ymstudio/Songs/Demo.ymt"
"$usr/bin/ymtool" render "$usr/share/ymstudio/Songs/Demo.ymt" -o "$root/demo.wav"
# The score finds its bank in the bundled "Instruments Bank" folder beside its folder.
"$usr/bin/ymtool" render "$usr/share/ymstudio/Tracker Score/Startup.sco" -o "$root/startup.wav"
# Stripped, the installed program renders what the built one does, byte for byte.
"$build/src/ymtool" render "$usr/share/ymstudio/Songs/Demo.ymt" -o "$root/demo-built.wav"
"$build/src/ymtool" render "$usr/share/ymstudio/Tracker Score/Startup.sco" -o "$root/startup-built.wav"
cmp "$root/demo.wav" "$root/demo-built.wav"
cmp "$root/startup.wav" "$root/startup-built.wav"
[ "$(stat -c %s "$root/demo.wav")" -gt 1000000 ] || { echo "the installed ymtool rendered a short demo"; exit 1; }

for page in "$usr"/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || { printf '%s:\n%s\n' "$page" "$warnings"; exit 1; }
done
appstreamcli validate --no-net "$usr/share/metainfo/org.ymstudio.YMStudio.metainfo.xml"
# Errors fail; warnings are listed.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "package checked: $(basename "$deb")"
