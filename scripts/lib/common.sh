# Shared by the project's scripts: installing Debian packages that are missing, and counting jobs.

VESPARO_JOBS=${VESPARO_JOBS:-$(nproc 2>/dev/null || echo 2)}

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

# Installs the named packages that are not installed yet.
ensure_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing ${missing[*]}" >&2
  if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null 2>&1; then
    as_root apt-get update -q >/dev/null 2>&1 || true
    if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2; then
      echo "warning: could not install ${missing[*]}; run as root or install them by hand" >&2
      return 1
    fi
  fi
}

# What every build of the project needs on Linux: frei0r.h for the frei0r plug-ins, and a CJK font
# so that titles in Japanese, Chinese and Korean find their glyphs.
VESPARO_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libwebp-dev nlohmann-json3-dev libcli11-dev frei0r-plugins-dev libcpp-httplib-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-noto-cjk)

# What the demo's and the tests' videos need: ffmpeg and ffprobe for vesparo-render's video outputs
# and --over, and for making a test clip; melt (MLT) for running the frei0r plug-ins in an editor's engine.
VESPARO_VIDEO_PACKAGES=(ffmpeg melt)

# What the tests of vesparo-render --serve's page need: a headless browser, driven over its
# DevTools pipe (without it they are skipped).
VESPARO_BROWSER_PACKAGES=(chromium)

# What scripts/bench needs beyond the build: the peers it compares with, Python for its table and
# /usr/bin/time for the CPU time of the end-to-end comparison.
VESPARO_BENCH_PACKAGES=(libass-dev ffmpeg python3 time)

# What the Windows lane needs: the mingw-w64 cross compiler for 32-bit Windows, Wine with its
# 32-bit part to run the result, and the fonts that Wine's GDI draws with (named here, since they
# are only recommended). GoogleTest's sources come with the build packages. The Direct3D 9 tests
# need a virtual display and Mesa's 32-bit OpenGL, which Wine's Direct3D draws through.
VESPARO_WINDOWS_PACKAGES=(g++-mingw-w64-i686 wine wine32:i386 fonts-wine fonts-liberation
                          xvfb libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386)

# Installs the Windows lane's packages that are missing; wine32 needs the i386 architecture.
ensure_windows_packages() {
  local missing
  mapfile -t missing < <(missing_packages "${VESPARO_WINDOWS_PACKAGES[@]}")
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture for wine32" >&2
    if ! as_root dpkg --add-architecture i386 || ! as_root apt-get update -q >/dev/null 2>&1; then
      echo "warning: could not add the i386 architecture; run as root or install ${missing[*]} by hand" >&2
      return 1
    fi
  fi
  ensure_packages "${missing[@]}"
}
