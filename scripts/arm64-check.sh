#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the SIMD kernels for arm64 with Debian's cross compiler, which compiles every
# target Highway offers there (NEON and the variable-length SVE ones), then runs their
# check on every target under qemu-user (which emulates SVE and SVE2).
# usage: scripts/arm64-check.sh [build-dir]
# The build folder must be new, empty or one this script made (scripts/lib/output_dir.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build-arm64}")"
# shellcheck source=scripts/lib/output_dir.sh
source "$root/scripts/lib/output_dir.sh"
claim_output_dir "$out" scripts/arm64-check.sh phase_rotation.o phase_rotation_check || exit 1
cxx=aarch64-linux-gnu-g++
# The project's floating-point flags: no contraction into fused multiply-adds.
flags=(-std=c++20 -O2 -Wall -Wextra -Werror -ffp-contract=off -fno-fast-math -I"$root")
"$cxx" "${flags[@]}" -c "$root/compute/phase_rotation.cpp" -o "$out/phase_rotation.o"
"$cxx" "${flags[@]}" "$root/tests/compute/phase_rotation_check.cpp" "$out/phase_rotation.o" -lhwy \
  -o "$out/phase_rotation_check"
qemu-aarch64 -L /usr/aarch64-linux-gnu "$out/phase_rotation_check"
