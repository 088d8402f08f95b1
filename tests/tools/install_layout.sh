#!/usr/bin/env bash
# What `cmake --install` writes (or the Debian package holds, unpacked with dpkg -x), used as installed: the plug-ins in lib/frei0r-1 (where FFmpeg and MLT
# look under /usr), the component and its manager once in lib/vesparo, vesparo-render in bin/ finding
# them from there, and the licence, notices, docs and examples. The installed tool must draw the same
# bytes as the build's, and FFmpeg's and melt's frames through the installed plug-ins must be those of
# the build's plug-ins (FREI0R_PATH names the install only inside this test).
#
# The package must be named vesparo, carry the project's version and the libraries it needs.
#
# install_layout.sh BUILD_DIR WORK_DIR VERSION SOURCE_DIR HOW, HOW one of: install, deb.
# Exit status 77 (skipped) when a host program is not installed, 1 (failed) when so under CI=true.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$2
version=$3
source=$(cd "$4" && pwd)
how=$5

source "$(dirname "$0")/../support/missing_tool.sh"
need ffmpeg ffmpeg
need melt melt
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
case $how in
  install)
    root=$work/usr
    cmake --install "$build" --prefix "$root" >/dev/null
    ;;
  deb)
    (cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.txt") || { cat "$work/cpack.txt"; fail "cpack failed"; }
    deb=$work/package/vesparo_${version}_amd64.deb
    [ -f "$deb" ] || fail "cpack wrote no $deb: $(ls "$work/package")"
    [ "$(dpkg-deb -f "$deb" Package)" = vesparo ] || fail "the package is named $(dpkg-deb -f "$deb" Package)"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"
    dpkg-deb -f "$deb" Depends | grep libpng16 >/dev/null || fail "the package does not depend on libpng: $(dpkg-deb -f "$deb" Depends)"
    dpkg -x "$deb" "$work/unpacked"
    root=$work/unpacked/usr
    echo "$deb: vesparo $version, depends on $(dpkg-deb -f "$deb" Depends | tr -d '\n')"
    ;;
  *) echo "unknown way $how"; exit 2 ;;
esac

for file in bin/vesparo-render lib/frei0r-1/vesparo.so lib/frei0r-1/vesparo_title.so lib/vesparo/Vesparo.DLL \
  lib/vesparo/NorvaneManager.DLL share/doc/vesparo/LICENSE share/doc/vesparo/NOTICE share/doc/vesparo/README.md \
  share/doc/vesparo/docs/frei0r.md share/doc/vesparo/examples/fade.json share/kdenlive/effects/frei0r_vesparo.xml \
  share/shotcut/qml/filters/vesparo_title/meta.qml share/shotcut/qml/filters/vesparo_title/ui.qml \
  share/man/man1/vesparo-render.1.gz share/bash-completion/completions/vesparo-render \
  share/zsh/vendor-completions/_vesparo-render; do
  [ -f "$root/$file" ] || fail "cmake --install wrote no $file; it wrote: $(cd "$root" && find . -type f | sort)"
done
# One copy of the component, and no multiarch folder that FFmpeg and MLT do not search.
[ "$(find "$root" -name Vesparo.DLL | wc -l)" -eq 1 ] || fail "more than one Vesparo.DLL: $(find "$root" -name Vesparo.DLL)"
[ ! -e "$root/lib/x86_64-linux-gnu" ] || fail "something was installed in lib/x86_64-linux-gnu"
echo "the install layout is complete"

reported=$("$root/bin/vesparo-render" --version) || fail "--version exited with status $?"
[ "$reported" = "vesparo-render $version" ] || fail "--version printed \"$reported\", expected \"vesparo-render $version\""
echo "--version: $reported"

cd "$work"
ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }
# The test's title is drawn over under.png, beside it.
ff -f lavfi -i testsrc2=size=320x180:rate=10 -frames:v 1 -pix_fmt rgba under.png
cp "$source/tests/tools/frei0r/title.json" "$source/tests/tools/frei0r/profile.txt" .
title=$work/title.json
"$build/bin/vesparo-render" "$title" -o built.png --at 0.5 --quiet
(cd / && "$root/bin/vesparo-render" "$title" -o "$work/installed.png" --at 0.5 --quiet) ||
  fail "the installed vesparo-render did not run from /"
cmp -s built.png installed.png || fail "the installed vesparo-render drew other bytes than the build's"
echo "the installed vesparo-render finds its component and draws the build's frame"

# through PLUGIN_FOLDER OUTPUT: both hosts with the filter, the title drawn from 0.5 s on.
# An empty PLUGIN_FOLDER leaves FREI0R_PATH unset, so the hosts search their own folders.
through() {
  if [ -n "$1" ]; then export FREI0R_PATH=$1; else unset FREI0R_PATH; fi
  ff -loop 1 -framerate 10 -i under.png -frames:v 20 \
    -vf "format=rgba,frei0r=filter_name=vesparo:filter_params=title.json|0.5" -f rawvideo -pix_fmt rgba "$2-ffmpeg.raw"
  melt -quiet -profile profile.txt under.png out=19 -filter frei0r.vesparo resource=title.json \
    start=0.5 -consumer avformat:"$2-melt.raw" f=rawvideo pix_fmt=rgba </dev/null
}
through "$build/bin" built
through "$root/lib/frei0r-1" installed 2>stderr.txt
[ ! -s stderr.txt ] || fail "the installed plug-ins reported: $(cat stderr.txt)"
ff -loop 1 -framerate 10 -i under.png -frames:v 20 -f rawvideo -pix_fmt rgba unchanged.raw
for host in ffmpeg melt; do
  cmp -s built-$host.raw unchanged.raw && fail "the build's plug-in drew no title in $host"
  cmp -s built-$host.raw installed-$host.raw || fail "the installed plug-in's frames in $host are not the build's"
done
echo "FFmpeg and melt draw the title through the installed plug-ins"

# A user's install with no variable: the build's plug-ins linked into ~/.frei0r-1/lib, where both
# hosts look by themselves; each plug-in finds the component beside the file it links to.
mkdir -p home/.frei0r-1/lib
ln -s "$build/bin/vesparo.so" "$build/bin/vesparo_title.so" home/.frei0r-1/lib/
(unset FREI0R_PATH; HOME=$work/home through "" linked) 2>stderr.txt
[ ! -s stderr.txt ] || fail "the linked plug-ins reported: $(cat stderr.txt)"
for host in ffmpeg melt; do
  cmp -s built-$host.raw linked-$host.raw || fail "the plug-ins linked into ~/.frei0r-1/lib drew other frames in $host"
done
echo "FFmpeg and melt find the plug-ins in ~/.frei0r-1/lib with no FREI0R_PATH"
