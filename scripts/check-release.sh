#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the package on another supported Debian release (13 on a Debian 12 host, 12
# on a Debian 13 or unstable host; or the suite named, sid for unstable), as that
# release's users and builders get it:
#   1. debootstrap a buildd root of the release (build-essential and nothing else);
#   2. there, with a copy of the source tree, scripts/check-package.sh: the README's
#      install command (apt-get build-dep and dpkg-buildpackage, with the build-time
#      suites) and the package's checks with that release's tools, lintian among them;
#   3. there, the package installed and its autopkgtest run by Debian's autopkgtest
#      runner (the end-to-end smoke suites against /usr/bin/free-particle under Xvfb);
#   4. scripts/check-clean-install.sh with the build root's installed program as the
#      reference: a second, minimal root of the release gets the package without
#      recommended packages, and its control panel must be pixel-identical.
# Logs stay in <output-folder>/ (default build-other-release), which must be new, empty or one
# this script made (scripts/lib/output_dir.sh). Needs root (runs itself through
# sudo otherwise) and the network to the Debian mirror.
#   scripts/check-release.sh [output-folder] [suite]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "$(id -u)" -ne 0 ]; then exec sudo -- "$0" "$@"; fi
# shellcheck source=scripts/lib/debian_root.sh
source "$root/scripts/lib/debian_root.sh"
# shellcheck source=scripts/lib/source_tree.sh
source "$root/scripts/lib/source_tree.sh"
# shellcheck source=scripts/lib/output_dir.sh
source "$root/scripts/lib/output_dir.sh"

out="$(realpath -m "${1:-$root/build-other-release}")"
claim_output_dir "$out" scripts/check-release.sh debootstrap.log check-package.log autopkgtest.log 'free-particle_*' 'free-particle-web_*' ||
  exit 1
host="$(suite_of)"
case "$host" in
  bookworm) other=trixie ;;
  trixie | sid) other=bookworm ;;
  *) other="" ;;
esac
suite="${2:-$other}"
[ -n "$suite" ] || { echo "check-release: no other supported release for a $host host; name one" >&2; exit 2; }

started=$SECONDS
phase() { echo "[$((SECONDS - started)) s] $*"; }
die() { echo "check-release: $*" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/var/tmp}/fp-release.XXXXXX")"
build_root="$work/build-root"
trap 'cleanup_roots "$work"' EXIT

phase "debootstrap --variant=buildd $suite"
make_root "$suite" "$build_root" buildd "$out/debootstrap.log" || die "no $suite root"

phase "scripts/check-package.sh in the $suite root"
src=/root/free-particle
copy_source_tree "$root" "$build_root$src"
status=0
in_root "$build_root" bash "$src/scripts/check-package.sh" /root/package >"$out/check-package.log" 2>&1 || status=$?
grep -E '^(ok|FAIL|check-package|lintian|     [EWIPX]: )' "$out/check-package.log" || true
[ "$status" -eq 0 ] || die "check-package failed on $suite (log: $out/check-package.log)"
cp "$build_root"/root/package/free-particle_* "$out/"
deb="$(ls "$out"/free-particle_*.deb)"
# The autopkgtest installs every binary package the source builds (the browser page's
# too, unless a build profile left it out).
test_debs=("/root/package/$(basename "$deb")")
for web_deb in "$build_root"/root/package/free-particle-web_*.deb; do
  if [ -f "$web_deb" ]; then
    test_debs+=("/root/package/$(basename "$web_deb")")
    cp "$web_deb" "$out/"
  fi
done

phase "autopkgtest in the $suite root"
{
  in_root "$build_root" apt-get install -y -qq --no-install-recommends autopkgtest "${test_debs[@]}" &&
    in_root "$build_root" autopkgtest --output-dir /root/autopkgtest "$src" "${test_debs[@]}" -- null
} >"$out/autopkgtest.log" 2>&1 || { tail -n 30 "$out/autopkgtest.log" >&2; die "autopkgtest failed on $suite (log: $out/autopkgtest.log)"; }
grep -E '^(smoke|web-page) ' "$out/autopkgtest.log" || true

phase "the package in a clean $suite root"
"$root/scripts/check-clean-install.sh" --reference-root "$build_root" "$deb" /usr/bin/free-particle

phase "done"
echo "check-release: $suite builds, checks, tests and installs the package ($((SECONDS - started)) s)"
