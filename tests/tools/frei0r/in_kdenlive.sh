#!/usr/bin/env bash
# Kdenlive (Debian's package, under Xvfb) as a user drives it: a picture put on the timeline, the
# effect found in its effect list by name ("Vesparo Title", from our description in the user's
# kdenlive/effects folder) and added to the clip, the title file chosen in the effect's panel, the
# project saved with Save As. Kdenlive's own loader must have read our description: the saved
# filter carries its name and every one of our parameters, with our defaults. The saved project is
# then rendered by kdenlive_render from / (with the render consumer Kdenlive's render dialog puts in
# its playlist) and every frame must be vesparo-render's frame of the same title over the picture.
# A screenshot of Kdenlive with the effect's panel and the title in its monitor is written to
# WORK_DIR/kdenlive.png (docs/kdenlive-effect.png is one, cut to the window).
#
# The plug-ins are linked into ~/.frei0r-1/lib of a temporary home, with no FREI0R_PATH. Kdenlive
# is driven with xdotool at the places its first start lays out on a 1280 × 1024 screen.
#
# in_kdenlive.sh BIN_DIR SOURCE_DIR WORK_DIR
# Exit status 77 (skipped) when a program is not installed, 1 (failed) when so under CI=true.
set -euo pipefail
bin=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$3
source "$(dirname "$0")/../../support/missing_tool.sh"
need kdenlive kdenlive
need kdenlive_render kdenlive
need Xvfb xvfb
need xdotool xdotool
need dbus-run-session dbus-daemon
need ffmpeg ffmpeg
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=../../../scripts/lib/display.sh
source "$source/scripts/lib/display.sh"
display_stop_on_exit

rm -rf "$work" && mkdir -p "$work" && work=$(cd "$work" && pwd) && cd "$work"
mkdir -p home/.frei0r-1/lib home/.local/share/kdenlive/effects project render expected
ln -s "$bin/vesparo.so" "$bin/vesparo_title.so" home/.frei0r-1/lib/
cp "$source/tools/frei0r/kdenlive/frei0r_vesparo.xml" home/.local/share/kdenlive/effects/
ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }
# Kdenlive's new project is 1080p at 25 frames a second; the title is made for it.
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
HOME=$work/home XDG_RUNTIME_DIR=$work/run dbus-run-session -- kdenlive -i "$work/project/under.png" >"$work/kdenlive.log" 2>&1 &
kdenlive=$!
mkdir -p "$work/run" && chmod 700 "$work/run"
for _ in $(seq 1 60); do
  xdotool search --onlyvisible --class kdenlive >/dev/null 2>&1 && break
  kill -0 $kdenlive 2>/dev/null || { echo "Kdenlive exited"; exit 1; }
  sleep 1
done
sleep 8
step() { sleep "${2:-1.5}"; shot "step-$1"; }
xdotool mousemove 146 115 click 1; step bin-clip
xdotool key v; step on-timeline 3                              # insert the clip zone into V1
xdotool mousemove 193 700 click 1; step clip-selected            # select the clip on the timeline
xdotool mousemove 140 466 click 1; step effects-tab               # the effect list
xdotool mousemove 151 77 click 1; xdotool type --delay 30 Vesparo; step searched 2
xdotool mousemove 99 117 click --repeat 2 --delay 80 1; step effect-added 3
xdotool mousemove 953 555 click 1; xdotool type --delay 20 "$work/project/title.json"; xdotool key Return
step file-chosen 3
xdotool mousemove 184 580 click 1; step seeked 4                  # the playhead into the title
cp "$work/step-seeked.png" "$work/kdenlive.png"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --class kdenlive | head -1)"
xdotool key --clearmodifiers ctrl+shift+s; step save-as 3
xdotool type --delay 20 "$work/project/titled.kdenlive"; xdotool key Return
for _ in $(seq 1 20); do [ -s "$work/project/titled.kdenlive" ] && break; sleep 0.5; done
sleep 1
kill $kdenlive 2>/dev/null || true
wait $kdenlive 2>/dev/null || true
DRIVE
display_start "$work" 1280x1024x24 || fail "Xvfb did not start: $(cat xvfb.log)"
display_session env -u FREI0R_PATH HOME="$work/home" timeout 180 bash drive.sh "$work" >drive.txt 2>&1
display_wait "$display_session_pid" || { cat drive.txt; fail "driving Kdenlive failed (screenshots step-*.png in $work)"; }
display_stop
saved=project/titled.kdenlive
[ -s "$saved" ] || fail "Kdenlive saved no project (screenshots step-*.png in $work)"

# Our description read by Kdenlive's loader: the filter has its id and all our parameters.
filter=$(sed -n '/<filter [^>]*>/{:a;N;/<\/filter>/!ba;/frei0r.vesparo/p}' "$saved")
[ -n "$filter" ] || fail "the saved project has no frei0r.vesparo filter: $(grep -c '<filter' "$saved") filters"
for property in '<property name="mlt_service">frei0r.vesparo</property>' \
  '<property name="kdenlive_id">frei0r.vesparo</property>' '<property name="resource">title.json</property>' \
  '<property name="start">0</property>' '<property name="lines"/>' '<property name="color"/>' '<property name="effect"/>'; do
  grep -qF "$property" <<<"$filter" || fail "the saved filter lacks $property: $filter"
done
echo "Kdenlive listed and added \"Vesparo Title\" with our parameters and saved it (the title file relative to the project)"

# Rendered from / as Kdenlive's render dialog renders it: kdenlive_render with melt and a playlist
# that holds the render consumer; here lossless RGBA PNGs of the title's 50 frames.
sed "s|^ <profile \(.*\)/>| <profile \1/>\n <consumer mlt_service=\"avformat\" target=\"$work/render/%04d.png\" f=\"image2\" vcodec=\"png\" pix_fmt=\"rgba\" in=\"0\" out=\"49\" an=\"1\"/>|" \
  "$saved" >project/render.mlt
grep -q '<consumer' project/render.mlt || fail "no render consumer in the playlist"
(cd / && unset FREI0R_PATH && HOME=$work/home QT_QPA_PLATFORM=offscreen timeout 300 \
  kdenlive_render "$(command -v melt)" "$work/project/render.mlt" "$work/render/%04d.png") >render.txt 2>&1 ||
  { cat render.txt; fail "kdenlive_render failed"; }
[ "$(ls render | wc -l)" -eq 50 ] || fail "kdenlive_render wrote $(ls render | wc -l) frames, expected 50"
"$bin/vesparo-render" project/title.json -o expected/%04d.png --quiet
ff -i render/%04d.png -f rawvideo -pix_fmt rgba kdenlive.raw
ff -start_number 0 -i expected/%04d.png -f rawvideo -pix_fmt rgba expected.raw
ff -i project/under.png -f rawvideo -pix_fmt rgba under.raw
# The effect's first frame is the picture alone; its middle one holds the title.
frame_bytes=$(stat -c %s under.raw)
cmp -s <(tail -c +$((25 * frame_bytes + 1)) kdenlive.raw | head -c "$frame_bytes") under.raw &&
  fail "kdenlive_render drew no title"
if ! cmp kdenlive.raw expected.raw >compare.txt; then
  ff -f rawvideo -pix_fmt rgba -s 1920x1080 -i kdenlive.raw -f rawvideo -pix_fmt rgba -s 1920x1080 -i expected.raw \
    -lavfi psnr -f null - 2>psnr.txt || true
  fail "kdenlive_render's frames are not vesparo-render's: $(cat compare.txt) $(grep -o 'average:[^ ]*' psnr.txt)"
fi
echo "kdenlive_render run from / draws the saved project's title, every frame vesparo-render's"
