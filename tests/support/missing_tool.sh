# Sourced by the test scripts: what a script does when a program it needs is not there, as
# missing_tool.h does for the C++ tests.
# need PROGRAM PACKAGE: under CI=true, where every program is installed, a missing one fails the test
# (status 1); elsewhere it skips it (77), saying which Debian package to install.
need() {
  command -v "$1" >/dev/null 2>&1 && return
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: $1 is not installed: under CI=true every program the tests use must be there (Debian package $2)"
    exit 1
  fi
  echo "$1 is not installed: skipped (install the Debian package $2 to run it)"
  exit 77
}
