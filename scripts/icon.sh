# SPDX-License-Identifier: GPL-3.0-or-later
# The program's icon: where its SVG and its PNG renderings live, and how a PNG is
# rendered. Sourced by scripts/render-icon.sh and scripts/check-package.sh, which set
# root to the repository's folder.
# shellcheck shell=bash
: "${root:?the sourcing script sets root}"
app_id="org.example.FreeParticle"
icon_dir="$root/shell/desktop/icons/hicolor"
icon_svg="$icon_dir/scalable/apps/$app_id.svg"
# shellcheck disable=SC2034  # read by the sourcing scripts
icon_sizes=(16 24 32 48 64 128 256)

icon_png() { echo "$icon_dir/$1x$1/apps/$app_id.png"; }

render_icon() {
  rsvg-convert --width "$1" --height "$1" --output "$2" "$icon_svg"
}
