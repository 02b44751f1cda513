#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools
  libqt6svg6 libqt6serialport6 qt6-qpa-plugins
  libpugixml-dev libfast-float-dev libtinyxml2-dev libsqlite3-dev libzip-dev libmuparserx-dev
  gettext libunwind-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # The fuzz programs' compiler with its libFuzzer and sanitizer run-times.
  clang libclang-rt-14-dev
  wkhtmltopdf
  # The font the graphs and the tests name (platform/Fonts.h), so that pictures do not change
  # with the other fonts a machine has.
  fonts-dejavu-core
  # The journeys: the report's first page as a picture, and the real program on an X server
  # driven by keys and the mouse, with screenshots counted by colour.
  poppler-utils
  xvfb xauth openbox xdotool imagemagick x11-utils libxcb-cursor0
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -qq
$sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
