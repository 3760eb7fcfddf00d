#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The test command's stage runner (scripts/lib/stages.sh) with stages that only sleep and
# write: independent stages run side by side; a stage waits for those it needs and is not
# run when one failed; the build slots go to the waiting stages in launch order, one
# build at a time with one slot; the table reports every stage and the suites that
# ctest's summary lines in the logs counted; the runner fails when a stage failed.
#   tests/scripts/stages.sh <checkout>
set -euo pipefail
source_root="$(realpath "${1:?usage: stages.sh <checkout>}")"
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"
# shellcheck source=scripts/lib/stages.sh
source "$source_root/scripts/lib/stages.sh"

events="$t/events"
: >"$events"
note() { echo "$1" >>"$events"; }
# A build: holds a slot for a moment and says when it starts and ends.
build() {
  take_build_slot
  note "$1 start"
  sleep 0.6
  note "$1 end"
  release_build_slot
}
stage_first() { build first; }
stage_second() { build second; }
stage_third() { build third; echo "100% tests passed, 0 tests failed out of 4"; }
stage_side() { note "side start"; sleep 0.3; note "side end"; }
stage_broken() { note broken; false; }
stage_after_broken() { note "after_broken ran"; }
stage_after_first() { note "after_first ran"; echo "75% tests passed, 1 tests failed out of 4"; }

stages_init "$t/logs"
build_slots=1
# The runner's own lines go to a file: its standard error, then the table.
exec 3>&2 2>"$t/stderr"
launch --build first
launch --build second
launch --build third
launch side
launch broken
launch after_broken broken
launch after_first first
status=0
stages_wait >"$t/table" || status=$?
exec 2>&3 3>&-
table="$(cat "$t/table")"

position() { grep -nx "$1" "$events" | cut -d: -f1; }
in_order() {
  local previous=0 now
  for event in "$@"; do
    now="$(position "$event")"
    if [ -z "$now" ] || [ "$now" -le "$previous" ]; then cat "$events"; return 1; fi
    previous="$now"
  done
}
expect "one slot: the builds one after another, in launch order" \
  in_order "first start" "first end" "second start" "second end" "third start" "third end"
expect "a stage without a build runs beside the builds" \
  in_order "side start" "side end" "second start"
expect "a stage needing a failed one is not run" bash -c "! grep -q 'after_broken ran' '$events'"
expect "a stage needing a passed one runs after it" in_order "first end" "after_first ran"
expect "the runner fails when a stage failed" test "$status" -ne 0
expect "the table says which stage failed and which was not run" \
  bash -c "grep -Eq '^broken +FAILED' <<<'$table' && grep -Eq '^after_broken +not run' <<<'$table' &&
           grep -Eq '^first +passed' <<<'$table'"
expect "the suites of every stage are counted" grep -qx "ctest: 7 passed, 1 failed" <<<"$table"
expect "a failed stage shows the end of its log" grep -q "broken: FAILED" "$t/stderr"

[ "$failures" -eq 0 ] || { echo "stages: $failures check(s) failed"; exit 1; }
echo "stages: the stages run side by side, in order of their needs and of the build slots"
