#!/usr/bin/env bash
# Builds the Debian package and checks it: control fields, run-time dependencies, file
# list, the desktop entry and the metainfo (validated as packaged), the icon they name,
# and that the committed icon PNGs are renderings of the SVG. One line per check;
# exits non-zero when any check fails.
#   scripts/check-package.sh [build-folder]     (default: build-package)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/icon.sh
source "$root/scripts/icon.sh"

deb="$("$root/scripts/package.sh" "${1:-$root/build-package}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/tree"

failures=0
checks=0
pass() { checks=$((checks + 1)); echo "ok   $1"; }
fail() {
  checks=$((checks + 1)); failures=$((failures + 1))
  echo "FAIL $1"
  local line
  if [ -n "${2:-}" ]; then while IFS= read -r line; do echo "     $line"; done <<<"$2"; fi
}
# check <description> <command...>: passes when the command succeeds; shows its output otherwise.
check() {
  local what="$1"; shift
  local out
  if out="$("$@" 2>&1)"; then pass "$what"; else fail "$what" "$out"; fi
}

echo "Checking $deb"

field() { dpkg-deb -f "$deb" "$1"; }
equals() { [ "$1" = "$2" ] || { echo "got \"$1\", expected \"$2\""; return 1; }; }
check "package name is free-particle" equals "$(field Package)" free-particle
check "architecture is $(dpkg --print-architecture)" equals "$(field Architecture)" "$(dpkg --print-architecture)"

depends="$(field Depends)"
names_widgets() { grep -Eq '(^|[ ,])libqt6widgets6([ ,(]|$)' <<<"$depends" || { echo "Depends: $depends"; return 1; }; }
check "Depends names the Qt 6 widgets library (libqt6widgets6)" names_widgets

# The package's regular files, as dpkg-deb -c lists them, against the expected list.
expected_files() {
  {
    echo "./usr/bin/free-particle"
    echo "./usr/share/applications/$app_id.desktop"
    echo "./usr/share/metainfo/$app_id.metainfo.xml"
    echo "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    for size in "${icon_sizes[@]}"; do echo "./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"; done
  } | sort
}
dpkg-deb -c "$deb" >"$work/contents"
packaged_files() { awk '$1 ~ /^-/ { print $6 }' "$work/contents" | sort; }
same_files() {
  local differences
  differences="$(diff <(expected_files) <(packaged_files) | sed -n 's/^</missing:/p; s/^>/unexpected:/p')" || true
  [ -z "$differences" ] || { echo "$differences"; return 1; }
}
check "file list (dpkg-deb -c) is the binary, desktop entry, metainfo and icons" same_files
binary_mode() {
  grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/free-particle$' "$work/contents" || { grep free-particle$ "$work/contents"; return 1; }
}
check "binary is executable and owned by root" binary_mode

desktop="$work/tree/usr/share/applications/$app_id.desktop"
metainfo="$work/tree/usr/share/metainfo/$app_id.metainfo.xml"
# desktop-file-validate fails only on errors; its warnings count as failures here too.
validate_desktop() {
  local out
  out="$(desktop-file-validate "$desktop" 2>&1)" || { echo "$out"; return 1; }
  if grep -Eq 'error:|warning:' <<<"$out"; then echo "$out"; return 1; fi
  if [ -n "$out" ]; then echo "$out" >&2; fi
}
check "desktop entry is valid (desktop-file-validate)" validate_desktop
# appstreamcli fails only on errors and warnings; its infos (a missing content rating,
# a summary ending in a dot) count as failures here too.
validate_metainfo() {
  local out
  out="$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1)" || { echo "$out"; return 1; }
  if grep -Eq '^[EWI]: ' <<<"$out"; then echo "$out"; return 1; fi
}
check "metainfo is valid, without warnings or infos (appstreamcli validate --no-net)" validate_metainfo
check "metainfo, desktop entry and icon agree as installed (appstreamcli validate-tree --no-net)" \
  appstreamcli validate-tree --no-net --no-color "$work/tree"

icon_key() { sed -n 's/^Icon=//p' "$desktop"; }
names_icon() {
  local icon
  icon="$(icon_key)"
  [ "$icon" = "$app_id" ] || { echo "Icon=$icon, expected $app_id"; return 1; }
  [ -f "$work/tree/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || { echo "no scalable icon $icon.svg"; return 1; }
}
check "desktop entry's Icon= is the packaged icon ($app_id)" names_icon

# A PNG that no longer matches the SVG was not re-rendered after an edit.
pngs_match_svg() {
  local size fresh status=0
  for size in "${icon_sizes[@]}"; do
    fresh="$work/icon-$size.png"
    render_icon "$size" "$fresh"
    if ! compare -metric AE -fuzz 10% "$(icon_png "$size")" "$fresh" null: 2>/dev/null; then
      echo "${size}x${size} differs from the SVG: run scripts/render-icon.sh"
      status=1
    fi
  done
  return $status
}
check "icon PNGs are renderings of the SVG" pngs_match_svg

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures of $checks checks FAILED" >&2
  exit 1
fi
echo "check-package: all $checks checks passed"
