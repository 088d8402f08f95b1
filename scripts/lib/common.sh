# Shared by the project's scripts: installing Debian packages that are missing, checking the
# programs the tests need, and counting jobs. Under CI=true what cannot be installed or found is an
# error; elsewhere a warning says what to install and the run goes on without it.

VESPARO_JOBS=${VESPARO_JOBS:-$(nproc 2>/dev/null || echo 2)}

# True when the environment says CI=true: there every lane and every test must run.
under_ci() {
  [ "${CI:-}" = "true" ]
}

# Runs a command as root: directly when we are root, through sudo when it works without a prompt.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo -n "$@"
  else
    return 1
  fi
}

package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Prints, one a line, the named packages that are not installed yet (names may carry an :arch suffix).
missing_packages() {
  local package
  for package in "$@"; do
    package_installed "$package" || echo "$package"
  done
}

# cannot_install PACKAGES...: reports packages that could not be installed. Under CI=true an error
# (status 1); elsewhere a warning (status 0), and what needs them is skipped or left out.
cannot_install() {
  if under_ci; then
    echo "error: could not install $*: under CI=true every lane needs them" >&2
    return 1
  fi
  echo "warning: could not install $*; run as root or install them by hand (what needs them is skipped)" >&2
}

# Installs the named packages that are not installed yet; a failure as cannot_install says.
ensure_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing ${missing[*]}" >&2
  if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null 2>&1; then
    as_root apt-get update -q >/dev/null 2>&1 || true
    if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2; then
      cannot_install "${missing[@]}"
      return
    fi
  fi
}

# check_programs PROGRAM=PACKAGE...: the programs must be on PATH. Under CI=true a missing one is an
# error (status 1) that names it and its Debian package; elsewhere a note names what to install.
check_programs() {
  local entry missing=()
  for entry in "$@"; do
    command -v "${entry%%=*}" >/dev/null 2>&1 || missing+=("${entry%%=*} (Debian package ${entry#*=})")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local list
  list=$(printf ', %s' "${missing[@]}")
  list=${list:2}
  if under_ci; then
    echo "error: not on PATH: $list; under CI=true every program the tests use must be there" >&2
    return 1
  fi
  echo "note: not on PATH: $list; the tests that need them are skipped" >&2
}

# What every build of the project needs on Linux: frei0r.h for the frei0r plug-ins, libssl for the
# batch's SHA-256 digests, libuchardet for the charsets of subtitle files, a CJK font so that titles
# in Japanese, Chinese and Korean find their glyphs, and dpkg-dev's dpkg-shlibdeps for the Debian
# package's dependencies (cpack -G DEB, tested by InstallLayout.deb), help2man for vesparo-render's
# manual page.
VESPARO_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libwebp-dev nlohmann-json3-dev libcli11-dev frei0r-plugins-dev libcpp-httplib-dev libssl-dev
  libuchardet-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-noto-cjk
  dpkg-dev help2man)

# What the demo's and the tests' videos need: ffmpeg and ffprobe for vesparo-render's video outputs
# and --over, and for making a test clip; melt (MLT) for running the frei0r plug-ins in an editor's engine.
VESPARO_VIDEO_PACKAGES=(ffmpeg melt)

# What the tests of vesparo-render --serve's page need: a headless browser, driven over its
# DevTools pipe, and curl, run as another user of the machine to be refused.
VESPARO_BROWSER_PACKAGES=(chromium curl)

# What the test of a batch on a one-node Slurm cluster needs: its daemons and clients, and munge;
# and GNU parallel, which the batch page's commands (tested as written) shard with too.
VESPARO_SLURM_PACKAGES=(slurm-wlm munge parallel)

# What the editor tests need: Shotcut and Kdenlive, started under Xvfb (Kdenlive in a D-Bus session)
# and driven with xdotool, their screens grabbed by ffmpeg.
VESPARO_EDITOR_PACKAGES=(shotcut kdenlive xvfb xdotool dbus-daemon)

# What the tests of vesparo-render's shell completions and of the installed package need: zsh,
# bash-completion, which loads the installed bash completion on demand, and man-db for the manual
# page.
VESPARO_SHELL_PACKAGES=(zsh bash-completion man-db)

# The programs of those packages that the tests run, each with its package, for check_programs.
VESPARO_TEST_PROGRAMS=(ffmpeg=ffmpeg ffprobe=ffmpeg melt=melt chromium=chromium slurmctld=slurm-wlm munged=munge
  parallel=parallel shotcut=shotcut Xvfb=xvfb curl=curl runuser=util-linux zsh=zsh man=man-db kdenlive=kdenlive
  kdenlive_render=kdenlive xdotool=xdotool dbus-run-session=dbus-daemon)

# What the fuzz lane needs: clang and its libFuzzer and sanitizer runtimes.
VESPARO_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# What scripts/bench needs beyond the build: the peers it compares with, Python for its table and
# /usr/bin/time for the CPU time of the end-to-end comparison, valgrind's callgrind for the span loops'
# instruction count.
VESPARO_BENCH_PACKAGES=(libass-dev ffmpeg python3 time valgrind)

# What the Windows lane needs: the mingw-w64 cross compiler for 32-bit Windows, Wine with its
# 32-bit part to run the result, and the fonts that Wine's GDI draws with (named here, since they
# are only recommended). GoogleTest's sources come with the build packages. The Direct3D 9 tests
# need a virtual display and Mesa's 32-bit OpenGL, which Wine's Direct3D draws through.
VESPARO_WINDOWS_PACKAGES=(g++-mingw-w64-i686 wine wine32:i386 fonts-wine fonts-liberation
                          xvfb libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386)

# The Windows lane's programs that scripts/test starts itself, each with its package.
VESPARO_WINDOWS_PROGRAMS=(wine=wine Xvfb=xvfb)

# Installs the Windows lane's packages that are missing (wine32 needs the i386 architecture); a
# failure as cannot_install says.
ensure_windows_packages() {
  local missing
  mapfile -t missing < <(missing_packages "${VESPARO_WINDOWS_PACKAGES[@]}")
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture for wine32" >&2
    if ! as_root dpkg --add-architecture i386 || ! as_root apt-get update -q >/dev/null 2>&1; then
      echo "could not add the i386 architecture" >&2
      cannot_install "${missing[@]}"
      return
    fi
  fi
  ensure_packages "${missing[@]}"
}
