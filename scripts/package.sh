#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source package and the binary packages from debian/ with
# dpkg-buildpackage (free-particle, and free-particle-web unless DEB_BUILD_PROFILES has
# pkg.free-particle.noweb), and prints the path of the desktop program's .deb.
#   scripts/package.sh [output-folder]     (default: build-package)
# The source tree is copied to <output-folder>/free-particle-<version>/ and built there,
# so the results (.dsc, .tar.xz, .deb, .changes, .buildinfo) land in the output folder
# and the checkout stays clean. DEB_BUILD_OPTIONS passes through (nocheck skips the
# build-time suites). The output folder must be new, empty or one this script made:
# there only its earlier results are replaced (scripts/lib/output_dir.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build-package}")"
# shellcheck source=scripts/lib/output_dir.sh
source "$root/scripts/lib/output_dir.sh"
claim_output_dir "$out" scripts/package.sh 'free-particle-[0-9]*' 'free-particle_*' 'free-particle-web_*' || exit 1
"$root/scripts/deps.sh" package >&2

version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
src="$out/free-particle-$version"
# shellcheck source=scripts/lib/source_tree.sh
source "$root/scripts/lib/source_tree.sh"
copy_source_tree "$root" "$src"

# The build dependencies as debian/control names them, on this release.
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq --no-install-recommends ${DEB_BUILD_PROFILES:+-P "${DEB_BUILD_PROFILES// /,}"} "$src" >&2

(cd "$src" && dpkg-buildpackage -us -uc -j"$(nproc)" >&2)
debs=("$out"/free-particle_"$version"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package.sh: expected one .deb in $out, found: ${debs[*]}" >&2
  exit 1
fi
echo "${debs[0]}"
