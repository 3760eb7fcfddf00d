#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end frame rate of the real program: a private Xvfb with openbox per screen
# size, the program driven as a user drives it (xdotool), the plot window maximised
# with "P", "Im fi" and "Re fi" checked and no delay. The clock runs from the answer
# Yes to the first frame's question until the plot window shows the after-run caption;
# the frames in between are the run's steps after the first.
#
# A benchmark, not a test: it prints a table and asserts nothing.
#
#   bench/fps.sh                    build (Release, build-release/) if needed, then measure
#   FP_BIN=/path/free-particle bench/fps.sh      measure that binary instead
#   STEPS=1000 SIZES="1920x1080 3840x2160" FAMILIES="packet wall-sum" bench/fps.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/lib/stop.sh
source "$repo/scripts/lib/stop.sh"
steps=${STEPS:-1000}
sizes=${SIZES:-"1920x1080 3840x2160"}
families=${FAMILIES:-"packet wall-packet free-sum wall-sum box-modes"}
waves=1000

readonly panel_caption="Korvane / Free Particle"
readonly running_caption="<Esc> to exit"
readonly after_run_caption="<Space Bar> to continue; <Back Space> to quit"
readonly question_title="Confirm"

for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "fps.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

if [[ -z "${FP_BIN:-}" ]]; then
    build="$repo/build-release"
    if [[ ! -f "$build/build.ninja" ]]; then
        cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFP_BUILD_TESTS=OFF >/dev/null
    fi
    nice -n 10 cmake --build "$build" -j2 --target free-particle >/dev/null
    FP_BIN="$build/shell/free-particle"
fi
[[ -x "$FP_BIN" ]] || { echo "fps.sh: no program at $FP_BIN" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    stop_processes "${pids[@]}"
    rm -rf "$work"
}
trap cleanup EXIT

# Polls a command until it succeeds, at most $1 seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

first_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
is_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }
has_window() { [[ -n "$(first_window "$1")" ]]; }

start_x() {
    local size=$1
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    pids+=($!)
    wait_for 10 test -s "$work/display" || { echo "fps.sh: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
    openbox >/dev/null 2>&1 &
    pids+=($!)
    wait_for 10 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        { echo "fps.sh: openbox did not come up" >&2; exit 1; }
}

stop_x() {
    stop_processes "${pids[@]}"
    pids=()
    rm -f "$work/display"
}

panel=""
click() { xdotool windowactivate --sync "$panel" >/dev/null 2>&1 || true; xdotool mousemove --window "$panel" "$1" "$2" click 1; }
set_text() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 20 "$3"; }

# Client positions of the control panel's controls used here.
edit_steps=(30 134); edit_delay=(32 158); edit_waves=(358 42)
box_discrete=(349 16); box_right_wall=(263 88); box_left_wall=(263 110)

# Sets the panel for a family. At start "P", "Im fi", "Re fi" and "Right Wall" are
# checked, "Discrete Representation" and "Left Wall" are not.
configure() {
    set_text "${edit_steps[@]}" "$steps"
    set_text "${edit_delay[@]}" 0
    case $1 in
        packet) click "${box_right_wall[@]}" ;;
        wall-packet) ;;
        free-sum) click "${box_discrete[@]}"; click "${box_right_wall[@]}"; set_text "${edit_waves[@]}" "$waves" ;;
        wall-sum) click "${box_discrete[@]}"; set_text "${edit_waves[@]}" "$waves" ;;
        box-modes) click "${box_left_wall[@]}"; set_text "${edit_waves[@]}" "$waves" ;;
        *) echo "fps.sh: unknown family $1" >&2; exit 1 ;;
    esac
}

# Ends a measurement that did not go through.
give_up() {
    stop_processes "$1"
    echo "-"
}

# Frames per second of one run of a family, or "-" when the run did not go through.
measure() {
    local family=$1
    LC_ALL=C LANG=C QT_QPA_PLATFORM=xcb "$FP_BIN" >"$work/program.log" 2>&1 &
    local program=$!
    pids+=($program)
    wait_for 20 has_window "^${panel_caption}\$" || { give_up "$program"; return; }
    panel=$(first_window "^${panel_caption}\$")
    configure "$family"
    click 53 213  # Start
    wait_for 60 has_window "^${question_title}\$" || { give_up "$program"; return; }
    local box plot
    box=$(first_window "^${question_title}\$")
    plot=$(first_window "^${running_caption}\$")
    wait_for 10 is_active "$box" || { give_up "$program"; return; }
    # The spy prints the caption now and at every change; reading it blocks, so the
    # watch costs the program no CPU.
    rm -f "$work/spy"
    mkfifo "$work/spy"
    xprop -spy -id "$plot" _NET_WM_NAME >"$work/spy" 2>/dev/null &
    local spy=$!
    local fd line start end deadline ended=0
    exec {fd}<"$work/spy"
    read -r -t 5 -u "$fd" line || true
    start=$(date +%s.%N)
    xdotool key Return
    deadline=$((SECONDS + 600))
    while ((SECONDS < deadline)) && read -r -t 600 -u "$fd" line; do
        if [[ $line == *"\"${after_run_caption}\""* ]]; then
            ended=1
            break
        fi
    done
    end=$(date +%s.%N)
    exec {fd}<&-
    stop_processes "$spy" "$program"
    if ((ended)); then
        awk -v s="$start" -v e="$end" -v n=$((steps - 1)) 'BEGIN { printf "%.1f", n / (e - s) }'
    else
        echo "-"
    fi
}

declare -A result
for size in $sizes; do
    start_x "$size"
    for family in $families; do
        result[$size,$family]=$(measure "$family")
    done
    stop_x
done

echo "End-to-end frames per second ($steps steps, delay 0, P + Im fi + Re fi, $waves waves in the sums)"
echo "binary: $FP_BIN"
printf '%-14s' family
for size in $sizes; do printf '%12s' "$size"; done
printf '\n'
for family in $families; do
    printf '%-14s' "$family"
    for size in $sizes; do printf '%12s' "${result[$size,$family]}"; done
    printf '\n'
done
