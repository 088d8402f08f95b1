#!/usr/bin/env bash
# Shotcut (Debian's package, under Xvfb) as a user drives it: a picture opened and appended to the
# timeline, "Vesparo Title" found in the filter list by name and added to the clip (Shotcut opens our
# panel, ui.qml), the title file typed into the panel's field, the project saved with Save As. The
# saved filter must hold the title file relative to the project. Then Shotcut's renderer, melt-7,
# renders the saved project from / and every frame must be vesparo-render's frame of the same title
# over the picture. A screenshot with the panel and the title in Shotcut's player is written to
# WORK_DIR/shotcut.png (docs/shotcut-filter.png is one, cut to the window).
#
# The plug-ins are linked into ~/.frei0r-1/lib of a temporary home, with no FREI0R_PATH; Shotcut runs
# from a copy that holds our panel (shotcut_app.sh). It is driven with xdotool at the places its first
# start lays out on a 1280 × 1024 screen.
#
# in_shotcut_project.sh BIN_DIR SOURCE_DIR WORK_DIR
# Exit status 77 (skipped) when a program is not installed, 1 (failed) when so under CI=true.
set -euo pipefail
bin=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/missing_tool.sh"
need shotcut shotcut
need melt-7 melt
need Xvfb xvfb
need xdotool xdotool
need ffmpeg ffmpeg
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=../../../scripts/lib/display.sh
source "$source/scripts/lib/display.sh"
display_stop_on_exit

rm -rf "$work" && mkdir -p "$work" && work=$(cd "$work" && pwd) && cd "$work"
source "$here/shotcut_app.sh"
make_shotcut_app "$work/app" "$source"
mkdir -p home/.frei0r-1/lib project render expected
ln -s "$bin/vesparo.so" "$bin/vesparo_title.so" home/.frei0r-1/lib/
ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }
# Shotcut takes the picture's size for the project, at 25 frames a second; the title is made for it.
ff -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 1 -pix_fmt rgba project/under.png
cat >project/title.json <<'TITLE'
{
  "text": {"lines": ["Opening night", "at the Riverside"], "size": 96, "bold": true,
           "outline": {"color": "#000000"}, "align": "left", "margin": [16, 8]},
  "effect": {"name": "slide-in-left", "duration": 2.0},
  "frame": {"size": [1920, 1080], "rate": 25},
  "start": "lower-third",
  "plate": {"envelope": "fade", "gradient": "fade-right", "color": "#102040", "alpha": 180},
  "background": {"image": "under.png"}
}
TITLE

cat >drive.sh <<'DRIVE'
set -euo pipefail
work=$1
shot() { ffmpeg -hide_banner -nostdin -loglevel error -y -f x11grab -video_size 1280x1024 -i "$DISPLAY" -frames:v 1 "$work/$1.png"; }
HOME=$work/home "$work/app/bin/shotcut" "$work/project/under.png" >"$work/shotcut.log" 2>&1 &
shotcut=$!
for _ in $(seq 1 60); do
  xdotool search --onlyvisible --class shotcut >/dev/null 2>&1 && break
  kill -0 $shotcut 2>/dev/null || { echo "Shotcut exited"; exit 1; }
  sleep 1
done
sleep 6
step() { sleep "${2:-1.5}"; shot "step-$1"; }
xdotool mousemove 176 453 click 1; step appended 3               # the timeline's Append
xdotool mousemove 188 523 click 1; step clip-selected            # select the clip on V1
xdotool mousemove 795 52 click 1; step filters                   # the Filters panel
xdotool mousemove 21 368 click 1; sleep 1.5; xdotool type --delay 40 Vesparo; step searched 2
xdotool mousemove 100 206 click 1; step filter-added 3           # our panel opens
xdotool mousemove 430 149 click 1; xdotool type --delay 20 "$work/project/title.json"; xdotool key Return
step file-typed 3
xdotool mousemove 720 326 click 1; step seeked 3                 # the player into the title
cp "$work/step-seeked.png" "$work/shotcut.png"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --class shotcut | head -1)"
xdotool key --clearmodifiers ctrl+shift+s; step save-as 3
xdotool type --delay 20 "$work/project/titled.mlt"; xdotool key Return
for _ in $(seq 1 20); do [ -s "$work/project/titled.mlt" ] && break; sleep 0.5; done
sleep 1
# Shotcut asks before it quits on a signal; the project is saved, so it is stopped outright.
kill -KILL $shotcut 2>/dev/null || true
wait $shotcut 2>/dev/null || true
DRIVE
display_start "$work" 1280x1024x24 || fail "Xvfb did not start: $(cat xvfb.log)"
display_session env -u FREI0R_PATH HOME="$work/home" timeout 180 bash drive.sh "$work" >drive.txt 2>&1
display_wait "$display_session_pid" || { cat drive.txt; fail "driving Shotcut failed (screenshots step-*.png in $work)"; }
display_stop
saved=project/titled.mlt
[ -s "$saved" ] || fail "Shotcut saved no project (screenshots step-*.png in $work)"
filter=$(sed -n '/<filter [^>]*>/{:a;N;/<\/filter>/!ba;/frei0r.vesparo/p}' "$saved")
[ -n "$filter" ] || fail "the saved project has no frei0r.vesparo filter"
for property in '<property name="mlt_service">frei0r.vesparo</property>' '<property name="resource">title.json</property>' \
  '<property name="start">0</property>'; do
  grep -qF "$property" <<<"$filter" || fail "the saved filter lacks $property: $filter"
done
echo "Shotcut added \"Vesparo Title\" through our panel and saved it (the title file relative to the project)"

# Rendered from / by Shotcut's melt-7, as lossless RGBA PNGs of the title's 50 frames.
(cd / && unset FREI0R_PATH && HOME=$work/home timeout 300 melt-7 -quiet "$work/$saved" in=0 out=49 \
  -consumer avformat:"$work/render/%04d.png" f=image2 vcodec=png pix_fmt=rgba an=1 </dev/null) >render.txt 2>&1 ||
  { cat render.txt; fail "melt-7 failed"; }
[ "$(ls render | wc -l)" -eq 50 ] || fail "melt-7 wrote $(ls render | wc -l) frames, expected 50"
"$bin/vesparo-render" project/title.json -o expected/%04d.png --quiet
ff -i render/%04d.png -f rawvideo -pix_fmt rgba shotcut.raw
ff -start_number 0 -i expected/%04d.png -f rawvideo -pix_fmt rgba expected.raw
ff -i project/under.png -f rawvideo -pix_fmt rgba under.raw
frame_bytes=$(stat -c %s under.raw)
cmp -s <(tail -c +$((25 * frame_bytes + 1)) shotcut.raw | head -c "$frame_bytes") under.raw && fail "melt-7 drew no title"
cmp shotcut.raw expected.raw >compare.txt || fail "melt-7's frames are not vesparo-render's: $(cat compare.txt)"
echo "melt-7 run from / draws the saved project's title, every frame vesparo-render's"
