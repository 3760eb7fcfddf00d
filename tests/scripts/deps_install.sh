#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/deps.sh as a user sees it, with dpkg, apt and sudo replaced by stubs (no
# network, no root): silent when nothing is missing, one line naming the missing
# packages without root or sudo, a line per step while installing with apt's output in
# its log, and that log's end when apt fails.
#   tests/scripts/deps_install.sh <checkout>
# The stubs' bodies are single-quoted: they expand when the stubs run.
# shellcheck disable=SC2016
set -euo pipefail
source_root="$(realpath "${1:?usage: deps_install.sh <checkout>}")"
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"

# The stubs and the few tools deps.sh needs are all its PATH holds, so that no sudo of
# the machine's is found; the sudo stub is in a folder of its own, added where a case
# wants it.
stubs="$t/stubs"
tools="$t/tools"
with_sudo="$t/with-sudo"
calls="$t/calls"
mkdir -p "$stubs" "$tools" "$with_sudo"
for tool in bash env grep mktemp tail cat; do ln -s "$(command -v "$tool")" "$tools/$tool"; done
stub() { printf '#!/usr/bin/env bash\n%s\n' "$3" >"$1/$2"; chmod +x "$1/$2"; }
stub "$stubs" id '[ "${1:-}" = -u ] && echo "$FAKE_UID"'
stub "$stubs" dpkg 'case "$1" in --print-architecture) echo amd64 ;; --print-foreign-architectures) echo arm64 ;; esac'
# A package is installed unless $MISSING names it.
stub "$stubs" dpkg-query 'for m in $MISSING; do [ "${*: -1}" != "$m" ] || exit 1; done; echo "amd64 install ok installed"'
stub "$stubs" apt-cache 'echo "  Candidate: 1.0"'
# apt-get prints as much as dpkg does; its install fails with $APT_STATUS.
stub "$stubs" apt-get 'echo "apt-get $*" >>'"'$calls'"'
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do echo "Unpacking package-$i ..."; done
[ "$1" != install ] || exit "${APT_STATUS:-0}"'
stub "$with_sudo" sudo 'echo "sudo $*" >>'"'$calls'"'; exec "$@"'

# deps <case> <uid> <missing> <apt status> <extra PATH folder or empty>: runs
# deps.sh run; its output in $t/<case>.out and .err, its status in $status.
deps() {
  local name="$1" path="$stubs:$tools"
  [ -z "$5" ] || path="$5:$path"
  : >"$calls"
  status=0
  FAKE_UID="$2" MISSING="$3" APT_STATUS="$4" TMPDIR="$t" PATH="$path" \
    bash "$source_root/scripts/deps.sh" run >"$t/$name.out" 2>"$t/$name.err" || status=$?
}
lines() { cat "$@" | wc -l; }
called() { grep -q "$1" "$calls"; }
log_of() { sed -n 's/^deps.sh: apt.s output goes to //p' "$t/$1.out"; }

deps complete 1000 "" 0 ""
expect "nothing missing, no root and no sudo: status 0" test "$status" -eq 0
expect "and not a word" test "$(lines "$t/complete.out" "$t/complete.err")" -eq 0

deps no-root 1000 "cmake libhwy-dev" 0 ""
expect "missing packages, no root and no sudo: status 1" test "$status" -eq 1
expect "in one line" test "$(lines "$t/no-root.out" "$t/no-root.err")" -eq 1
expect "which names them" grep -q "2 packages are missing (cmake libhwy-dev)" "$t/no-root.err"
expect "and says to run it as root or install sudo" grep -q "run 'scripts/deps.sh run' as root (su -), or install sudo" "$t/no-root.err"
expect "and apt was not run" bash -c "! grep -q . '$calls'"

deps root 0 "cmake libhwy-dev" 0 ""
expect "as root: status 0" test "$status" -eq 0
expect "one line names what it installs" grep -qx "Installing 2 packages: cmake libhwy-dev" "$t/root.out"
expect "apt-get installs them" called "^apt-get install -y --no-install-recommends cmake libhwy-dev$"
expect "apt's own output is not shown" bash -c "! grep -q Unpacking '$t/root.out' '$t/root.err'"
expect "a few lines in all" test "$(lines "$t/root.out" "$t/root.err")" -le 5
expect "apt's output is in the log it names" grep -q "Unpacking package-20" "$(log_of root)"

deps sudo 1000 "cmake" 0 "$with_sudo"
expect "no root but sudo: status 0" test "$status" -eq 0
expect "apt-get runs through sudo" called "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends cmake$"

deps failure 0 "cmake" 100 ""
expect "apt failing: status 1" test "$status" -eq 1
expect "the end of apt's output is shown" grep -q "Unpacking package-20" "$t/failure.err"
expect "with the log's path" grep -qF "apt's output is in $(log_of failure)" "$t/failure.err"

if [ "$failures" -ne 0 ]; then
  echo "deps_install: $failures checks FAILED; output:" >&2
  for f in "$t"/*.out "$t"/*.err; do echo "--- $f"; cat "$f"; done >&2
  exit 1
fi
echo "deps_install: deps.sh says what it does in a line per step"
