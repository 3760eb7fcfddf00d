# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the script tests: a temporary folder $t, removed at exit, and the checks'
# tally (expect <what> <command...> counts a failing command in $failures).
# shellcheck shell=bash
t="$(mktemp -d)"
trap 'rm -rf "$t"' EXIT

failures=0
ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
expect() { local what="$1"; shift; if "$@"; then ok "$what"; else fail "$what"; fi; }

# Stubs for the system's commands: a script under test runs with "$stubs" first on its
# PATH. stub <name> <body> writes one; a body of "$log_call" records each call in "$calls".
# The bodies are single-quoted by the callers: they expand when the stubs run.
stubs="$t/stubs"
calls="$t/calls"
mkdir -p "$stubs"
stub() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$stubs/$1"; chmod +x "$stubs/$1"; }
# shellcheck disable=SC2016,SC2034  # expanded by the stubs; read by the tests
log_call='echo "$(basename "$0") $*" >>'"'$calls'"
# shellcheck disable=SC2016
# installed_package_stubs: id says root, and dpkg, dpkg-query and apt-cache say that every
# package is installed, so deps.sh installs nothing.
installed_package_stubs() {
  stub id 'if [ "${1:-}" = -u ]; then echo 0; else exec /usr/bin/id "$@"; fi'
  stub dpkg 'case "$1" in --print-architecture) echo amd64 ;; esac'
  stub dpkg-query 'echo "amd64 install ok installed"'
  stub apt-cache 'echo "  Candidate: 1.0"'
}
