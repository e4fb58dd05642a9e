#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, only
# when something is missing, so that a second run costs nothing.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config git ccache
  libwxgtk3.2-dev libraw-dev libexif-dev
  libjpeg62-turbo-dev libturbojpeg0-dev libpng-dev libtiff-dev libgif-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-liberation2 fontconfig
  # The metadata tests check what we read and write against exiftool, the
  # PSD export against ImageMagick.
  libimage-exiftool-perl imagemagick
)
# The benchmarks compare with OpenCV and libvips; CI and plain builds do
# without them.
if [ "${DORVEX_PEERS:-0}" = 1 ]; then
  packages+=(libopencv-dev libopencv-contrib-dev libvips-dev libvips-tools)
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
