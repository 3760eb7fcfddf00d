#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one slice of a Qt Test executable, so that a long suite runs as several ctest
# tests side by side. The rows are those the executable lists with -datatags (a test
# function without data is one row); slice K of N runs the rows whose place in that
# list, counted from 1, is K modulo N (the K-th, the (N+K)-th, ...), so each row is in
# exactly one slice.
#   tests/run_slice.sh <K> <N> <executable> [Qt Test options...]
set -euo pipefail
if [ $# -lt 3 ] || ! [[ "$1" =~ ^[1-9][0-9]*$ && "$2" =~ ^[1-9][0-9]*$ ]] || [ "$1" -gt "$2" ]; then
  echo "usage: run_slice.sh <K> <N> <executable> [Qt Test options...] (1 <= K <= N)" >&2
  exit 2
fi
slice="$1" count="$2" executable="$3"
shift 3

listing="$("$executable" -datatags)"
mapfile -t rows <<<"$listing"
selected=()
for i in "${!rows[@]}"; do
  [ $((i % count + 1)) -eq "$slice" ] || continue
  # "<class> <function>" or "<class> <function> <data tag>"; the tag may hold blanks.
  row="${rows[$i]#* }"
  function="${row%% *}"
  if [ -z "$function" ]; then
    echo "run_slice.sh: $executable listed a row without a function: '${rows[$i]}'" >&2
    exit 2
  fi
  case "$row" in
    *" __global__ "*)
      echo "run_slice.sh: global data (initTestCase_data) is not sliced: '${rows[$i]}'" >&2
      exit 2 ;;
    *" "*) selected+=("$function:${row#* }") ;;
    *) selected+=("$function") ;;
  esac
done
if [ ${#selected[@]} -eq 0 ]; then
  echo "run_slice.sh: slice $slice of $count of $executable has no rows (${#rows[@]} in all)" >&2
  exit 2
fi
echo "run_slice.sh: slice $slice of $count: ${#selected[@]} of the ${#rows[@]} rows of $(basename "$executable")"
exec "$executable" "$@" "${selected[@]}"
