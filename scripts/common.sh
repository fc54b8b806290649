#!/usr/bin/env bash
# Shared by the build and test scripts: dependency installation and the CMake build.
set -euo pipefail

QUVEX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUVEX_BUILD_DIR="${QUVEX_BUILD_DIR:-$QUVEX_ROOT/build}"
QUVEX_JOBS="${QUVEX_JOBS:-$(nproc)}"

say() { printf '\n==> %s\n' "$*"; }

QUVEX_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git python3
  juce-modules-source
  libasound2-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
  libfreetype-dev libfontconfig1-dev libjack-jackd2-dev libpng-dev libjpeg-dev zlib1g-dev
  libflac-dev libvorbis-dev libogg-dev
  fonts-dejavu-core xvfb xauth
  libgtest-dev libbenchmark-dev libebur128-dev
  lilv-utils liblilv-dev lv2-dev clang-format clang libclang-rt-14-dev
  openbox jackd2 jalv sordi xdotool wmctrl x11-utils imagemagick
)

install_dependencies() {
  local missing=()
  for p in "${QUVEX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    say "All build dependencies are installed"
    return
  fi
  say "Installing ${#missing[@]} Debian packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  # Extra arguments go to CMake's configure step.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$QUVEX_ROOT")}"
  # Builds with debug information (the sanitizer builds) may share cache entries across checkouts.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  say "Configuring ($QUVEX_BUILD_DIR)"
  cmake -S "$QUVEX_ROOT" -B "$QUVEX_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
  say "Building with $QUVEX_JOBS jobs"
  cmake --build "$QUVEX_BUILD_DIR" -j "$QUVEX_JOBS"
}
