#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The options of scripts/run.sh and scripts/web.sh reach what they set: -j N, else
# CMAKE_BUILD_PARALLEL_LEVEL (no -j, cmake --build reads it), else one job per processor;
# run.sh builds in build-run/ and passes the program its arguments; web.sh passes --port
# and --lan to its server; a bad -j or --port stops a script before anything is built.
# The scripts run from a copy of the checkout with dpkg, apt, cmake, emcmake, nproc and
# python3 replaced by stubs (no network, no root, a few seconds).
#   tests/scripts/build_options.sh <checkout>
# The stubs' bodies are single-quoted: they expand when the stubs run.
# shellcheck disable=SC2016
set -euo pipefail
source_root="$(realpath "${1:?usage: build_options.sh <checkout>}")"
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"

co="$t/checkout"
mkdir -p "$co"
cp -a "$source_root/scripts" "$co/"

installed_package_stubs
stub apt-get "$log_call"
stub nproc 'echo 7'
stub emcmake "$log_call"
stub python3 "$log_call"
# cmake --build <build> makes the program (which logs its arguments) and the page.
stub cmake "$log_call"'
if [ "$1" = --build ]; then
  mkdir -p "$2/shell"
  printf "#!/bin/sh\necho \"program \$*\" >>'"'$calls'"'\n" >"$2/shell/free-particle"
  chmod +x "$2/shell/free-particle"
  echo page >"$2/shell/free-particle.html"
fi'
export PATH="$stubs:$PATH"

# run <log> <environment words...> -- <command...>: runs it in the checkout copy with
# CMAKE_BUILD_PARALLEL_LEVEL unset unless given; output in $t/<log>, status in $status.
run() {
  local log="$1" vars=()
  shift
  while [ "$1" != -- ]; do vars+=("$1"); shift; done
  shift
  : >"$calls"
  status=0
  (cd "$co" && env -u CMAKE_BUILD_PARALLEL_LEVEL "${vars[@]}" "$@") >"$t/$log" 2>&1 || status=$?
}
called() { grep -qxF -- "$1" "$calls"; }
built_nothing() { ! grep -q '^cmake' "$calls"; }

# log | environment | command | the cmake --build call it makes
while IFS='|' read -r log vars command build; do
  # shellcheck disable=SC2086  # the table's words are split on purpose
  run "$log" $vars -- $command
  expect "$command ${vars:+($vars)}: status 0" test "$status" -eq 0
  expect "$command ${vars:+($vars)}: $build" called "$build"
done <<CASES
run-j||scripts/run.sh -j 3|cmake --build $co/build-run --target free-particle -j 3
run-jN||scripts/run.sh -j4|cmake --build $co/build-run --target free-particle -j 4
run-env|CMAKE_BUILD_PARALLEL_LEVEL=5|scripts/run.sh|cmake --build $co/build-run --target free-particle
run-default||scripts/run.sh|cmake --build $co/build-run --target free-particle -j 7
run-j-over-env|CMAKE_BUILD_PARALLEL_LEVEL=5|scripts/run.sh -j 2|cmake --build $co/build-run --target free-particle -j 2
web-j||scripts/web.sh --build-only -j 2 $t/page-j|cmake --build $co/build-web --target free-particle -j 2
web-env|CMAKE_BUILD_PARALLEL_LEVEL=5|scripts/web.sh --build-only $t/page-env|cmake --build $co/build-web --target free-particle
web-default||scripts/web.sh --build-only $t/page-default|cmake --build $co/build-web --target free-particle -j 7
CASES

run run-folder -- scripts/run.sh -j 2 -- -platform offscreen
expect "run.sh configures build-run/ without the tests" \
  grep -q "^cmake -S $co -B $co/build-run .*-DFP_BUILD_TESTS=OFF" "$calls"
expect "run.sh leaves build/ alone" test ! -e "$co/build"
expect "run.sh passes the program the arguments after --" called "program -platform offscreen"

run web-serve -- scripts/web.sh --lan --port 8123 "$t/page-serve"
expect "web.sh passes --lan and --port to its server" \
  grep -q "^python3 $co/scripts/lib/serve_page.py --lan --port 8123 .*$t/page-serve\$" "$calls"
run web-default-serve -- scripts/web.sh "$t/page-default-serve"
expect "web.sh without them passes neither" \
  grep -q "^python3 $co/scripts/lib/serve_page.py --page free-particle.html --icon [^ ]* $t/page-default-serve\$" "$calls"

# log | command: each stops with status 2 and one line, before anything is built.
while IFS='|' read -r log command; do
  # shellcheck disable=SC2086  # the table's words are split on purpose
  run "$log" -- $command
  expect "$command: status 2" test "$status" -eq 2
  expect "$command: one line" test "$(wc -l <"$t/$log")" -eq 1
  expect "$command: nothing built" built_nothing
done <<CASES
run-j0|scripts/run.sh -j 0
run-jx|scripts/run.sh -j x
run-j-alone|scripts/run.sh -j
web-jx|scripts/web.sh --build-only -jx $t/page-bad
web-port-high|scripts/web.sh --port 65536 $t/page-bad
web-port-zero|scripts/web.sh --port 0 $t/page-bad
web-port-word|scripts/web.sh --port eighty $t/page-bad
web-port-alone|scripts/web.sh --port
CASES

if [ "$failures" -ne 0 ]; then
  echo "build_options: $failures checks FAILED; output:" >&2
  for f in "$t"/run-* "$t"/web-*; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done >&2
  exit 1
fi
echo "build_options: -j, --port and --lan reach the build and the server"
