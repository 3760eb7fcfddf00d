#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# compare_frames.sh <node> <browser build's fp_frame_values.js> <desktop fp_frame_values> <output file>
# Runs the browser build's program in node, then the desktop one on its output.
set -eu
"$1" "$2" >"$4"
exec "$3" --compare "$4"
