# shellcheck shell=bash
# Sourced by the editor tests' drive scripts (drive.sh of in_kdenlive.sh and in_shotcut_project.sh),
# which run on the test's virtual display ($DISPLAY, 1280 × 1024) and drive the editor with xdotool;
# $work is the test's folder.
#
#   editor_shot NAME                   grabs the screen into $work/NAME.png
#   editor_step NAME [SECONDS]         waits SECONDS (1.5) for the last action to take effect, then
#                                      grabs the screen into $work/step-NAME.png
#   editor_wait_for_window CLASS PID NAME SECONDS
#                                      waits up to 60 s for a visible window of CLASS, ending the
#                                      drive ("NAME exited", status 1) when PID ends first; then
#                                      SECONDS more for the editor to finish laying out
#   editor_save_as CLASS FILE          Save As (ctrl+shift+s) in the editor's window with FILE typed
#                                      in; waits up to 10 s for FILE to be written

editor_shot() {
  ffmpeg -hide_banner -nostdin -loglevel error -y -f x11grab -video_size 1280x1024 -i "$DISPLAY" -frames:v 1 \
    "$work/$1.png"
}

editor_step() {
  sleep "${2:-1.5}"
  editor_shot "step-$1"
}

editor_wait_for_window() {
  local class=$1 pid=$2 name=$3 settle=$4
  for _ in $(seq 1 60); do
    xdotool search --onlyvisible --class "$class" >/dev/null 2>&1 && break
    kill -0 "$pid" 2>/dev/null || { echo "$name exited"; exit 1; }
    sleep 1
  done
  sleep "$settle"
}

editor_save_as() {
  local class=$1 file=$2
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --class "$class" | head -1)"
  xdotool key --clearmodifiers ctrl+shift+s
  editor_step save-as 3
  xdotool type --delay 20 "$file"
  xdotool key Return
  for _ in $(seq 1 20); do
    [ -s "$file" ] && break
    sleep 0.5
  done
  sleep 1
}
