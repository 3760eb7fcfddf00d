#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package into a fresh, minimal Debian 12 root and checks that the
# program a user gets there looks exactly as on the build machine:
#   1. debootstrap a minbase bookworm root from the mirror the machine's apt uses;
#   2. apt-get install the built .deb there (apt resolves its dependencies; no
#      recommended packages, so the package's own dependencies must be complete);
#   3. on one Xvfb screen with openbox, capture the control panel of the build
#      machine's binary, then of the binary installed in the root (run in the root by
#      chroot; only the X socket is shared);
#   4. the two must be pixel-identical (ImageMagick compare -metric AE); the installed
#      program must have the same font files open as the build machine's, each from a
#      package that came with it.
# The screenshots stay in <build-folder>/clean-root/. Needs root (runs itself through
# sudo otherwise) and the network to the Debian mirror.
#   scripts/check-clean-install.sh [build-folder]     (default: build-package)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-package}")"
if [ "$(id -u)" -ne 0 ]; then exec sudo -- "$0" "$build"; fi

suite=bookworm
panel_caption="Korvane / Free Particle"
shots=6   # captures per program, 250 ms apart: the edit's text cursor blinks at 1 Hz

started=$SECONDS
phase() { echo "[$((SECONDS - started)) s] $*"; }
die() { echo "check-clean-install: $*" >&2; exit 1; }

deb="$("$root/scripts/package.sh" "$build")"
binary="$build/shell/free-particle"
[ -x "$binary" ] || die "no program binary at $binary"
out="$build/clean-root"
rm -rf "$out"
mkdir -p "$out"

work="$(mktemp -d "${TMPDIR:-/var/tmp}/fp-clean-root.XXXXXX")"
rootfs="$work/root"
pids=()
mounts=()

# Ends what the script started and unmounts the root's mounts, innermost first. The
# root is deleted only when nothing is mounted in it any more.
cleanup() {
  local pid m i
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    m="${mounts[i]}"
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || echo "check-clean-install: could not unmount $m" >&2
  done
  if [ -d "$rootfs" ] && findmnt -rn -o TARGET | grep -q "^$rootfs"; then
    echo "check-clean-install: something is still mounted under $rootfs; left in place" >&2
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT

# The first archive URI that the machine's apt sources give for a suite (one-line and
# deb822 formats); the default Debian mirror when none does.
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
mirror="$(mirror_for "$suite" http://deb.debian.org/debian)"
security="$(mirror_for "$suite-security" http://deb.debian.org/debian-security)"

in_root() { chroot "$rootfs" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C "$@"; }
mount_in_root() {   # mount_in_root <target in the root> <mount arguments...>
  local target="$rootfs$1"; shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}

phase "debootstrap --variant=minbase $suite from $mirror"
debootstrap --variant=minbase "$suite" "$rootfs" "$mirror" >"$out/debootstrap.log" 2>&1 ||
  { tail -n 20 "$out/debootstrap.log" >&2; die "debootstrap failed (log: $out/debootstrap.log)"; }
mount_in_root /proc -t proc proc
mount_in_root /dev --bind /dev
mount_in_root /tmp/.X11-unix --bind /tmp/.X11-unix
cat >"$rootfs/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
EOF

fonts_in_root() { in_root find /usr/share/fonts /usr/local/share/fonts -type f 2>/dev/null || true; }
[ -z "$(fonts_in_root)" ] || die "the fresh root already has fonts: $(fonts_in_root | head -n 3)"
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/before"

phase "apt-get install $(basename "$deb") into the root"
cp "$deb" "$rootfs/root/"
{
  in_root apt-get update &&
    in_root DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "/root/$(basename "$deb")"
} >"$out/apt.log" 2>&1 || { tail -n 20 "$out/apt.log" >&2; die "apt-get install failed (log: $out/apt.log)"; }
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/after"
comm -13 "$work/before" "$work/after" >"$out/installed-packages"
echo "     apt installed $(wc -l <"$out/installed-packages") packages with free-particle"

# ---- one X screen and window manager for both programs ----
phase "Xvfb and openbox"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$work/display" 2>"$out/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || die "Xvfb announced no display"
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.2; done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || die "openbox did not come up on $DISPLAY"

# The same environment for both programs: the C locale, no scaling, the xcb platform.
program_env=(DISPLAY="$DISPLAY" LC_ALL=C LANG=C QT_QPA_PLATFORM=xcb PATH=/usr/bin:/bin)
panel_window() { { xdotool search --onlyvisible --name "^${panel_caption}\$" 2>/dev/null || true; } | head -n 1; }

# shoot <name> <command...>: starts the program, waits until its control panel is shown
# and active, and saves $shots captures of the panel's client area as <name>-<i>.png.
# The program stays running (its pid in program_pid) for the caller to inspect and end.
shoot() {
  local name="$1"; shift
  "$@" >"$out/$name.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  local id="" i
  for _ in $(seq 150); do
    id="$(panel_window)"
    [ -n "$id" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ] && break
    kill -0 "$program_pid" 2>/dev/null || die "$name: the program ended (log: $out/$name.log)"
    sleep 0.1
  done
  [ -n "$id" ] || die "$name: no window \"$panel_caption\" within 15 s"
  sleep 1
  for i in $(seq "$shots"); do
    import -window "$id" "$out/$name-$i.png"
    sleep 0.25
  done
}
end_program() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  while [ -n "$(panel_window)" ]; do sleep 0.1; done
}

# The font files a program has mapped (FreeType maps the fonts it opens), from its
# /proc/<pid>/maps on standard input.
font_files() { awk '{ print $6 }' | grep -E '\.(ttf|otf|ttc|pfb|pfa|otb)$' | sort -u || true; }

phase "the build machine's program"
mkdir -m 700 "$work/home" "$work/runtime"
shoot build-machine env -i "${program_env[@]}" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "$binary"
font_files <"/proc/$program_pid/maps" >"$out/fonts-build-machine"
end_program

phase "the program installed in the root"
mkdir -m 700 "$rootfs/run/fp-runtime"
shoot clean-root chroot "$rootfs" /usr/bin/env -i "${program_env[@]}" HOME=/root XDG_RUNTIME_DIR=/run/fp-runtime \
  /usr/bin/free-particle
# Read in the root, the paths of its mapped files are the root's own.
in_root cat "/proc/$program_pid/maps" | font_files >"$out/fonts-clean-root"
end_program

failures=0
fail() { failures=$((failures + 1)); echo "FAIL $1"; }

# Every capture in the root must equal one of the build machine's: the captures differ
# only in the phase of the blinking text cursor.
same_as_build_machine() {
  local shot="$1" reference differences=()
  for reference in "$out"/build-machine-*.png; do
    compare -metric AE "$reference" "$shot" null: 2>/dev/null && return 0
    differences+=("$(compare -metric AE "$reference" "$shot" null: 2>&1)")
  done
  compare -metric AE "$out/build-machine-1.png" "$shot" "${shot%.png}-diff.png" 2>/dev/null || true
  echo "pixels that differ from each of the build machine's captures: ${differences[*]}"
  return 1
}
for shot in "$out"/clean-root-?.png; do
  if why="$(same_as_build_machine "$shot")"; then
    echo "ok   $(basename "$shot") is pixel-identical to the build machine's panel"
  else
    fail "$(basename "$shot"): $why (see ${shot%.png}-diff.png)"
  fi
done

# The same faces as on the build machine (the message boxes use the default sans-serif
# face, which the panel's capture does not show), each from a package that came with
# free-particle.
if diff "$out/fonts-build-machine" "$out/fonts-clean-root" >"$work/font-differences"; then
  echo "ok   the installed program has the build machine's font files open: $(paste -sd' ' "$out/fonts-clean-root")"
else
  fail "the installed program has other font files open than the build machine's (< build machine, > root):"
  sed 's/^/     /' "$work/font-differences"
fi
[ -s "$out/fonts-clean-root" ] || fail "the installed program has no font file open"
while IFS= read -r font; do
  owner="$(in_root dpkg-query -S "$font" 2>/dev/null | cut -d: -f1)" || owner=""
  if [ -n "$owner" ] && grep -qx "$owner" "$out/installed-packages"; then
    echo "ok   $font is from $owner, installed with free-particle"
  else
    fail "$font is not from a package installed with free-particle (owner: ${owner:-none})"
  fi
done <"$out/fonts-clean-root"

phase "done"
if [ "$failures" -ne 0 ]; then
  echo "check-clean-install: $failures checks FAILED; screenshots in $out" >&2
  exit 1
fi
echo "check-clean-install: the panel in a clean $suite root is pixel-identical to the build machine's ($((SECONDS - started)) s)"
