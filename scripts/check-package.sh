#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source and binary packages (scripts/package.sh) and checks what
# lintian does not: the run-time dependencies (Qt's platform plugins and the fonts),
# the files that matter, that the manual page and the metainfo give the changelog's
# version, the desktop entry and the metainfo (validated as packaged), the icon they
# name, and that the committed icon PNGs are renderings of the SVG; then lintian on the
# .changes, source and binary (no error or warning). One line per check; exits non-zero
# when any check fails.
#   scripts/check-package.sh [output-folder]     (default: build-package)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/icon.sh
source "$root/scripts/icon.sh"

out="$(realpath -m "${1:-$root/build-package}")"
"$root/scripts/deps.sh" package-checks >&2
deb="$("$root/scripts/package.sh" "$out")"
changes=("$out"/free-particle_*.changes)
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
depends="$(field Depends)"
depends_on() { grep -Eq "(^|[ ,|])$1([ ,|(]|\$)" <<<"$depends" || { echo "Depends: $depends"; return 1; }; }
check "Depends names the Qt 6 widgets library (libqt6widgets6)" depends_on libqt6widgets6
check "Depends names Qt's platform plugins (qt6-qpa-plugins)" depends_on qt6-qpa-plugins
narrow_face() {
  grep -Fq 'fonts-liberation-sans-narrow | fonts-liberation (<< 1:2)' <<<"$depends" || { echo "Depends: $depends"; return 1; }
}
check "Depends names Liberation Sans Narrow's package on Debian 13 and 12" narrow_face
check "Depends names Liberation Serif's package (fonts-liberation)" depends_on fonts-liberation
check "Depends names the default sans-serif face (fonts-dejavu-core)" depends_on fonts-dejavu-core
version="$(field Version)"

# The files that matter, wherever else the package may grow.
doc="usr/share/doc/free-particle"
wanted_files() {
  echo "usr/bin/free-particle"
  echo "usr/share/applications/$app_id.desktop"
  echo "usr/share/metainfo/$app_id.metainfo.xml"
  echo "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  for size in "${icon_sizes[@]}"; do echo "usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"; done
  echo "usr/share/man/man1/free-particle.1.gz"
  echo "$doc/copyright"
  echo "$doc/changelog.gz"
}
has_files() {
  local file status=0
  while IFS= read -r file; do
    [ -f "$work/tree/$file" ] || { echo "missing: /$file"; status=1; }
  done < <(wanted_files)
  return $status
}
check "holds the binary, desktop entry, metainfo, icons, manual page, copyright and changelog" has_files
# The changelog is the one place the version is written; the manual page and the
# metainfo's newest release must give the same.
manual_page_version() {
  local th
  th="$(zcat "$work/tree/usr/share/man/man1/free-particle.1.gz" | grep -m1 '^\.TH')"
  [[ "$th" == *"\"free-particle $version\""* ]] || { echo "$th"; return 1; }
}
check "manual page is for version $version" manual_page_version
metainfo_version() {
  local newest
  newest="$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)"
  [ "$newest" = "$version" ] || { echo "newest release in the metainfo: $newest"; return 1; }
}

desktop="$work/tree/usr/share/applications/$app_id.desktop"
metainfo="$work/tree/usr/share/metainfo/$app_id.metainfo.xml"
check "metainfo's newest release is version $version" metainfo_version
# desktop-file-validate fails only on errors; its warnings count as failures here too.
validate_desktop() {
  local out
  out="$(desktop-file-validate "$desktop" 2>&1)" || { echo "$out"; return 1; }
  if grep -Eq 'error:|warning:' <<<"$out"; then echo "$out"; return 1; fi
  if [ -n "$out" ]; then echo "$out" >&2; fi
}
check "desktop entry is valid (desktop-file-validate)" validate_desktop
# appstreamcli fails only on errors and warnings; its infos (a missing content rating,
# a summary ending in a dot) count as failures here too, but one: AppStream before 1.0
# does not know the <developer> element that 1.0 asks for instead of <developer_name>.
validate_metainfo() {
  local out notices
  out="$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1)" || { echo "$out"; return 1; }
  notices="$(grep -E '^[EWI]: ' <<<"$out")" || return 0
  if appstream_before_1_0; then
    notices="$(grep -Ev '^I: [^ ]+ unknown-tag developer$' <<<"$notices")" || return 0
  fi
  echo "$out"
  return 1
}
appstream_before_1_0() {
  local v
  v="$(dpkg-query -W -f='${Version}' appstream)"
  dpkg --compare-versions "$v" lt 1.0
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

# The browser page's package, unless the pkg.free-particle.noweb profile left it out: the one HTML file,
# holding the program, the faces and their licences, with nothing to fetch.
web_debs=("$out"/free-particle-web_"$version"_all.deb)
if [[ " ${DEB_BUILD_PROFILES:-} " == *" pkg.free-particle.noweb "* ]]; then
  echo "skip free-particle-web (build profile pkg.free-particle.noweb)"
else
  page="$work/web/usr/share/free-particle/free-particle.html"
  web_page_holds_all() {
    [ -f "${web_debs[0]}" ] || { echo "no ${web_debs[0]##*/}"; return 1; }
    dpkg-deb -x "${web_debs[0]}" "$work/web"
    [ -f "$page" ] || { echo "missing: /usr/share/free-particle/free-particle.html"; return 1; }
    local what
    for what in 'data:application/octet-stream;base64' 'font-family: "Liberation Sans Narrow"' \
      'font-family: "Liberation Serif"' 'font-family: "DejaVu Sans"' 'fonts-dejavu-core/copyright'; do
      grep -Fq "$what" "$page" || { echo "the page lacks: $what"; return 1; }
    done
  }
  check "free-particle-web holds the page with the program, its faces and their licences" web_page_holds_all
  # A page that loads nothing: no element or style names a file or an address to fetch.
  page_fetches_nothing() {
    local refs
    refs="$(grep -Eo '(src|href)="[^"]*"|url\((["'\'']?)[a-z]+:[^)]{0,40}' "$page" | grep -Ev '^url\(["'\'']?data:' | sort -u)" || return 0
    echo "$refs"
    return 1
  }
  check "free-particle-web's page names nothing to fetch" page_fetches_nothing
fi

# lintian, as a distribution runs it, on the source and the binary package: no error
# and no warning, infos shown.
run_lintian() {
  local as_root=()
  if [ "$(id -u)" -eq 0 ]; then as_root=(--allow-root); fi
  [ ${#changes[@]} -eq 1 ] || { echo "expected one .changes in $out: ${changes[*]}"; return 1; }
  lintian "${as_root[@]}" --fail-on error,warning --display-info "${changes[0]}" >"$work/lintian" 2>&1
  local status=$?
  [ $status -eq 0 ] && ! grep -Eq '^[EW]: ' "$work/lintian"
}
check "lintian $(lintian --print-version) reports no error and no warning" run_lintian
echo "lintian:"
sed 's/^/     /' "$work/lintian"

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures of $checks checks FAILED" >&2
  exit 1
fi
echo "check-package: all $checks checks passed"
