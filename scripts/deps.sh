#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the tests and the end-to-end tests need,
# when any of them is missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libgl1-mesa-dev libvulkan-dev libxkbcommon-dev
  # libxcb: the X probe that chooses the platform plugin, and the window manager's
  # stacking order read on the connection Qt's xcb platform uses
  libxcb1-dev
  libbenchmark-dev libhwy-dev
  xvfb xauth openbox xdotool imagemagick x11-utils
  # the end-to-end test in a Wayland session (tests/e2e/tst_e2e_wayland.cpp)
  weston xwayland qt6-wayland
  # the screen reader's view in the end-to-end tests: a session bus, the AT-SPI bus and
  # registry, and pyatspi to read them
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi
  fonts-dejavu-core fonts-liberation
  # the Debian package and its checks (scripts/package.sh, scripts/check-package.sh,
  # scripts/check-clean-install.sh)
  dpkg-dev file desktop-file-utils appstream librsvg2-bin lintian man-db debootstrap
  # the fuzz targets (scripts/fuzz.sh)
  clang libclang-rt-dev
  # the arm64 build of the SIMD kernels and its run under qemu (scripts/arm64-check.sh)
  g++-aarch64-linux-gnu qemu-user libhwy-dev:arm64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  # Packages of another architecture (name:arch) need it added to dpkg first.
  for p in "${missing[@]}"; do
    case "$p" in
      *:*) arch="${p#*:}"
           dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch" ;;
    esac
  done
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
