#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that a purpose needs, when any of them is missing. Runs
# apt-get as root, or through sudo.
#   scripts/deps.sh run       building and running the program (scripts/run.sh)
#   scripts/deps.sh package   run, and building the Debian package (scripts/package.sh)
#   scripts/deps.sh package-checks   package, and its checks (scripts/check-package.sh)
#   scripts/deps.sh web       building the browser build (WebAssembly) and running it in
#                             node and headless Chromium
#   scripts/deps.sh test      package-checks, web, and every test (scripts/test.sh; the default)
# Works on Debian 12, 13 and unstable (sid). A need that the releases meet under different names is
# written "a|b": the first name this release's apt knows is installed.
set -euo pipefail
purpose="${1:-test}"

run_packages=(
  g++ cmake ninja-build pkgconf
  qt6-base-dev libgl-dev libvulkan-dev libxkbcommon-dev
  # libxcb: the X probe that chooses the platform plugin, and the window manager's
  # stacking order read on the connection Qt's xcb platform uses
  libxcb1-dev
  # fontconfig: a metric-compatible face where the layout's exact family is missing
  libfontconfig-dev
  libhwy-dev
  # the faces the layout is measured in, and the default sans-serif face of the boxes;
  # Debian 13 ships Liberation Sans Narrow on its own, 12 inside fonts-liberation
  fonts-dejavu-core fonts-liberation "fonts-liberation-sans-narrow|fonts-liberation"
  # the native platform plugin for a Wayland session without Xwayland
  qt6-wayland
)
package_packages=(
  dpkg-dev debhelper fakeroot
)
package_check_packages=(
  file desktop-file-utils appstream librsvg2-bin imagemagick lintian
)
web_packages=(
  cmake ninja-build
  # emscripten's compiler and its JavaScript tools (node-acorn, binaryen); Highway's
  # headers, compiled for WebAssembly with static dispatch
  emscripten node-acorn binaryen libhwy-dev
  # the wasm programs run in node; the page and its benchmark in headless Chromium
  nodejs chromium
  # the faces the page embeds, with their licences (platform/web/CMakeLists.txt), and
  # the local web server of scripts/web.sh
  fonts-dejavu-core fonts-liberation "fonts-liberation-sans-narrow|fonts-liberation"
  python3
)
test_packages=(
  libbenchmark-dev
  # Nimbus Sans Narrow: the face that stands in for Liberation Sans Narrow in the
  # label-fit suite's second run (tests/shell/tst_label_fit.cpp)
  fonts-urw-base35
  # DejaVu Sans Condensed: the face the label-fit suite's run with only DejaVu takes
  fonts-dejavu-extra
  # the German locale's sources, which the end-to-end test in de_DE.UTF-8 compiles
  # with localedef where the locale is not generated (tests/e2e/tst_e2e_first_contact.cpp)
  locales
  # Qt's platform-integration headers: the accessibility suite turns Qt's accessibility
  # bridge on under the offscreen platform (tests/shell/tst_accessibility.cpp)
  qt6-base-private-dev
  xvfb xauth openbox xdotool imagemagick x11-utils
  # the end-to-end test in a Wayland session (tests/e2e/tst_e2e_wayland.cpp)
  weston xwayland
  # the screen reader's view in the end-to-end tests: a session bus, the AT-SPI bus and
  # registry, and pyatspi to read them
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi
  # the package installed into fresh roots and built on the other supported release
  # (scripts/check-clean-install.sh, scripts/check-release.sh)
  debootstrap
  # the page's tests: headless Chromium (web above) driven over the DevTools protocol by
  # the system's python3 (tests/web/cdp.py)
  python3-websocket
  # the fuzz targets (scripts/fuzz.sh)
  clang libclang-rt-dev
  # the arm64 build of the SIMD kernels and its run under qemu (scripts/arm64-check.sh)
  g++-aarch64-linux-gnu qemu-user libhwy-dev:arm64
)

case "$purpose" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  package-checks) packages=("${run_packages[@]}" "${package_packages[@]}" "${package_check_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${package_check_packages[@]}" "${web_packages[@]}"
                  "${test_packages[@]}") ;;
  *) echo "usage: scripts/deps.sh [run|package|package-checks|web|test]" >&2; exit 2 ;;
esac

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
native_arch="$(dpkg --print-architecture)"
# installed <name[:arch]>: that package is installed for the named (else this machine's) architecture.
installed() {
  local arch="${1#*:}" status
  [ "$arch" != "$1" ] || arch="$native_arch"
  status="$(dpkg-query -W -f='${Architecture} ${Status}\n' "$1" 2>/dev/null)" || return 1
  grep -Eqx "($arch|all) install ok installed" <<<"$status"
}
# has_candidate <name>: this release's apt can install it.
has_candidate() {
  local policy
  policy="$(apt-cache policy "$1" 2>/dev/null)" || return 1
  grep -q '^  Candidate: [^(]' <<<"$policy"
}
# choose <a|b|...>: the first name this release has; nothing when apt knows none of them.
choose() {
  local names p
  IFS='|' read -ra names <<<"$1"
  [ ${#names[@]} -gt 1 ] || { echo "$1"; return; }
  for p in "${names[@]}"; do if has_candidate "$p"; then echo "$p"; return; fi; done
}
updated=""
update() { [ -n "$updated" ] || { $sudo apt-get update -qq; updated=1; }; }

# Packages of another architecture (name:arch) need it added to dpkg first.
for need in "${packages[@]}"; do
  case "$need" in
    *:*) arch="${need#*:}"
         if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
           $sudo dpkg --add-architecture "$arch"
           updated=""
         fi ;;
  esac
done

missing=()
for need in "${packages[@]}"; do
  name="$(choose "$need")"
  if [ -z "$name" ]; then   # apt's lists are missing or old
    update
    name="$(choose "$need")"
    [ -n "$name" ] || { echo "deps.sh: this release has none of: ${need//|/ }" >&2; exit 1; }
  fi
  installed "$name" || missing+=("$name")
done
[ ${#missing[@]} -gt 0 ] || exit 0

echo "Installing: ${missing[*]}"
update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
