# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the script tests: a temporary folder $t, removed at exit, and the checks'
# tally (expect <what> <command...> counts a failing command in $failures).
t="$(mktemp -d)"
trap 'rm -rf "$t"' EXIT

failures=0
ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
expect() { local what="$1"; shift; if "$@"; then ok "$what"; else fail "$what"; fi; }
