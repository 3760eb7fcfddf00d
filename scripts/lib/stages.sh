# SPDX-License-Identifier: GPL-3.0-or-later
# Stages that run side by side: each stage is a shell function stage_<name>, started in
# the background once the stages it needs have passed, with its output in
# <logs>/<name>.log and its status and time in <logs>/<name>.status. One line is printed
# when a stage starts and when it ends; a failed stage prints the end of its log.
# Sourced by scripts/test.sh.
# shellcheck shell=bash

stage_logs=""          # the folder of the logs, set by stages_init
stage_names=()         # the stages launched, in launch order
stage_name=""          # in a stage: its name and its place in the launch order
stage_rank=0
stages_started=$SECONDS

# stages_init <folder>: the logs of an earlier run there go.
stages_init() {
  stage_logs="$1"
  mkdir -p -- "$stage_logs"
  rm -f -- "$stage_logs"/*.log "$stage_logs"/*.status "$stage_logs"/*.times "$stage_logs"/.waiting-*
  stages_started=$SECONDS
}

stage_clock() { echo "[$((SECONDS - stages_started)) s]"; }

# stage_status <name>: waits for the stage to end and prints its exit status.
stage_status() {
  local file="$stage_logs/$1.status"
  until [ -f "$file" ]; do sleep 1; done
  cut -d' ' -f1 "$file"
}

# cpu_seconds <file>: the processor time, user and system, that a shell's finished
# children had used when the times builtin wrote the file (its second line), in whole
# seconds. The builtin is run by the caller, since a command substitution would run it in
# a subshell of its own.
cpu_seconds() {
  local user system
  { read -r _ _; read -r user system; } <"$1"
  awk -v u="$user" -v s="$system" 'function sec(t, m) { split(t, m, /[ms]/); return m[1] * 60 + m[2] }
    BEGIN { printf "%d\n", sec(u) + sec(s) + 0.5 }'
}

# run_stage <name>: runs stage_<name> with errexit in force (a background job, since
# errexit is off in a function called as part of a condition), and records the outcome.
run_stage() {
  local name="$1" began=$SECONDS status=0
  echo "$(stage_clock) $name: started (log: $stage_logs/$name.log)"
  "stage_$name" >"$stage_logs/$name.log" 2>&1 </dev/null &
  wait $! || status=$?
  times >"$stage_logs/$name.times"
  echo "$status $((SECONDS - began)) $(cpu_seconds "$stage_logs/$name.times")" >"$stage_logs/$name.status.tmp"
  mv -- "$stage_logs/$name.status.tmp" "$stage_logs/$name.status"
  if [ "$status" -eq 0 ]; then
    echo "$(stage_clock) $name: passed in $((SECONDS - began)) s"
  else
    {
      echo "$(stage_clock) $name: FAILED (exit $status) after $((SECONDS - began)) s; the end of $stage_logs/$name.log:"
      tail -n 80 -- "$stage_logs/$name.log" | sed 's/^/    /'
    } >&2
  fi
  return "$status"
}

# launch [--build] <name> [<needed stage>...]: starts the stage in the background once
# every needed stage has passed; when one has failed, it is recorded as not run (status
# 125). --build: the stage takes a build slot as it starts; one that needs no other
# stage joins the queue for the slots here, so that the stages launched together queue
# in launch order whatever order their shells start in.
launch() {
  local build=0 name
  if [ "$1" = --build ]; then build=1; shift; fi
  name="$1"
  shift
  stage_names+=("$name")
  if [ "$build" = 1 ] && [ $# -eq 0 ]; then : >"$(slot_ticket "$name" ${#stage_names[@]})"; fi
  (
    # shellcheck disable=SC2030  # the stage's own copies, read in its subshell
    stage_name="$name"
    # shellcheck disable=SC2030
    stage_rank=${#stage_names[@]}
    for need in "$@"; do
      if [ "$(stage_status "$need")" != 0 ]; then
        echo "$(stage_clock) $name: not run, since $need failed" >&2
        echo "125 0 0" >"$stage_logs/$name.status"
        exit 125
      fi
    done
    run_stage "$name"
  ) &
}

# stages_wait: waits for every stage launched, prints the table of their times and the
# tests their ctest runs counted, and returns non-zero when any failed.
stages_wait() {
  local name status seconds cpu result failed=0 passed_tests=0 failed_tests=0 failed_here total
  # Every stage's outcome, whether or not this shell is the one that launched it.
  for name in "${stage_names[@]}"; do stage_status "$name" >/dev/null; done
  wait || true
  echo
  printf '%-16s %-8s %8s %12s\n' stage result seconds "cpu seconds"
  for name in "${stage_names[@]}"; do
    read -r status seconds cpu <"$stage_logs/$name.status"
    case "$status" in
      0) result=passed ;;
      125) result="not run" ;;
      *) result=FAILED ;;
    esac
    [ "$status" -eq 0 ] || failed=1
    printf '%-16s %-8s %8s %12s\n' "$name" "$result" "$seconds" "$cpu"
    # ctest's summary: "100% tests passed, 0 tests failed out of 45"
    while read -r failed_here total; do
      passed_tests=$((passed_tests + total - failed_here))
      failed_tests=$((failed_tests + failed_here))
    done < <(sed -nE 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+)$/\1 \2/p' \
               "$stage_logs/$name.log")
  done
  echo "all stages: $((SECONDS - stages_started)) s"
  echo "ctest: $passed_tests passed, $failed_tests failed"
  return "$failed"
}

# take_build_slot / release_build_slot: a build holds one of build_slots slots (default 1)
# from its configure step to its last link, so that only that many builds compile at once
# beside the stages that are testing. A slot is a lock on a file, released when the stage
# closes it or ends. Stages waiting for a slot queue by their launch order: only the first
# of the waiting stages may take one.
build_slots=1
build_slot_fd=""
# slot_ticket <name> <rank>: the file that stands for a stage in the queue for the slots.
slot_ticket() { printf '%s/.waiting-%03d-%s\n' "$stage_logs" "$2" "$1"; }
take_build_slot() {
  local slot ticket ahead other
  # shellcheck disable=SC2031  # set by launch in the stage's subshell
  ticket="$(slot_ticket "$stage_name" "$stage_rank")"
  : >"$ticket"
  while :; do
    ahead=0
    for other in "$stage_logs"/.waiting-*; do
      [[ "$other" < "$ticket" ]] && ahead=$((ahead + 1))
    done
    if [ "$ahead" -eq 0 ]; then
      for ((slot = 1; slot <= build_slots; slot++)); do
        exec {build_slot_fd}>"$stage_logs/.build-slot-$slot"
        if flock -n "$build_slot_fd"; then rm -f -- "$ticket"; return 0; fi
        exec {build_slot_fd}>&-
      done
    fi
    sleep 1
  done
}
release_build_slot() {
  if [ -n "$build_slot_fd" ]; then exec {build_slot_fd}>&-; build_slot_fd=""; fi
}
