#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the program's SVG icon into the PNG sizes that are committed beside it.
# The PNGs go into the window icon (a Qt resource, so no SVG image plugin is needed
# at run time) and into the hicolor theme for menus that do not draw SVG. Run it
# after every change to the SVG; scripts/check-package.sh fails while they differ.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/icon.sh
source "$root/scripts/icon.sh"
for size in "${icon_sizes[@]}"; do
  out="$(icon_png "$size")"
  mkdir -p "$(dirname "$out")"
  render_icon "$size" "$out"
  echo "$out"
done
