#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source and binary packages (scripts/package.sh) and checks what
# lintian does not: that package.sh printed every binary package, the run-time
# dependencies (Qt's platform plugins and the fonts), the files that matter, that the
# manual page and the metainfo give the changelog's version and the manual page names
# the browser page, the desktop entry and the metainfo (validated as packaged), the
# icon they name, and that the committed icon PNGs are renderings of the SVG; for the
# browser page's package, the page, its menu entry (validated, opening the installed
# page) with its icon, and its README.Debian; then lintian on the .changes, source and
# binaries (no error or warning). One line per check; exits non-zero when any check
# fails.
#   scripts/check-package.sh [-j N] [output-folder]     (default: build-package)
# -j N is passed to scripts/package.sh (the build's job count).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/icon.sh
source "$root/scripts/icon.sh"
usage() { echo "usage: scripts/check-package.sh [-j N] [output-folder]" >&2; exit 2; }

package_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j) [ $# -ge 2 ] || usage; package_args+=(-j "$2"); shift 2 ;;
    -j*) package_args+=("$1"); shift ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -le 1 ] || usage
out="$(realpath -m "${1:-$root/build-package}")"
"$root/scripts/deps.sh" package-checks >&2
printed="$("$root/scripts/package.sh" "${package_args[@]}" "$out")"
changes=("$out"/free-particle_*.changes)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# printed_deb <package>: the path package.sh printed for the package's .deb, if any.
printed_deb() { grep -E "/$1_[^/]*\.deb\$" <<<"$printed" || true; }
deb="$(printed_deb free-particle)"
[ -f "$deb" ] || { echo "check-package: package.sh printed no free-particle .deb: $printed" >&2; exit 1; }
web_deb="$(printed_deb free-particle-web)"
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

# package.sh's output is the one list of what it built: every .deb the .changes names,
# but the debug symbols' (-dbgsym).
prints_every_deb() {
  local listed printed_names
  listed="$(sed -n '/^Files:/,/^[^ ]/s/^ .* \([^ ]*\.deb\)$/\1/p' "${changes[0]}" | grep -v -- '-dbgsym_' | sort)"
  printed_names="$(xargs -n1 basename <<<"$printed" | sort)"
  if [ -z "$listed" ] || [ "$listed" != "$printed_names" ]; then
    echo "the .changes lists:"; echo "$listed"; echo "package.sh printed:"; echo "$printed"; return 1
  fi
}
check "package.sh printed the path of each .deb it built, and nothing else" prints_every_deb

field() { dpkg-deb -f "$deb" "$1"; }
depends="$(field Depends)"
# names_package <field> <value> <package>: the relation field's value names the package.
names_package() { grep -Eq "(^|[ ,|])$3([ ,|(]|\$)" <<<"$2" || { echo "$1: $2"; return 1; }; }
depends_on() { names_package Depends "$depends" "$1"; }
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
# has_files <tree> <list>: the tree holds every file that the function <list> prints.
has_files() {
  local file status=0
  while IFS= read -r file; do
    [ -f "$1/$file" ] || { echo "missing: /$file"; status=1; }
  done < <("$2")
  return $status
}
check "holds the binary, desktop entry, metainfo, icons, manual page, copyright and changelog" \
  has_files "$work/tree" wanted_files
# The changelog is the one place the version is written; the manual page and the
# metainfo's newest release must give the same.
manual_page_version() {
  local th
  th="$(zcat "$work/tree/usr/share/man/man1/free-particle.1.gz" | grep -m1 '^\.TH')"
  [[ "$th" == *"\"free-particle $version\""* ]] || { echo "$th"; return 1; }
}
check "manual page is for version $version" manual_page_version
# The manual page is where a user of the desktop program learns of the browser page.
page_path="/usr/share/free-particle/free-particle.html"
manual_page_names_page() {
  local text
  text="$(zcat "$work/tree/usr/share/man/man1/free-particle.1.gz" | sed 's/\\-/-/g')"
  grep -q '^\.SH BROWSER PAGE' <<<"$text" || { echo "no BROWSER PAGE section"; return 1; }
  grep -Fq "$page_path" <<<"$text" || { echo "$page_path is not named"; return 1; }
  grep -Fq free-particle-web <<<"$text" || { echo "the package free-particle-web is not named"; return 1; }
}
check "manual page names the browser page, its package and $page_path" manual_page_names_page
metainfo_version() {
  local newest
  newest="$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)"
  [ "$newest" = "$version" ] || { echo "newest release in the metainfo: $newest"; return 1; }
}

desktop="$work/tree/usr/share/applications/$app_id.desktop"
metainfo="$work/tree/usr/share/metainfo/$app_id.metainfo.xml"
check "metainfo's newest release is version $version" metainfo_version
# validate_desktop <entry>: desktop-file-validate fails only on errors; its warnings
# count as failures here too.
validate_desktop() {
  local out
  out="$(desktop-file-validate "$1" 2>&1)" || { echo "$out"; return 1; }
  if grep -Eq 'error:|warning:' <<<"$out"; then echo "$out"; return 1; fi
  if [ -n "$out" ]; then echo "$out" >&2; fi
}
check "desktop entry is valid (desktop-file-validate)" validate_desktop "$desktop"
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

# entry_key <entry> <key>: the key's value in the desktop entry.
entry_key() { sed -n "s/^$2=//p" "$1"; }
# names_icon <tree> <entry> <icon>: the entry's Icon= is the icon, scalable in the tree.
names_icon() {
  local icon
  icon="$(entry_key "$2" Icon)"
  [ "$icon" = "$3" ] || { echo "Icon=$icon, expected $3"; return 1; }
  [ -f "$1/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || { echo "no scalable icon $icon.svg"; return 1; }
}
check "desktop entry's Icon= is the packaged icon ($app_id)" names_icon "$work/tree" "$desktop" "$app_id"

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
if [[ " ${DEB_BUILD_PROFILES:-} " == *" pkg.free-particle.noweb "* ]]; then
  echo "skip free-particle-web (build profile pkg.free-particle.noweb)"
else
  web="$work/web"
  page="$web$page_path"
  web_app_id="$app_id.Web"
  web_desktop="$web/usr/share/applications/$web_app_id.desktop"
  web_doc="usr/share/doc/free-particle-web"
  web_built() {
    [ -f "$web_deb" ] || { echo "package.sh printed no free-particle-web .deb: $printed"; return 1; }
    dpkg-deb -x "$web_deb" "$web"
  }
  check "free-particle-web was built (${web_deb##*/})" web_built
  web_page_holds_all() {
    [ -f "$page" ] || { echo "missing: $page_path"; return 1; }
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
    [ -f "$page" ] || { echo "missing: $page_path"; return 1; }
    refs="$(grep -Eo '(src|href)="[^"]*"|url\((["'\'']?)[a-z]+:[^)]{0,40}' "$page" | grep -Ev '^url\(["'\'']?data:' | sort -u)" || return 0
    echo "$refs"
    return 1
  }
  check "free-particle-web's page names nothing to fetch" page_fetches_nothing

  web_wanted_files() {
    echo "${page_path#/}"
    echo "usr/share/applications/$web_app_id.desktop"
    echo "usr/share/icons/hicolor/scalable/apps/$web_app_id.svg"
    for size in "${icon_sizes[@]}"; do echo "usr/share/icons/hicolor/${size}x${size}/apps/$web_app_id.png"; done
    echo "$web_doc/README.Debian"
    echo "$web_doc/copyright"
    echo "$web_doc/changelog.gz"
  }
  check "free-particle-web holds the page, its desktop entry and icons, README.Debian, copyright and changelog" \
    has_files "$web" web_wanted_files
  check "free-particle-web's desktop entry is valid (desktop-file-validate)" validate_desktop "$web_desktop"
  check "free-particle-web's desktop entry's Icon= is its packaged icon ($web_app_id)" \
    names_icon "$web" "$web_desktop" "$web_app_id"
  # The page's entry is a launcher: the user's browser (xdg-open) opens the page as
  # installed, and the menu hides the entry where xdg-open is missing.
  web_entry_opens_page() {
    local exec try_exec
    exec="$(entry_key "$web_desktop" Exec)"
    try_exec="$(entry_key "$web_desktop" TryExec)"
    [ "$exec" = "xdg-open $page_path" ] || { echo "Exec=$exec, expected xdg-open $page_path"; return 1; }
    [ "$try_exec" = xdg-open ] || { echo "TryExec=$try_exec, expected xdg-open"; return 1; }
  }
  check "free-particle-web's desktop entry opens $page_path with xdg-open" web_entry_opens_page
  web_recommends_xdg_utils() { names_package Recommends "$(dpkg-deb -f "$web_deb" Recommends)" xdg-utils; }
  check "free-particle-web Recommends xdg-utils (the entry's xdg-open)" web_recommends_xdg_utils
  # The entry's icon is the program's, under the entry's ID.
  web_icons_are_programs() {
    local size status=0
    cmp "$web/usr/share/icons/hicolor/scalable/apps/$web_app_id.svg" "$icon_svg" || status=1
    for size in "${icon_sizes[@]}"; do
      cmp "$web/usr/share/icons/hicolor/${size}x${size}/apps/$web_app_id.png" "$(icon_png "$size")" || status=1
    done
    return $status
  }
  check "free-particle-web's icons are the program's" web_icons_are_programs
  readme_says_how() {
    local readme="$web/$web_doc/README.Debian" what
    for what in "$page_path" "xdg-open $page_path" "Free Particle (browser page)" "web server"; do
      grep -Fq "$what" "$readme" || { echo "README.Debian lacks: $what"; return 1; }
    done
  }
  check "free-particle-web's README.Debian names the page, the menu entry, xdg-open and a web server" readme_says_how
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
