# SPDX-License-Identifier: GPL-3.0-or-later
# Output folders that a script may write into and clear: a folder the script makes
# holds a marker file naming the script; a later run clears only the script's own
# artefacts there, and any other non-empty folder is refused with nothing deleted.
# Sourced by the scripts that take an output folder.
# shellcheck shell=bash

# The marker's name; the source copy (scripts/lib/source_tree.sh) leaves out every
# folder that holds one.
output_marker=.free-particle-output

# claim_output_dir <folder> <script> <artefact pattern...>: makes the folder ready for
# the script's output. A new or empty folder is made and marked as the script's; a
# folder marked as the script's has the entries that match the patterns (shell globs
# of names directly in the folder) removed; anything else is refused (status 1).
claim_output_dir() {
  local dir="$1" owner="$2" pattern path
  shift 2
  if [ -e "$dir" ] && [ ! -d "$dir" ]; then
    echo "$owner: $dir exists and is not a folder; name a new or empty folder" >&2
    return 1
  fi
  if [ -d "$dir" ] && [ -n "$(ls -A -- "$dir")" ]; then
    if [ "$(cat -- "$dir/$output_marker" 2>/dev/null)" != "$owner" ]; then
      echo "$owner: $dir is not empty and was not made by $owner; nothing was deleted." >&2
      echo "$owner: name a new or empty folder, or one that $owner made before (it holds $output_marker)" >&2
      return 1
    fi
    for pattern in "$@"; do
      for path in "$dir"/$pattern; do
        if [ -e "$path" ] || [ -L "$path" ]; then rm -rf --one-file-system -- "$path"; fi
      done
    done
  fi
  mkdir -p -- "$dir"
  printf '%s\n' "$owner" >"$dir/$output_marker"
}
