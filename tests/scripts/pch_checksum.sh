#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake/pch_checksum.sh, the precompiled headers' compiler launcher: a compile that makes
# a .gch leaves that file's checksum beside it, a new header a new checksum; a failed one
# leaves none, not even the last one's, and its status; any other compile runs as it is.
# The compiler is a stub that writes its -o file (a few seconds, no compiler).
#   tests/scripts/pch_checksum.sh <checkout>
set -euo pipefail
source_root="$(realpath "${1:?usage: pch_checksum.sh <checkout>}")"
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"
launcher="$source_root/cmake/pch_checksum.sh"

# The stub compiler writes $CONTENT into the file after -o and exits with $STATUS.
# shellcheck disable=SC2016  # expanded when the stub runs
stub fake-c++ 'while [ $# -gt 0 ]; do if [ "$1" = -o ]; then printf %s "$CONTENT" >"$2"; fi; shift; done
exit "${STATUS:-0}"'
compile() { "$launcher" "$stubs/fake-c++" -x c++-header -o "$@" -c in.cxx; }
cd "$t"

sum_matches() { [ "$(cat "$1.sum")" = "$(b2sum "$1" | cut -d' ' -f1)" ]; }
CONTENT=first compile first.gch
expect "a precompiled header gets its content's checksum" sum_matches first.gch
old_sum="$(cat first.gch.sum)"
CONTENT=second compile first.gch
expect "a new header, a new checksum" sum_matches first.gch
expect "the checksum changed with it" [ "$(cat first.gch.sum)" != "$old_sum" ]

status=0
CONTENT=broken STATUS=3 compile first.gch || status=$?
expect "a failed compile keeps its status" [ "$status" -eq 3 ]
expect "a failed compile leaves no checksum" [ ! -e first.gch.sum ]

CONTENT=object compile object.o
expect "another compile runs" [ "$(cat object.o)" = object ]
expect "another compile gets no checksum" [ ! -e object.o.sum ]
[ "$failures" -eq 0 ]
