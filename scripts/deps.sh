#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that a purpose needs, when any of them is missing. Runs
# apt-get as root, or through sudo; without either it names the missing packages in one
# line and stops. It prints a line per step; apt's and dpkg's own output goes to a log
# file, whose path it prints, and whose end it shows when a step fails.
#   scripts/deps.sh run       building and running the program (scripts/run.sh)
#   scripts/deps.sh package   run, and building the Debian package (scripts/package.sh)
#   scripts/deps.sh package-checks   package, and its checks (scripts/check-package.sh)
#   scripts/deps.sh web       building the browser page (WebAssembly) and serving it
#                             (scripts/web.sh)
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
  # the node that emcc runs its JavaScript tools in (the test build runs its wasm
  # programs in it too)
  nodejs
  # the faces the page embeds, with their licences (platform/web/CMakeLists.txt)
  fonts-dejavu-core fonts-liberation "fonts-liberation-sans-narrow|fonts-liberation"
  # the page's local web server (scripts/lib/serve_page.py)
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
  # the page's tests and its benchmark: headless Chromium driven over the DevTools
  # protocol by the system's python3 (tests/web/cdp.py, bench/web/frame_rate.sh)
  chromium python3-websocket
  # the fuzz targets (scripts/fuzz.sh)
  clang libclang-rt-dev
  # the compiler cache that the test command's repeated builds share (scripts/test.sh)
  ccache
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
# missing_needs: sets missing to the needs not installed, each as the name this release
# has, or as written ("a|b") where apt's lists know none of its names yet.
missing_needs() {
  local need name
  missing=()
  for need in "${packages[@]}"; do
    name="$(choose "$need")"
    if [ -z "$name" ]; then missing+=("$need"); elif ! installed "$name"; then missing+=("$name"); fi
  done
}
missing_needs
[ ${#missing[@]} -gt 0 ] || exit 0

# Root, or sudo; without either, one line that says what to do.
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "deps.sh: ${#missing[@]} packages are missing (${missing[*]}); installing them needs root:" \
      "run 'scripts/deps.sh $purpose' as root (su -), or install sudo" >&2
    exit 1
  fi
  sudo="sudo"
fi

log="$(mktemp "${TMPDIR:-/tmp}/free-particle-deps.XXXXXX.log")"
# step <what> <command...>: prints what it does, runs the command as root with its
# output in the log, and shows the log's end when it fails.
step() {
  local what="$1" status=0
  shift
  echo "$what"
  # sudo clears the environment: env passes DEBIAN_FRONTEND on.
  $sudo env DEBIAN_FRONTEND=noninteractive "$@" >>"$log" 2>&1 </dev/null || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 25 "$log" >&2
    echo "deps.sh: that step failed (status $status); apt's output is in $log" >&2
    exit 1
  fi
}
echo "deps.sh: apt's output goes to $log"

# Packages of another architecture (name:arch) need it added to dpkg first.
for need in "${missing[@]}"; do
  case "$need" in
    *:*) arch="${need#*:}"
         if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
           step "Adding the $arch architecture to dpkg" dpkg --add-architecture "$arch"
         fi ;;
  esac
done

step "Updating the package lists" apt-get update
# Names that the lists did not know before are chosen now.
missing_needs
for need in "${missing[@]}"; do
  if [ -z "$(choose "$need")" ]; then echo "deps.sh: this release has none of: ${need//|/ }" >&2; exit 1; fi
done
[ ${#missing[@]} -gt 0 ] || { echo "Nothing left to install."; exit 0; }
step "Installing ${#missing[@]} packages: ${missing[*]}" apt-get install -y --no-install-recommends "${missing[@]}"
echo "Installed."
