#!/usr/bin/env bash
# The Debian package installed by apt as a user installs it, `apt install ./vesparo_VERSION_amd64.deb`,
# then used with no variable set: FFmpeg's `-vf frei0r=vesparo:...` and melt's `-attach
# frei0r.vesparo` draw the build's frames, vesparo-render runs from /usr/bin, man finds its page,
# bash and zsh find their completions; then `apt remove vesparo` takes every file away again.
#
# apt and dpkg really run, on this machine's own system and package database, but in a copy-on-write
# view of it: a private mount namespace with an overlay over / (its changes in a tmpfs) and a chroot
# into that, so the shared machine's /usr and dpkg database stay as they are and nothing is left
# behind even when the test fails. The work folder is bound into the view, where the frames are
# compared. Needs root (mounts and apt); CI runs as root.
#
# apt_install.sh BUILD_DIR WORK_DIR VERSION SOURCE_DIR
# Exit status 77 (skipped) when not root or a program is missing, 1 (failed) when so under CI=true.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$2
version=$3
source=$(cd "$4" && pwd)

source "$(dirname "$0")/../support/missing_tool.sh"
need ffmpeg ffmpeg
need melt melt
need apt apt
need unshare util-linux
need zsh zsh
need man man-db
fail() { echo "FAIL: $*"; exit 1; }
if [ "$(id -u)" != 0 ]; then
  [ "${CI:-}" = true ] && fail "installing the package with apt needs root, as CI runs"
  echo "installing the package with apt needs root: skipped"
  exit 77
fi
[ -e /usr/share/bash-completion/bash_completion ] ||
  { [ "${CI:-}" = true ] && fail "bash-completion is not installed"; echo "bash-completion is not installed: skipped"; exit 77; }

rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.txt") || { cat "$work/cpack.txt"; fail "cpack failed"; }
deb=$work/package/vesparo_${version}_amd64.deb
[ -f "$deb" ] || fail "cpack wrote no $deb"

# What the installed plug-ins must draw: the build's, through FREI0R_PATH outside the view.
cd "$work"
ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }
ff -f lavfi -i testsrc2=size=320x180:rate=10 -frames:v 1 -pix_fmt rgba under.png
cp "$source/tests/tools/frei0r/title.json" "$source/tests/tools/frei0r/profile.txt" .
draw() {  # OUTPUT_PREFIX: the title from 0.5 s on over 20 frames, in FFmpeg and in melt
  ff -loop 1 -framerate 10 -i under.png -frames:v 20 \
    -vf "format=rgba,frei0r=vesparo:title.json|0.5" -f rawvideo -pix_fmt rgba "$1-ffmpeg.raw"
  melt -quiet -profile profile.txt under.png out=19 -attach frei0r.vesparo resource=title.json start=0.5 \
    -consumer avformat:"$1-melt.raw" f=rawvideo pix_fmt=rgba </dev/null
}
FREI0R_PATH=$build/bin draw built
ff -loop 1 -framerate 10 -i under.png -frames:v 20 -f rawvideo -pix_fmt rgba unchanged.raw
for host in ffmpeg melt; do cmp -s built-$host.raw unchanged.raw && fail "the build's plug-in drew nothing in $host"; done

# Inside the view: install, use, remove. Runs with a clean environment and an empty home, so that
# neither FREI0R_PATH nor ~/.frei0r-1 finds the plug-ins.
cat >inside.sh <<'INSIDE'
set -euo pipefail
# grep reads its input to the end (no -q) in pipelines: under pipefail, a writer killed by SIGPIPE
# when grep -q stops early would fail the check at random.
cd "$1"
fail() { echo "FAIL: $*"; exit 1; }
ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }
draw() {
  ff -loop 1 -framerate 10 -i under.png -frames:v 20 \
    -vf "format=rgba,frei0r=vesparo:title.json|0.5" -f rawvideo -pix_fmt rgba "$1-ffmpeg.raw"
  melt -quiet -profile profile.txt under.png out=19 -attach frei0r.vesparo resource=title.json start=0.5 \
    -consumer avformat:"$1-melt.raw" f=rawvideo pix_fmt=rgba </dev/null
}
[ ! -e /usr/lib/frei0r-1/vesparo.so ] || fail "the plug-in is in /usr/lib/frei0r-1 before the install"
cd package
apt install -y ./vesparo_*_amd64.deb >../apt-install.txt 2>&1 || { cat ../apt-install.txt; fail "apt install failed"; }
cd ..
[ "$(dpkg-query -W -f '${Status}' vesparo)" = "install ok installed" ] || fail "dpkg does not list vesparo as installed"
echo "apt installed $(dpkg-query -W -f '${Package} ${Version}' vesparo)"
env | grep '^FREI0R_PATH=' >/dev/null && fail "FREI0R_PATH is set"
draw installed 2>stderr.txt
[ ! -s stderr.txt ] || fail "the installed plug-ins reported: $(cat stderr.txt)"
for host in ffmpeg melt; do
  cmp -s built-$host.raw installed-$host.raw || fail "the installed plug-in's frames in $host are not the build's"
done
echo "ffmpeg -vf frei0r=vesparo:... and melt -attach frei0r.vesparo draw the build's frames, no variable set"
[ "$(command -v vesparo-render)" = /usr/bin/vesparo-render ] || fail "vesparo-render is not /usr/bin's"
[ "$(cd / && vesparo-render --version)" = "vesparo-render $2" ] || fail "vesparo-render --version: $(vesparo-render --version)"
(cd / && vesparo-render "$1/title.json" -o "$1/installed.png" --at 0.5 --quiet) || fail "the installed vesparo-render failed"
[ "$(man -w vesparo-render)" = /usr/share/man/man1/vesparo-render.1.gz ] || fail "man finds no page: $(man -w vesparo-render 2>&1)"
man vesparo-render >man.txt 2>man-errors.txt || fail "man vesparo-render failed: $(cat man-errors.txt)"
col -b <man.txt | grep -- "--over" >/dev/null || fail "man vesparo-render shows no options: $(head -c 600 man.txt)"
# bash-completion loads the installed completion when vesparo-render is first completed.
bash -c 'source /usr/share/bash-completion/bash_completion; _completion_loader vesparo-render; complete -p vesparo-render' \
  2>&1 | grep "_vesparo_render vesparo-render" >/dev/null || fail "bash-completion does not load the installed completion"
zsh -f -c 'autoload -U compinit; compinit -u -D; print -r -- $_comps[vesparo-render]' | grep -x _vesparo-render >/dev/null ||
  fail "zsh's compinit does not find the installed completion"
echo "vesparo-render, its manual page and its bash and zsh completions are installed"
apt remove -y vesparo >apt-remove.txt 2>&1 || { cat apt-remove.txt; fail "apt remove failed"; }
dpkg-query -W -f '${Status}' vesparo 2>/dev/null | grep "not-installed\|config-files" >/dev/null ||
  [ -z "$(dpkg-query -W -f '${Status}' vesparo 2>/dev/null)" ] || fail "vesparo is still installed after apt remove"
for file in /usr/bin/vesparo-render /usr/lib/frei0r-1/vesparo.so /usr/lib/frei0r-1/vesparo_title.so /usr/lib/vesparo \
  /usr/share/man/man1/vesparo-render.1.gz /usr/share/doc/vesparo /usr/share/kdenlive/effects/frei0r_vesparo.xml; do
  [ ! -e "$file" ] || fail "$file is left after apt remove"
done
ff -loop 1 -framerate 10 -i under.png -frames:v 1 -vf "format=rgba,frei0r=vesparo:title.json|0.5" -f null - \
  2>/dev/null && fail "FFmpeg still finds the plug-in after apt remove"
echo "apt remove took every file away again"
INSIDE

# The view: / under an overlay whose changes go to a tmpfs, the work folder bound in, /proc and
# /dev for the programs; all of it goes with the namespace.
cat >view.sh <<'VIEW'
set -euo pipefail
view=$1/view
mkdir -p "$view"
mount -t tmpfs tmpfs "$view"
mkdir -p "$view/upper" "$view/scratch" "$view/root"
mount -t overlay overlay -o lowerdir=/,upperdir="$view/upper",workdir="$view/scratch" "$view/root"
mount -t proc proc "$view/root/proc"
mount --rbind /dev "$view/root/dev"
mount --bind "$1" "$view/root$1"
mkdir -p "$view/root/tmp/empty-home"
chroot "$view/root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/empty-home LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive bash "$1/inside.sh" "$1" "$2"
VIEW
unshare --mount --propagation private bash view.sh "$work" "$version"
# The machine itself is untouched.
[ ! -e /usr/lib/frei0r-1/vesparo.so ] && ! dpkg-query -W vesparo >/dev/null 2>&1 ||
  fail "the machine's own system changed: $(ls /usr/lib/frei0r-1/vesparo* 2>&1) $(dpkg-query -W vesparo 2>&1)"
echo "the machine's own /usr and package database are as they were"
