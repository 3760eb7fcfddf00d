# SPDX-License-Identifier: GPL-3.0-or-later
# pkgconfig_without <folder> <module...>: fills the folder with links to every .pc file
# on pkg-config's search path but the named modules' and prints the folder, for
# PKG_CONFIG_LIBDIR: the configure step then runs as on a machine without them.
# shellcheck shell=bash
pkgconfig_without() {
  local folder="$1" dirs d f name hidden
  shift
  mkdir -p "$folder"
  IFS=: read -ra dirs <<<"$(pkg-config --variable pc_path pkg-config)"
  for d in "${dirs[@]}"; do
    for f in "$d"/*.pc; do
      [ -e "$f" ] || continue
      name="$(basename "$f" .pc)"
      hidden=""
      for module in "$@"; do [ "$name" != "$module" ] || hidden=1; done
      [ -n "$hidden" ] || [ -e "$folder/$name.pc" ] || ln -s "$f" "$folder/$name.pc"
    done
  done
  echo "$folder"
}
