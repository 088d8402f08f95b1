# shellcheck shell=bash
# Sourced: a virtual X display (Xvfb) on a free display number, and the programs run on it, each in
# a session of its own so that it and everything it starts can be stopped together. For the Windows
# lane's Direct3D 9 tests (scripts/test; Wine draws through Mesa's software OpenGL) and the editor
# tests (tests/tools/frei0r), which must leave no Xvfb or editor behind, also when interrupted.
#
#   display_start FOLDER [SCREEN]   starts Xvfb with one screen of SCREEN (WIDTHxHEIGHTxDEPTH,
#                                   1024x768x24 by default) on the number it picks itself (written to
#                                   FOLDER/display, its log to FOLDER/xvfb.log); sets display_name
#                                   (":N"); non-zero when it is not up within 30 s
#   display_session COMMAND...      starts COMMAND in the background in a session of its own, with
#                                   DISPLAY set to the display; sets display_session_pid
#   display_wait PID                waits for a session's command and returns its exit status; a
#                                   signal with a trap (display_stop_on_exit's) ends the wait at once
#   display_stop                    stops every session's processes (SIGTERM, SIGKILL to what is left
#                                   after 2 s) and the Xvfb
#   display_stop_on_exit            display_stop when the script exits, also on SIGINT, SIGTERM and
#                                   SIGHUP (exit status 130, 143, 129)
#   start_test_display FOLDER       for scripts/test: display_start, exporting VESPARO_WINE_DISPLAY
#   stop_test_display               display_stop, unsetting VESPARO_WINE_DISPLAY

display_name=
display_xvfb_pid=
display_sessions=()
display_session_pid=

display_start() {
  local folder=$1 screen=${2:-1024x768x24}
  command -v Xvfb >/dev/null 2>&1 || return 1
  : >"$folder/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  display_xvfb_pid=$!
  # Up to 30 s: a loaded machine of two cores can be slow to start it; a server that died ends the wait.
  local tries=0
  while [ ! -s "$folder/display" ] && [ $tries -lt 300 ]; do
    kill -0 "$display_xvfb_pid" 2>/dev/null || break
    sleep 0.1
    tries=$((tries + 1))
  done
  if [ ! -s "$folder/display" ]; then
    display_stop
    return 1
  fi
  display_name=:$(head -n 1 "$folder/display")
}

display_session() {
  DISPLAY=$display_name setsid "$@" &
  # Started in the background of a script, setsid runs COMMAND in place: its process id is the
  # session's and its process group's.
  display_session_pid=$!
  display_sessions+=("$display_session_pid")
}

display_wait() {
  local status=0
  wait "$1" || status=$?
  return $status
}

display_stop() {
  local pid
  for pid in "${display_sessions[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for pid in "${display_sessions[@]}"; do
    for _ in $(seq 1 20); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    # What is left of the group: a program that asks before it quits on a signal, or one it started.
    kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  display_sessions=()
  if [ -n "$display_xvfb_pid" ]; then
    kill "$display_xvfb_pid" 2>/dev/null || true
    wait "$display_xvfb_pid" 2>/dev/null || true
    display_xvfb_pid=
  fi
  display_name=
}

display_stop_on_exit() {
  trap display_stop EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
}

start_test_display() {
  display_start "$1" || return 1
  VESPARO_WINE_DISPLAY=$display_name
  export VESPARO_WINE_DISPLAY
}

stop_test_display() {
  display_stop
  unset VESPARO_WINE_DISPLAY
}
