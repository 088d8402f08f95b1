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
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/missing_tool.sh"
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
source "$here/editor_project.sh"

rm -rf "$work" && mkdir -p "$work" && work=$(cd "$work" && pwd) && cd "$work"
mkdir -p home/.frei0r-1/lib home/.local/share/kdenlive/effects project render expected
ln -s "$bin/vesparo.so" "$bin/vesparo_title.so" home/.frei0r-1/lib/
cp "$source/tools/frei0r/kdenlive/frei0r_vesparo.xml" home/.local/share/kdenlive/effects/
# Kdenlive's new project is 1080p at 25 frames a second; the title is made for it.
write_title_project

cat >drive.sh <<'DRIVE'
set -euo pipefail
work=$1
source "$2"
HOME=$work/home XDG_RUNTIME_DIR=$work/run dbus-run-session -- kdenlive -i "$work/project/under.png" >"$work/kdenlive.log" 2>&1 &
kdenlive=$!
mkdir -p "$work/run" && chmod 700 "$work/run"
editor_wait_for_window kdenlive $kdenlive Kdenlive 8
xdotool mousemove 146 115 click 1; editor_step bin-clip
xdotool key v; editor_step on-timeline 3                      # insert the clip zone into V1
xdotool mousemove 193 700 click 1; editor_step clip-selected  # select the clip on the timeline
xdotool mousemove 140 466 click 1; editor_step effects-tab    # the effect list
xdotool mousemove 151 77 click 1; xdotool type --delay 30 Vesparo; editor_step searched 2
xdotool mousemove 99 117 click --repeat 2 --delay 80 1; editor_step effect-added 3
xdotool mousemove 953 555 click 1; xdotool type --delay 20 "$work/project/title.json"; xdotool key Return
editor_step file-chosen 3
xdotool mousemove 184 580 click 1; editor_step seeked 4       # the playhead into the title
cp "$work/step-seeked.png" "$work/kdenlive.png"
editor_save_as kdenlive "$work/project/titled.kdenlive"
kill $kdenlive 2>/dev/null || true
wait $kdenlive 2>/dev/null || true
DRIVE
display_start "$work" 1280x1024x24 || fail "Xvfb did not start: $(cat xvfb.log)"
display_session env -u FREI0R_PATH HOME="$work/home" timeout 180 bash drive.sh "$work" "$here/editor_drive.sh" >drive.txt 2>&1
display_wait "$display_session_pid" || { cat drive.txt; fail "driving Kdenlive failed (screenshots step-*.png in $work)"; }
display_stop
saved=project/titled.kdenlive
[ -s "$saved" ] || fail "Kdenlive saved no project (screenshots step-*.png in $work)"

# Our description read by Kdenlive's loader: the filter has its id and all our parameters.
filter=$(saved_vesparo_filter "$saved")
[ -n "$filter" ] || fail "the saved project has no frei0r.vesparo filter: $(grep -c '<filter' "$saved") filters"
expect_filter_properties "$filter" '<property name="mlt_service">frei0r.vesparo</property>' \
  '<property name="kdenlive_id">frei0r.vesparo</property>' '<property name="resource">title.json</property>' \
  '<property name="start">0</property>' '<property name="lines"/>' '<property name="color"/>' '<property name="effect"/>'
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
expect_frames_of_vesparo_render kdenlive_render
echo "kdenlive_render run from / draws the saved project's title, every frame vesparo-render's"
