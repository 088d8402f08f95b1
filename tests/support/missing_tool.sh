# Sourced by the test scripts: what a script does when a program it needs is not there, or when it
# cannot run here for another reason, as missing_tool.h does for the C++ tests.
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

# skip_or_fail REASON: a test that cannot run here (programs of several packages missing, not root,
# a daemon that did not start) fails under CI=true (status 1) and is skipped elsewhere (77); the
# reason on standard error.
skip_or_fail() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $1" >&2
    exit 1
  fi
  echo "skipped: $1" >&2
  exit 77
}
