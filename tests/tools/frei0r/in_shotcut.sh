#!/usr/bin/env bash
# Shotcut (Debian's package, under Xvfb) lists the filter "Vesparo Title" from our meta.qml, with the
# plug-ins found in ~/.frei0r-1/lib and no FREI0R_PATH (it lists a filter only when MLT has its
# service), and keeps listing the system's frei0r filters. The panel (ui.qml) is not opened. Shotcut reads filter panels only from its own
# folder (bin/../share/shotcut/qml/filters), so the test runs a copy of the program from a temporary
# folder whose share/shotcut links Debian's files and holds ours; HOME is temporary too, for
# Shotcut's settings and log.
#
# in_shotcut.sh BIN_DIR SOURCE_DIR WORK_DIR
# Exit status 77 (skipped) when Shotcut or Xvfb is not installed, 1 (failed) when so under CI=true.
set -euo pipefail
bin=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/missing_tool.sh"
need shotcut shotcut
need Xvfb xvfb
# shellcheck source=../../../scripts/lib/display.sh
source "$source/scripts/lib/display.sh"
display_stop_on_exit

rm -rf "$work" && mkdir -p "$work" && work=$(cd "$work" && pwd) && cd "$work"
app=$work/app
source "$here/shotcut_app.sh"
make_shotcut_app "$app" "$source"
mkdir -p home/.frei0r-1/lib
ln -s "$bin/vesparo.so" "$bin/vesparo_title.so" home/.frei0r-1/lib/

log=home/.local/share/Meltytech/Shotcut/shotcut-log.txt
display_start "$work" 1280x1024x24 || { echo "FAIL: Xvfb did not start:"; cat xvfb.log; exit 1; }
display_session env -u FREI0R_PATH HOME="$work/home" timeout 90 "$app/bin/shotcut" >run.txt 2>&1
shotcut_pid=$display_session_pid
# Shotcut reads every filter's metadata while it starts; the last one read ends the wait.
for _ in $(seq 1 180); do
  [ -f "$log" ] && grep -q "loadFilterMetadata.*\"white\"" "$log" && break
  kill -0 $shotcut_pid 2>/dev/null || break
  sleep 0.5
done
display_stop
[ -f "$log" ] || { echo "FAIL: Shotcut wrote no log:"; cat run.txt; exit 1; }
grep -q 'reading filter metadata "vesparo_title" "meta.qml"' "$log" || { echo "FAIL: Shotcut did not read our meta.qml"; exit 1; }
grep -q 'added filter "Vesparo Title"' "$log" || {
  echo "FAIL: Shotcut did not list the filter:"; grep -A3 vesparo_title "$log"; exit 1; }
# Found with no FREI0R_PATH, the system's frei0r filters stay listed beside ours (frei0r.glow).
grep -A1 '"glow" "meta_frei0r.qml"' "$log" | grep -q 'added filter "Glow"' ||
  { echo "FAIL: Shotcut lost the system's frei0r filter Glow"; exit 1; }
echo "Shotcut lists the filter \"Vesparo Title\" beside the system's frei0r filters"
