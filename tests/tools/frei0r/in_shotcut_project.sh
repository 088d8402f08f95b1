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
source "$here/editor_project.sh"

rm -rf "$work" && mkdir -p "$work" && work=$(cd "$work" && pwd) && cd "$work"
source "$here/shotcut_app.sh"
make_shotcut_app "$work/app" "$source"
mkdir -p home/.frei0r-1/lib project render expected
ln -s "$bin/vesparo.so" "$bin/vesparo_title.so" home/.frei0r-1/lib/
# Shotcut takes the picture's size for the project, at 25 frames a second; the title is made for it.
write_title_project

cat >drive.sh <<'DRIVE'
set -euo pipefail
work=$1
source "$2"
HOME=$work/home "$work/app/bin/shotcut" "$work/project/under.png" >"$work/shotcut.log" 2>&1 &
shotcut=$!
editor_wait_for_window shotcut $shotcut Shotcut 6
xdotool mousemove 176 453 click 1; editor_step appended 3      # the timeline's Append
xdotool mousemove 188 523 click 1; editor_step clip-selected   # select the clip on V1
xdotool mousemove 795 52 click 1; editor_step filters          # the Filters panel
xdotool mousemove 21 368 click 1; sleep 1.5; xdotool type --delay 40 Vesparo; editor_step searched 2
xdotool mousemove 100 206 click 1; editor_step filter-added 3  # our panel opens
xdotool mousemove 430 149 click 1; xdotool type --delay 20 "$work/project/title.json"; xdotool key Return
editor_step file-typed 3
xdotool mousemove 720 326 click 1; editor_step seeked 3        # the player into the title
cp "$work/step-seeked.png" "$work/shotcut.png"
editor_save_as shotcut "$work/project/titled.mlt"
# Shotcut asks before it quits on a signal; the project is saved, so it is stopped outright.
kill -KILL $shotcut 2>/dev/null || true
wait $shotcut 2>/dev/null || true
DRIVE
display_start "$work" 1280x1024x24 || fail "Xvfb did not start: $(cat xvfb.log)"
display_session env -u FREI0R_PATH HOME="$work/home" timeout 180 bash drive.sh "$work" "$here/editor_drive.sh" >drive.txt 2>&1
display_wait "$display_session_pid" || { cat drive.txt; fail "driving Shotcut failed (screenshots step-*.png in $work)"; }
display_stop
saved=project/titled.mlt
[ -s "$saved" ] || fail "Shotcut saved no project (screenshots step-*.png in $work)"
filter=$(saved_vesparo_filter "$saved")
[ -n "$filter" ] || fail "the saved project has no frei0r.vesparo filter"
expect_filter_properties "$filter" '<property name="mlt_service">frei0r.vesparo</property>' \
  '<property name="resource">title.json</property>' '<property name="start">0</property>'
echo "Shotcut added \"Vesparo Title\" through our panel and saved it (the title file relative to the project)"

# Rendered from / by Shotcut's melt-7, as lossless RGBA PNGs of the title's 50 frames.
(cd / && unset FREI0R_PATH && HOME=$work/home timeout 300 melt-7 -quiet "$work/$saved" in=0 out=49 \
  -consumer avformat:"$work/render/%04d.png" f=image2 vcodec=png pix_fmt=rgba an=1 </dev/null) >render.txt 2>&1 ||
  { cat render.txt; fail "melt-7 failed"; }
[ "$(ls render | wc -l)" -eq 50 ] || fail "melt-7 wrote $(ls render | wc -l) frames, expected 50"
expect_frames_of_vesparo_render melt-7
echo "melt-7 run from / draws the saved project's title, every frame vesparo-render's"
