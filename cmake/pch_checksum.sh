#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler launcher of the precompiled headers' targets (cmake/precompiled_headers.cmake):
# runs the compile it is given (the build's own launcher, such as ccache, then the
# compiler and its arguments) and writes beside the precompiled header it made,
# <name>.gch, that file's checksum, <name>.gch.sum. ccache with pch_external_checksum
# hashes the checksum in place of the header itself (a few hundred megabytes) in each
# compile that uses it. A failed compile leaves no checksum behind.
#   cmake/pch_checksum.sh <command...>
set -euo pipefail
out=""
previous=""
for arg in "$@"; do
  if [ "$previous" = "-o" ]; then out="$arg"; fi
  previous="$arg"
done
case "$out" in
  *.gch) ;;
  *) exec "$@" ;;
esac
rm -f "$out.sum"
"$@"
b2sum "$out" | cut -d' ' -f1 > "$out.sum.new"
mv -f "$out.sum.new" "$out.sum"
