# SPDX-License-Identifier: GPL-3.0-or-later
# stop_processes <pid...>: ends the processes, politely first: SIGTERM, then SIGKILL to
# any still running 10 s later, then reaps them. Waits 10 s at most, whatever they do.
# shellcheck shell=bash
stop_processes() {
  local pid alive
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null || true
  for _ in $(seq 100); do
    alive=0
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ "$alive" -eq 1 ] || break
    sleep 0.1
  done
  kill -KILL "$@" 2>/dev/null || true
  wait "$@" 2>/dev/null || true
}
