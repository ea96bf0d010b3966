# Installs the Debian packages named as arguments when any of them is missing.
# Sourced by the run, test and first-frame scripts; needs root for apt-get (CI and the dev
# machines run as root).
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

# What building the native program needs.
BUILD_PACKAGES=(cmake ninja-build g++ libx11-dev)
# What the virtual display, the window manager and the window tools need.
DISPLAY_PACKAGES=(xvfb xfonts-base openbox xdotool wmctrl x11-utils imagemagick)
# Everything the full test run needs besides those.
TEST_PACKAGES=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine64 file valgrind
  libgdk-pixbuf-2.0-dev libxpm-dev libsdl2-image-dev pkg-config)
# What the first-frame comparison needs besides the display packages: a viewer it times beside
# the program (bench/first_frame/first_frame.sh installs it itself).
BENCH_PACKAGES=(feh)
