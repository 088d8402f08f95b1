# A virtual X display (Xvfb) for the Windows lane's Direct3D 9 tests, which Wine draws through
# Mesa's software OpenGL. Sourced by scripts/test.

xvfb_pid=

# start_test_display FOLDER: starts Xvfb on a free display number (Xvfb picks it and writes it to
# FOLDER/display) and exports VESPARO_WINE_DISPLAY; non-zero when it cannot be started.
start_test_display() {
  local folder=$1
  command -v Xvfb >/dev/null 2>&1 || return 1
  : >"$folder/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  # Up to 30 s: a loaded machine of two cores can be slow to start it; a server that died ends the wait.
  local tries=0
  while [ ! -s "$folder/display" ] && [ $tries -lt 300 ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
    tries=$((tries + 1))
  done
  if [ ! -s "$folder/display" ]; then
    stop_test_display
    return 1
  fi
  VESPARO_WINE_DISPLAY=:$(head -n 1 "$folder/display")
  export VESPARO_WINE_DISPLAY
}

# stop_test_display: stops the Xvfb that start_test_display started, if it is still running.
stop_test_display() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
  fi
  unset VESPARO_WINE_DISPLAY
}
