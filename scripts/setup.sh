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
  # PSD export against ImageMagick, printed PDF pages through poppler's
  # pdftoppm; the PDF pages are drawn with cairo.
  libimage-exiftool-perl imagemagick poppler-utils libcairo2-dev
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
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
# As root directly; otherwise through sudo without a password prompt, so that
# a machine without one fails at once instead of waiting for an answer.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null || ! sudo -n true 2>/dev/null; then
    echo "setup: installing needs root; run scripts/setup.sh as root or allow sudo without a password" >&2
    echo "setup: missing packages: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo -n)
fi

# Runs apt-get as root with the frontend variable passed through sudo. While
# another package manager holds its lock, waits (up to 20 minutes) instead of
# failing.
apt_get() {
  local deadline=$((SECONDS + 1200)) out
  while :; do
    if out=$("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 "$@" 2>&1); then
      [ -n "$out" ] && printf '%s\n' "$out"
      return 0
    fi
    if grep -qiE "could not get lock|unable to acquire|unable to lock" <<<"$out" && [ $SECONDS -lt $deadline ]; then
      echo "setup: another package manager is running; waiting for it"
      sleep 10
      continue
    fi
    printf '%s\n' "$out" >&2
    return 1
  done
}

apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
