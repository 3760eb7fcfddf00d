# SPDX-License-Identifier: GPL-3.0-or-later
# Fresh Debian roots for the package's checks: made with debootstrap from the mirror the
# machine's apt uses, entered with chroot, with the mounts they need undone on exit.
# Sourced by scripts/check-clean-install.sh and scripts/check-release.sh, which run as
# root and call cleanup_roots from their EXIT trap.
# shellcheck shell=bash

root_mounts=()
# The packages debootstrap downloads, kept for the next root of the same release.
debootstrap_cache="${FP_DEBOOTSTRAP_CACHE:-/var/cache/free-particle/debootstrap}"

# The first archive URI that the machine's apt sources give for a suite (one-line and
# deb822 formats), else the first given for any suite of Debian's main archive (the same
# mirror serves every release), else the default Debian mirror.
mirror_for() {
  local wanted="$1" fallback="$2" uri
  uri="$(
    {
      cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        sed -E 's/\[[^]]*\]//' | awk -v s="$wanted" '$1 == "deb" && $3 == s { print $2 }'
      cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk -v s="$wanted" 'BEGIN { RS = ""; FS = "\n" }
          { uris = ""; hit = 0
            for (i = 1; i <= NF; i++) {
              if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris); split(uris, u, /[ \t]+/) }
              if ($i ~ /^Suites:/) { n = split($i, f, /[ \t]+/); for (j = 2; j <= n; j++) if (f[j] == s) hit = 1 }
            }
            if (hit && uris != "") print u[1] }'
    } | head -n 1
  )" || true   # a machine without one of the two kinds of source files
  echo "${uri:-$fallback}"
}

# The codename of a Debian system: the host's, or that of the root given. Unstable's
# os-release names the next release (forky today), as testing's does.
codename_of() { (. "${1:-}/etc/os-release" && echo "$VERSION_CODENAME"); }

# The suite a Debian system follows: its codename, or sid where it is unstable, told from
# testing (both say "<next>/sid" in /etc/debian_version) by the suite its apt sources name.
suite_of() {
  local dir="${1:-}" codename
  codename="$(codename_of "$dir")"
  # grep -q succeeds on a match even where one of the kinds of source files is missing.
  if [[ "$(cat "$dir/etc/debian_version" 2>/dev/null)" == */sid ]] &&
    grep -Eqs '^(deb[[:space:]].*[[:space:]]|Suites:.*[[:space:]])(sid|unstable)([[:space:]]|$)' \
      "$dir"/etc/apt/sources.list "$dir"/etc/apt/sources.list.d/*.list "$dir"/etc/apt/sources.list.d/*.sources; then
    echo sid
  else
    echo "$codename"
  fi
}

# make_root <suite> <folder> <variant> <log>: debootstraps the suite there, mounts /proc,
# /dev with its pseudo-terminals and a shared-memory tmpfs, and points apt at the suite,
# its updates and its security archive (unstable has neither). The root's apt accepts a
# Release file past its Valid-Until date, as a mirror snapshot's may be: a root made for
# a check only, thrown away after it; the host's apt is left as it is.
make_root() {
  local suite="$1" dir="$2" variant="$3" log="$4" host_suite mirror security
  host_suite="$(suite_of)"
  mirror="$(mirror_for "$suite" "$(mirror_for "$host_suite" http://deb.debian.org/debian)")"
  security="$(mirror_for "$suite-security" "$(mirror_for "$host_suite-security" http://deb.debian.org/debian-security)")"
  mkdir -p "$debootstrap_cache"
  debootstrap --variant="$variant" --cache-dir="$debootstrap_cache" "$suite" "$dir" "$mirror" >"$log" 2>&1 ||
    { tail -n 20 "$log" >&2; echo "debootstrap of $suite failed (log: $log)" >&2; return 1; }
  mount_in_root "$dir" /proc -t proc proc
  mount_in_root "$dir" /dev --bind /dev
  mount_in_root "$dir" /dev/pts --bind /dev/pts
  mount_in_root "$dir" /dev/shm -t tmpfs -o mode=1777 tmpfs
  echo 'Acquire::Check-Valid-Until "false";' >"$dir/etc/apt/apt.conf.d/99free-particle-check-root"
  echo "deb $mirror $suite main" >"$dir/etc/apt/sources.list"
  case "$suite" in
    sid | unstable) ;;
    *) printf 'deb %s %s-updates main\ndeb %s %s-security main\n' "$mirror" "$suite" "$security" "$suite" \
         >>"$dir/etc/apt/sources.list" ;;
  esac
  in_root "$dir" apt-get update -qq >>"$log" 2>&1
}

# mount_in_root <root> <target in the root> <mount arguments...>
mount_in_root() {
  local target="$1$2"; shift 2
  mkdir -p "$target"
  mount "$@" "$target"
  root_mounts+=("$target")
}

# share_x_sockets <root>: the X servers' sockets, shared with a program run in the root.
share_x_sockets() {
  if [ ! -d /tmp/.X11-unix ]; then mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; fi
  mount_in_root "$1" /tmp/.X11-unix --bind /tmp/.X11-unix
}

# in_root <root> <command...>: runs the command in the root with a clean environment;
# VAR=value words before the command add to it.
in_root() {
  local dir="$1"; shift
  chroot "$dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# Unmounts the roots' mounts, innermost first, and deletes the folder given once nothing
# is mounted below it any more.
cleanup_roots() {
  local work="$1" m i
  for ((i = ${#root_mounts[@]} - 1; i >= 0; i--)); do
    m="${root_mounts[i]}"
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || echo "could not unmount $m" >&2
  done
  if findmnt -rn -o TARGET | grep -q "^$work/"; then
    echo "something is still mounted under $work; left in place" >&2
  else
    rm -rf --one-file-system "$work"
  fi
}
