#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The scripts that take an output folder delete nothing they did not make: each runs
# with a folder that holds a user's files and must refuse it, leaving them as they are;
# with a new folder it must work, and run again there it must replace its own results
# and keep a file the user added. The scripts run from a copy of the checkout, with apt,
# dpkg, debootstrap, chroot, mount, the compilers and qemu replaced by stubs on PATH, so
# no network or root is needed and nothing outside a temporary folder is touched.
#   tests/scripts/output_folders.sh <checkout>
set -euo pipefail
source_root="$(realpath "${1:?usage: output_folders.sh <checkout>}")"
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"

# ---- a copy of the checkout, with a .git of its own ----
co="$t/checkout"
mkdir -p "$co/debian" "$co/.git" "$co/fuzz/corpus/fuzz_run"
cp -a "$source_root/scripts" "$co/"
cp "$source_root/debian/changelog" "$co/debian/"
echo "seed" >"$co/fuzz/corpus/fuzz_run/seed"
echo "ref: refs/heads/main" >"$co/.git/HEAD"
version="$(sed -n '1s/^free-particle (\([^)]*\)).*/\1/p' "$co/debian/changelog")"

# ---- stubs ----
installed_package_stubs
stub sudo '[ "${1:-}" != -- ] || shift; exec "$@"'
stub apt-get "$log_call"
stub dpkg-parsechangelog "echo '$version'"
# Builds "the package": the results land in the parent of the source folder, as dpkg-buildpackage's do.
stub dpkg-buildpackage "$log_call"'
for f in .dsc .tar.xz _amd64.deb _amd64.changes _amd64.buildinfo; do echo built >"../free-particle_'"$version"'$f"; done'
stub debootstrap "$log_call; exit 1"
for tool in mount umount chroot; do stub "$tool" "$log_call; exit 1"; done
stub aarch64-linux-gnu-g++ "$log_call"'; while [ $# -gt 0 ]; do [ "$1" = -o ] && echo built >"$2"; shift; done'
stub qemu-aarch64 "$log_call"
stub clang++ "$log_call"
# cmake -B <build>: "builds" each fuzz target as a program that exits 0; cmake --build
# <build> "builds" the browser page.
stub cmake "$log_call"'
while [ $# -gt 0 ]; do
  if [ "$1" = -B ]; then mkdir -p "$2/fuzz"; for f in fuzz_conversions fuzz_raster fuzz_run fuzz_rows; do
    printf "#!/bin/sh\nexit 0\n" >"$2/fuzz/$f"; chmod +x "$2/fuzz/$f"; done; fi
  if [ "$1" = --build ]; then mkdir -p "$2/shell"; echo page >"$2/shell/free-particle.html"; fi
  shift
done'
stub emcmake "$log_call"
export PATH="$stubs:$PATH"
export FP_DEBOOTSTRAP_CACHE="$t/debootstrap-cache" TMPDIR="$t"

# user_folder <dir>: a folder of a user's, with a file and a subfolder.
user_folder() { mkdir -p "$1/project"; echo "notes" >"$1/notes.txt"; echo "work" >"$1/project/main.c"; }
user_files_intact() { [ "$(cat "$1/notes.txt")" = notes ] && [ "$(cat "$1/project/main.c")" = work ]; }
called() { grep -q "^$1" "$calls" 2>/dev/null; }
# run <log> <command...>: runs it in the checkout copy; its status is kept in $status.
run() { local log="$1"; shift; status=0; (cd "$co" && "$@") >"$t/$log" 2>&1 || status=$?; }
refused() { [ "$status" -ne 0 ] && grep -q "not empty and was not made by" "$t/$1"; }

# ---- scripts/package.sh ----
user_folder "$t/victim"
run package-victim scripts/package.sh "$t/victim"
expect "package.sh refuses a user's folder" refused package-victim
expect "package.sh leaves the user's files in it" user_files_intact "$t/victim"
expect "package.sh built nothing there" bash -c "! ls '$t/victim' | grep -q free-particle"

run package-checkout scripts/package.sh .
expect "package.sh refuses the checkout" refused package-checkout
expect "package.sh leaves the checkout whole" test -f "$co/.git/HEAD" -a -f "$co/scripts/package.sh"

run package-dist scripts/package.sh dist
expect "package.sh builds in a new folder inside the checkout" test "$status" -eq 0 -a -f "$co/dist/free-particle_${version}_amd64.deb"
expect "the source copy leaves out the output folder" test -f "$co/dist/free-particle-$version/scripts/package.sh" -a ! -e "$co/dist/free-particle-$version/dist"
echo "notes" >"$co/dist/notes.txt"
echo "stale" >"$co/dist/free-particle-$version/stale"
run package-again scripts/package.sh dist
expect "package.sh builds again in its own folder" test "$status" -eq 0 -a -f "$co/dist/free-particle_${version}_amd64.deb"
expect "package.sh replaces its own earlier results" test ! -e "$co/dist/free-particle-$version/stale"
expect "package.sh keeps a file the user put in its folder" test "$(cat "$co/dist/notes.txt")" = notes

# ---- scripts/check-release.sh ----
: >"$calls"
run release-victim scripts/check-release.sh "$t/victim" trixie
expect "check-release.sh refuses a user's folder" refused release-victim
expect "check-release.sh leaves the user's files in it" user_files_intact "$t/victim"
expect "check-release.sh went no further" bash -c "! grep -q debootstrap '$calls'"
run release-new scripts/check-release.sh "$t/release" trixie
expect "check-release.sh takes a new folder (and goes on to debootstrap)" called debootstrap
echo "notes" >"$t/release/notes.txt"
: >"$calls"
run release-again scripts/check-release.sh "$t/release" trixie
expect "check-release.sh takes its own folder again" called debootstrap
expect "check-release.sh keeps a file the user put in its folder" test "$(cat "$t/release/notes.txt")" = notes

# ---- scripts/check-clean-install.sh: its folder is clean-root/ beside the .deb ----
mkdir -p "$t/debs"
echo deb >"$t/debs/free-particle_${version}_amd64.deb"
user_folder "$t/debs/clean-root"
: >"$calls"
run clean-victim scripts/check-clean-install.sh "$t/debs/free-particle_${version}_amd64.deb" /bin/true
expect "check-clean-install.sh refuses a clean-root folder it did not make" refused clean-victim
expect "check-clean-install.sh leaves the user's files in it" user_files_intact "$t/debs/clean-root"
expect "check-clean-install.sh went no further" bash -c "! grep -q debootstrap '$calls'"
rm -rf "$t/debs/clean-root"
run clean-new scripts/check-clean-install.sh "$t/debs/free-particle_${version}_amd64.deb" /bin/true
expect "check-clean-install.sh takes a new folder (and goes on to debootstrap)" called debootstrap
echo "notes" >"$t/debs/clean-root/notes.txt"
: >"$calls"
run clean-again scripts/check-clean-install.sh "$t/debs/free-particle_${version}_amd64.deb" /bin/true
expect "check-clean-install.sh takes its own folder again" called debootstrap
expect "check-clean-install.sh keeps a file the user put in its folder" test "$(cat "$t/debs/clean-root/notes.txt")" = notes

# ---- scripts/arm64-check.sh ----
run arm64-victim scripts/arm64-check.sh "$t/victim"
expect "arm64-check.sh refuses a user's folder" refused arm64-victim
expect "arm64-check.sh leaves the user's files in it" user_files_intact "$t/victim"
run arm64-new scripts/arm64-check.sh "$t/arm64"
expect "arm64-check.sh builds in a new folder" test "$status" -eq 0 -a -f "$t/arm64/phase_rotation_check"
echo "notes" >"$t/arm64/notes.txt"
run arm64-again scripts/arm64-check.sh "$t/arm64"
expect "arm64-check.sh builds again in its own folder" test "$status" -eq 0
expect "arm64-check.sh keeps a file the user put in its folder" test "$(cat "$t/arm64/notes.txt")" = notes

# ---- scripts/web.sh ----
user_folder "$t/victim"
: >"$calls"
run web-victim scripts/web.sh --build-only "$t/victim"
expect "web.sh refuses a user's folder" refused web-victim
expect "web.sh leaves the user's files in it" user_files_intact "$t/victim"
expect "web.sh built nothing" bash -c "! grep -q '^emcmake' '$calls' && ! ls '$t/victim' | grep -q free-particle"
run web-new scripts/web.sh --build-only "$t/web"
expect "web.sh puts the page in a new folder and prints its path" \
  test "$status" -eq 0 -a -f "$t/web/free-particle.html" -a "$(tail -n 1 "$t/web-new")" = "$t/web/free-particle.html"
echo "notes" >"$t/web/notes.txt"
echo "old" >"$t/web/free-particle.html"
run web-again scripts/web.sh --build-only "$t/web"
expect "web.sh replaces its own page" test "$status" -eq 0 -a "$(cat "$t/web/free-particle.html")" = page
expect "web.sh keeps a file the user put in its folder" test "$(cat "$t/web/notes.txt")" = notes

# ---- scripts/fuzz.sh: its findings folder keeps what libFuzzer did not save ----
findings="$co/build-fuzz/findings/fuzz_run"
mkdir -p "$findings"
echo "kept" >"$findings/notes.txt"
echo "old" >"$findings/crash-0123"
run fuzz scripts/fuzz.sh 1 fuzz_run
expect "fuzz.sh runs" test "$status" -eq 0
expect "fuzz.sh removes its earlier findings" test ! -e "$findings/crash-0123"
expect "fuzz.sh keeps a file the user put in its findings folder" test "$(cat "$findings/notes.txt")" = kept

if [ "$failures" -ne 0 ]; then
  echo "output_folders: $failures checks FAILED; logs:" >&2
  for f in "$t"/*-*; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done >&2
  exit 1
fi
echo "output_folders: every script kept the user's files"
