# SPDX-License-Identifier: GPL-3.0-or-later
# The number of jobs a script's build runs: the -j N it was given, else what
# CMAKE_BUILD_PARALLEL_LEVEL says (cmake --build reads it itself when no -j is given),
# else one per processor. Sourced by scripts/run.sh, web.sh, package.sh and test.sh.
# shellcheck shell=bash

# build_jobs <jobs or empty> <script>: sets the array build_jobs_option to the job
# option for cmake --build; a value that is not a positive number is refused (status 2).
# shellcheck disable=SC2034  # build_jobs_option is the caller's
build_jobs() {
  local jobs="$1" owner="$2"
  if [ -n "$jobs" ]; then
    if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
      echo "$owner: -j takes a number of build jobs, not '$jobs'" >&2
      return 2
    fi
    build_jobs_option=(-j "$jobs")
  elif [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    build_jobs_option=()
  else
    build_jobs_option=(-j "$(nproc)")
  fi
}

# job_count <jobs or empty> <script>: prints that number of jobs as a number, for the
# tools that take one (dpkg-buildpackage, ctest); a value that is not a positive number,
# given or in CMAKE_BUILD_PARALLEL_LEVEL, is refused (status 2).
job_count() {
  local jobs="${1:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
  if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "$2: the number of build jobs must be a positive number, not '$jobs'" >&2
    return 2
  fi
  echo "$jobs"
}
