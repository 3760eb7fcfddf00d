#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks it: control fields, run-time dependencies (Qt
# and the fonts), version, the files that matter with their modes, the changelog, the
# copyright file and the manual page, the desktop entry and the metainfo (validated as
# packaged), the icon they name, that the committed icon PNGs are renderings of the
# SVG, and lintian (no error or warning). One line per check; exits non-zero when any
# check fails.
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
depends_on() { grep -Eq "(^|[ ,])$1([ ,(]|\$)" <<<"$depends" || { echo "Depends: $depends"; return 1; }; }
check "Depends names the Qt 6 widgets library (libqt6widgets6)" depends_on libqt6widgets6
check "Depends names the layout's fonts (fonts-liberation: Liberation Sans Narrow and Serif)" depends_on fonts-liberation
check "Depends names the default sans-serif face (fonts-dejavu-core)" depends_on fonts-dejavu-core
version="$(field Version)"
debian_revision() { [[ "$version" =~ ^[0-9][^-]*-[0-9][^-]*$ ]] || { echo "Version: $version"; return 1; }; }
check "version $version has a Debian revision" debian_revision

# The files that matter, wherever else the package may grow.
dpkg-deb -c "$deb" >"$work/contents"
doc="usr/share/doc/free-particle"
wanted_files() {
  echo "usr/bin/free-particle"
  echo "usr/share/applications/$app_id.desktop"
  echo "usr/share/metainfo/$app_id.metainfo.xml"
  echo "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  for size in "${icon_sizes[@]}"; do echo "usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"; done
  echo "usr/share/man/man1/free-particle.1.gz"
  echo "$doc/copyright"
  echo "$doc/changelog.Debian.gz"
}
has_files() {
  local file status=0
  while IFS= read -r file; do
    [ -f "$work/tree/$file" ] || { echo "missing: /$file"; status=1; }
  done < <(wanted_files)
  return $status
}
check "holds the binary, desktop entry, metainfo, icons, manual page, copyright and changelog" has_files
# Everything root's; the binary and directories rwxr-xr-x, other files rw-r--r--.
modes_and_owners() {
  awk '$2 != "root/root" { print "owner " $2 ": " $6; bad = 1 }
       $1 ~ /^d/ && $1 != "drwxr-xr-x" { print $1 ": " $6; bad = 1 }
       $1 ~ /^-/ && $6 == "./usr/bin/free-particle" && $1 != "-rwxr-xr-x" { print $1 ": " $6; bad = 1 }
       $1 ~ /^-/ && $6 != "./usr/bin/free-particle" && $1 != "-rw-r--r--" { print $1 ": " $6; bad = 1 }
       END { exit bad }' "$work/contents"
}
check "files and directories are root's, with Debian's usual modes" modes_and_owners

# The changelog's top entry is this package's version.
changelog_version() {
  local top
  top="$(zcat "$work/tree/$doc/changelog.Debian.gz" | head -n 1)"
  [[ "$top" == "free-particle ($version) "* ]] || { echo "top entry: $top"; return 1; }
}
check "changelog's top entry is version $version" changelog_version
# A machine-readable copyright file that licenses the program under GPL-3.0-or-later.
copyright_file() {
  local file="$work/tree/$doc/copyright"
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$file" || { echo "no DEP-5 Format line"; return 1; }
  awk '/^Files: \*$/ { files = 1; next } files && /^License:/ { print; exit }' "$file" | grep -qx 'License: GPL-3+' ||
    { echo "Files: * is not under License: GPL-3+"; return 1; }
}
check "copyright file is DEP-5, the program under GPL-3+" copyright_file
manual_page() { man --warnings -l "$work/tree/usr/share/man/man1/free-particle.1.gz" 2>&1 >/dev/null | grep . && return 1; return 0; }
check "manual page formats without warnings (man --warnings)" manual_page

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

project_license() {
  grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || { grep project_license "$metainfo"; return 1; }
}
check "metainfo gives the project's licence, GPL-3.0-or-later" project_license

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

# lintian, as a distribution runs it: no error and no warning, infos shown.
run_lintian() {
  local as_root=()
  if [ "$(id -u)" -eq 0 ]; then as_root=(--allow-root); fi
  lintian "${as_root[@]}" --fail-on error,warning --display-info "$deb" >"$work/lintian" 2>&1
  local status=$?
  [ $status -eq 0 ] && ! grep -Eq '^[EW]: ' "$work/lintian"
}
check "lintian reports no error and no warning" run_lintian
echo "lintian:"
sed 's/^/     /' "$work/lintian"

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures of $checks checks FAILED" >&2
  exit 1
fi
echo "check-package: all $checks checks passed"
