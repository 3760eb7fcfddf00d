#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The conventional configure step on a machine that lacks a suite's test-only
# dependency: the suite is left out with a message naming the Debian package, and
# FP_REQUIRE_ALL_TESTS stops the configure step instead. This machine has everything,
# so the dependencies are hidden: libxcb from pkg-config (a copy of its search path
# without xcb), Qt's private headers with CMAKE_DISABLE_FIND_PACKAGE_Qt6GuiPrivate and,
# for the check of the folders Qt's private targets name, with imported targets of a
# project of its own.
#   tests/scripts/test_dependencies.sh <checkout>
set -euo pipefail
source_root="$(realpath "${1:?usage: test_dependencies.sh <checkout>}")"
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"

# configure <name> <cmake options...>: configures the project in $t/<name>; output in
# $t/<name>.log, status in $status.
configure() {
  local name="$1"; shift
  status=0
  cmake -S "$source_root" -B "$t/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$t/$name.log" 2>&1 || status=$?
}
# says <name> <text>: the configure output holds the text (CMake wraps long messages).
export t
says() { tr -s ' \n' '  ' <"$t/$1.log" | grep -qF -- "$2"; }
# lists <name> <test regex>: the configured build has a test of that name.
lists() { local tests; tests="$(ctest --test-dir "$t/$1" -N)"; grep -Eq "Test +#[0-9]+: $2\$" <<<"$tests"; }

# pkg-config's search path without xcb.
# shellcheck source=scripts/lib/pkgconfig_without.sh
source "$source_root/scripts/lib/pkgconfig_without.sh"
pc="$(pkgconfig_without "$t/pkgconfig" xcb)"
export -f lists
expect "the copied search path hides xcb" bash -c "! PKG_CONFIG_LIBDIR='$pc' pkg-config --exists xcb"

PKG_CONFIG_LIBDIR="$pc" configure no-xcb -DFP_X11=OFF
expect "without xcb, -DFP_X11=OFF configures" test "$status" -eq 0
expect "without xcb, one message names libxcb1-dev" \
  test "$(grep -c 'Leaving out the end-to-end suites: libxcb not found; apt-get install libxcb1-dev' "$t/no-xcb.log")" -eq 1
expect "without xcb, the end-to-end suites are left out" bash -c "! lists no-xcb 'tst_e2e_.*'"
expect "without xcb, the offscreen suites stay" lists no-xcb tst_control_panel

PKG_CONFIG_LIBDIR="$pc" configure no-xcb-required -DFP_X11=OFF -DFP_REQUIRE_ALL_TESTS=ON
expect "without xcb, FP_REQUIRE_ALL_TESTS stops the configure step" test "$status" -ne 0
expect "and names libxcb1-dev" says no-xcb-required "apt-get install libxcb1-dev"

configure no-private -DCMAKE_DISABLE_FIND_PACKAGE_Qt6GuiPrivate=ON
expect "without Qt's private headers the project configures" test "$status" -eq 0
expect "one message names qt6-base-private-dev" \
  test "$(grep -c "Leaving out tst_accessibility: Qt's private headers not found; apt-get install qt6-base-private-dev" "$t/no-private.log")" -eq 1
expect "tst_accessibility is left out" bash -c "! lists no-private tst_accessibility"
expect "the other shell suites stay" lists no-private tst_control_panel

configure no-private-required -DCMAKE_DISABLE_FIND_PACKAGE_Qt6GuiPrivate=ON -DFP_REQUIRE_ALL_TESTS=ON
expect "without Qt's private headers, FP_REQUIRE_ALL_TESTS stops the configure step" test "$status" -ne 0
expect "and names qt6-base-private-dev" says no-private-required "apt-get install qt6-base-private-dev"

configure everything -DFP_REQUIRE_ALL_TESTS=ON
expect "with everything installed, FP_REQUIRE_ALL_TESTS configures" test "$status" -eq 0
expect "and keeps tst_accessibility" lists everything tst_accessibility
expect "and the end-to-end suites" lists everything tst_e2e_run

# fp_private_headers_found on imported targets of a project of its own, defined as Qt
# defines them: Qt 6.4 names the private folders plainly; 6.8 and later wrap them in
# generator expressions and define the targets without qt6-base-private-dev, whose
# folders are then all that is missing.
#   <case>|<GuiPrivate's include folders>|<CorePrivate's include folders>|<found>
headers=(private/qguiapplication_p.h qpa/qplatformaccessibility.h qpa/qplatformintegration.h)
for header in "${headers[@]}"; do
  mkdir -p "$(dirname "$t/targets/all/$header")" && touch "$t/targets/all/$header"
done
mkdir -p "$t/targets/core" "$t/targets/empty" "$t/targets/partial/qpa"
touch "$t/targets/partial/qpa/qplatformintegration.h"
if_private='$<$<BOOL:$<TARGET_PROPERTY:Qt6::Gui,_qt_module_has_private_headers>>'
if_unset='$<$<BOOL:$<TARGET_PROPERTY:Qt6::Gui,_qt_unset>>'
cases=(
  "folders holding the headers|$t/targets/empty;$t/targets/all|$t/targets/core|TRUE"
  "those folders in generator expressions|$if_private:>;$if_private:$t/targets/all>|$if_private:$t/targets/core>|TRUE"
  "missing folders in generator expressions|$if_private:>;$if_private:$t/targets/absent>|$if_private:$t/targets/absent-core>|FALSE"
  "a missing folder|$t/targets/all;$t/targets/absent|$t/targets/core|FALSE"
  "a missing folder of CorePrivate|$t/targets/all|$t/targets/absent-core|FALSE"
  "a folder without the headers|$t/targets/empty|$t/targets/core|FALSE"
  "a folder without two of them|$t/targets/partial|$t/targets/core|FALSE"
  "a folder its condition leaves out|$if_unset:$t/targets/all>|$t/targets/core|FALSE"
  "a generator expression of another form|\$<\$<CONFIG:Release>:$t/targets/all>|$t/targets/core|FALSE"
)
{
  echo "cmake_minimum_required(VERSION 3.25)"
  echo "project(private_targets NONE)"
  echo "include(\"$source_root/cmake/test_dependencies.cmake\")"
  echo "fp_private_headers_found(found ${headers[*]})"
  echo "message(NOTICE \"no private targets: found=\${found}\")"
  echo "add_library(Qt6::Gui INTERFACE IMPORTED)"
  echo "set_target_properties(Qt6::Gui PROPERTIES _qt_module_has_private_headers TRUE)"
  echo "add_library(Qt6::CorePrivate INTERFACE IMPORTED)"
  echo "add_library(Qt6::GuiPrivate INTERFACE IMPORTED)"
  for row in "${cases[@]}"; do
    IFS='|' read -r name gui core _ <<<"$row"
    echo "set_target_properties(Qt6::GuiPrivate PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"$gui\")"
    echo "set_target_properties(Qt6::CorePrivate PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"$core\")"
    echo "fp_private_headers_found(found ${headers[*]})"
    echo "message(NOTICE \"$name: found=\${found}\")"
  done
} >"$t/targets/CMakeLists.txt"
status=0
cmake -S "$t/targets" -B "$t/targets/build" -G Ninja >"$t/targets.log" 2>&1 || status=$?
expect "the project of private targets configures" test "$status" -eq 0
expect "without private targets there are no private headers" says targets "no private targets: found=FALSE"
for row in "${cases[@]}"; do
  IFS='|' read -r name _ _ found <<<"$row"
  expect "private headers through $name: $found" says targets "$name: found=$found"
done

if [ "$failures" -ne 0 ]; then
  echo "test_dependencies: $failures checks FAILED; logs:" >&2
  for f in "$t"/*.log; do echo "--- $f"; tail -n 30 "$f"; done >&2
  exit 1
fi
echo "test_dependencies: each missing dependency leaves its suites out with one message"
