#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# compare_frames.sh <node> <browser build's fp_frame_values.js> <desktop fp_frame_values> <output file> [--slice K/N]
# Runs the browser build's program in node, then the desktop one on its output; with
# --slice, both on the same slice of the table.
set -eu
node="$1" browser="$2" desktop="$3" output="$4"
shift 4
"$node" "$browser" "$@" >"$output"
exec "$desktop" "$@" --compare "$output"
