#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package into a fresh, minimal root of a Debian release and checks
# that the program a user gets there looks exactly as a reference build of the same
# release, and that removing and purging it leaves nothing behind:
#   1. debootstrap a minbase root of the reference's release (the host's, or that of the
#      root the reference runs in) from the mirror the machine's apt uses;
#   2. apt-get install the .deb there, without recommended packages, so the package's
#      own dependencies must be complete;
#   3. on one Xvfb screen with openbox, capture the control panel of the reference
#      program, then of the program installed in the root (run there by chroot; only the
#      X socket is shared);
#   4. the two must be pixel-identical (ImageMagick compare -metric AE), so every label is
#      whole in the installed program as in the reference; the installed program must have
#      the same font files open, each from a package that came with it;
#   5. apt-get remove, then purge: none of the package's files is left, and removing what
#      came with it (autoremove) gives back the root's first set of packages.
# The screenshots stay in <deb's folder>/clean-root/, which must be new, empty or one
# this script made (scripts/lib/output_dir.sh). Needs root (runs itself through
# sudo otherwise) and the network to the Debian mirror.
#   scripts/check-clean-install.sh [--reference-root DIR] <deb> <reference-binary>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "$(id -u)" -ne 0 ]; then exec sudo -- "$0" "$@"; fi
# shellcheck source=scripts/lib/debian_root.sh
source "$root/scripts/lib/debian_root.sh"
# shellcheck source=scripts/lib/stop.sh
source "$root/scripts/lib/stop.sh"
# shellcheck source=scripts/lib/output_dir.sh
source "$root/scripts/lib/output_dir.sh"

reference_root=""
if [ "${1:-}" = "--reference-root" ]; then reference_root="$(realpath "$2")"; shift 2; fi
[ $# -eq 2 ] || { echo "usage: scripts/check-clean-install.sh [--reference-root DIR] <deb> <reference-binary>" >&2; exit 2; }
deb="$(realpath "$1")"
reference="$2"

suite="$(suite_of "$reference_root")"
panel_caption="Korvane / Free Particle"
shots=6   # captures per program, 250 ms apart: the edit's text cursor blinks at 1 Hz

started=$SECONDS
phase() { echo "[$((SECONDS - started)) s] $*"; }
die() { echo "check-clean-install: $*" >&2; exit 1; }

[ -x "$reference_root$reference" ] || die "no reference program at $reference_root$reference"
out="$(dirname "$deb")/clean-root"
claim_output_dir "$out" scripts/check-clean-install.sh '*.png' '*.log' installed-packages 'fonts-*' || exit 1

work="$(mktemp -d "${TMPDIR:-/var/tmp}/fp-clean-root.XXXXXX")"
rootfs="$work/root"
pids=()

# Ends what the script started, then unmounts the roots' mounts and deletes the root.
cleanup() {
  stop_processes "${pids[@]}"
  cleanup_roots "$work"
}
trap cleanup EXIT

phase "debootstrap --variant=minbase $suite"
make_root "$suite" "$rootfs" minbase "$out/debootstrap.log" || die "no $suite root"
share_x_sockets "$rootfs"

fonts_in_root() { in_root "$rootfs" find /usr/share/fonts /usr/local/share/fonts -type f 2>/dev/null || true; }
[ -z "$(fonts_in_root)" ] || die "the fresh root already has fonts: $(fonts_in_root | head -n 3)"
in_root "$rootfs" dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort >"$work/before"

phase "apt-get install $(basename "$deb") into the root"
cp "$deb" "$rootfs/root/"
{
  in_root "$rootfs" apt-get update &&
    in_root "$rootfs" apt-get install -y --no-install-recommends "/root/$(basename "$deb")"
} >"$out/apt.log" 2>&1 || { tail -n 20 "$out/apt.log" >&2; die "apt-get install failed (log: $out/apt.log)"; }
in_root "$rootfs" dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort >"$work/after"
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

# The same environment for both programs: the C locale (UTF-8), no scaling, the xcb platform.
program_env=(DISPLAY="$DISPLAY" LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb PATH=/usr/bin:/bin)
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
  wait_until_steady "$id" "$name" || die "$name: the panel did not settle within 10 s"
  for i in $(seq "$shots"); do
    import -window "$id" "$out/$name-$i.png"
    sleep 0.25
  done
}
# wait_until_steady <window> <name>: until a capture equals an earlier one, so the panel is
# drawn and only its text cursor blinks; 10 s at most.
wait_until_steady() {
  local id="$1" name="$2" i earlier
  for i in $(seq 30); do
    import -window "$id" "$work/$name-steady-$i.png"
    for earlier in $(seq $((i - 1))); do
      compare -metric AE "$work/$name-steady-$earlier.png" "$work/$name-steady-$i.png" null: 2>/dev/null && return 0
    done
    sleep 0.2
  done
  cp "$work/$name"-steady-*.png "$out/"
  return 1
}
end_program() {
  stop_processes "$program_pid"
  for _ in $(seq 100); do [ -n "$(panel_window)" ] || return 0; sleep 0.1; done
  die "the panel was still shown 10 s after its program ended"
}

# The font files a program has mapped (FreeType maps the fonts it opens), from its
# /proc/<pid>/maps on standard input.
font_files() { awk '{ print $6 }' | grep -E '\.(ttf|otf|ttc|pfb|pfa|otb)$' | sort -u || true; }

# in_reference <command...>: runs the command where the reference program lives.
in_reference() { if [ -n "$reference_root" ]; then in_root "$reference_root" "$@"; else "$@"; fi; }
reference_runtime=/run/fp-reference-runtime
phase "the reference program ($reference_root$reference)"
if [ -n "$reference_root" ]; then
  share_x_sockets "$reference_root"
  reference_command=(chroot "$reference_root" /usr/bin/env -i HOME=/root)
else
  mkdir -m 700 "$work/home"
  reference_command=(env -i HOME="$work/home")
fi
in_reference rm -rf "$reference_runtime"
in_reference mkdir -m 700 "$reference_runtime"
shoot reference "${reference_command[@]}" "${program_env[@]}" XDG_RUNTIME_DIR="$reference_runtime" "$reference"
# Read where the program runs, the paths of its mapped files are its own.
in_reference cat "/proc/$program_pid/maps" | font_files >"$out/fonts-reference"
end_program
in_reference rm -rf "$reference_runtime"

phase "the program installed in the root"
mkdir -m 700 "$rootfs/run/fp-runtime"
shoot clean-root chroot "$rootfs" /usr/bin/env -i "${program_env[@]}" HOME=/root XDG_RUNTIME_DIR=/run/fp-runtime \
  /usr/bin/free-particle
# Read in the root, the paths of its mapped files are the root's own.
in_root "$rootfs" cat "/proc/$program_pid/maps" | font_files >"$out/fonts-clean-root"
end_program

failures=0
fail() { failures=$((failures + 1)); echo "FAIL $1"; }

# Every capture in the root must equal one of the reference's: the captures differ
# only in the phase of the blinking text cursor.
same_as_reference() {
  local shot="$1" reference differences=()
  for reference in "$out"/reference-*.png; do
    compare -metric AE "$reference" "$shot" null: 2>/dev/null && return 0
    differences+=("$(compare -metric AE "$reference" "$shot" null: 2>&1)")
  done
  compare -metric AE "$out/reference-1.png" "$shot" "${shot%.png}-diff.png" 2>/dev/null || true
  echo "pixels that differ from each of the reference's captures: ${differences[*]}"
  return 1
}
for shot in "$out"/clean-root-?.png; do
  if why="$(same_as_reference "$shot")"; then
    echo "ok   $(basename "$shot") is pixel-identical to the reference's panel"
  else
    fail "$(basename "$shot"): $why (see ${shot%.png}-diff.png)"
  fi
done

# The same faces as the reference (the message boxes use the default sans-serif
# face, which the panel's capture does not show), each from a package that came with
# free-particle.
if diff "$out/fonts-reference" "$out/fonts-clean-root" >"$work/font-differences"; then
  echo "ok   the installed program has the reference's font files open: $(paste -sd' ' "$out/fonts-clean-root")"
else
  fail "the installed program has other font files open than the reference's (< reference, > root):"
  sed 's/^/     /' "$work/font-differences"
fi
[ -s "$out/fonts-clean-root" ] || fail "the installed program has no font file open"
while IFS= read -r font; do
  owner="$(in_root "$rootfs" dpkg-query -S "$font" 2>/dev/null | cut -d: -f1)" || owner=""
  if [ -n "$owner" ] && grep -qx "$owner" "$out/installed-packages"; then
    echo "ok   $font is from $owner, installed with free-particle"
  else
    fail "$font is not from a package installed with free-particle (owner: ${owner:-none})"
  fi
done <"$out/fonts-clean-root"

# Removing and purging the package leaves none of its files; removing what came with it
# gives back the fresh root's packages. What came with it only because a package of the
# fresh root recommends it (minbase installs no recommended packages) goes too.
phase "apt-get remove, purge and autoremove free-particle"
in_root "$rootfs" dpkg-query -L free-particle | sort >"$work/package-files"
{
  in_root "$rootfs" apt-get remove -y free-particle &&
    in_root "$rootfs" dpkg --purge free-particle &&
    in_root "$rootfs" apt-get autoremove --purge -y \
      -o APT::AutoRemove::RecommendsImportant=false -o APT::AutoRemove::SuggestsImportant=false
} >>"$out/apt.log" 2>&1 || fail "apt-get remove, purge or autoremove failed (log: $out/apt.log)"
left=()
while IFS= read -r path; do
  # Directories that other packages share (/usr, /usr/share/...) stay, files do not.
  if [ -e "$rootfs$path" ] && [ ! -d "$rootfs$path" ]; then left+=("$path"); fi
done <"$work/package-files"
[ -e "$rootfs/usr/share/doc/free-particle" ] && left+=(/usr/share/doc/free-particle)
if [ ${#left[@]} -eq 0 ]; then
  echo "ok   no file of the package is left after remove and purge"
else
  fail "left after remove and purge: ${left[*]}"
fi
in_root "$rootfs" dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort >"$work/purged"
if diff "$work/before" "$work/purged" >"$work/package-differences"; then
  echo "ok   after autoremove the root has exactly its first packages"
else
  fail "after autoremove the packages differ from the fresh root's (< fresh, > now):"
  sed 's/^/     /' "$work/package-differences"
fi

phase "done"
if [ "$failures" -ne 0 ]; then
  echo "check-clean-install: $failures checks FAILED; screenshots in $out" >&2
  exit 1
fi
echo "check-clean-install: in a clean $suite root the panel is pixel-identical to the reference's, and remove and purge leave nothing ($((SECONDS - started)) s)"
