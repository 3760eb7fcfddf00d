# SPDX-License-Identifier: GPL-3.0-or-later
# Builds fp_trial_curve (the plots and sim sources with a fourth Curve) and checks that
# it fails to compile, only with the diagnostics of a curve left out, and at every place
# below: the distinct source positions of those diagnostics, counted per file.
# Run as: cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DKEEP_GOING=... -DJOBS=... -P trial_curve.cmake
# (JOBS: the compilers run at once, as many as the test's PROCESSORS).
set(expected
  "plots/curves.h=2"            # NextCurve (drawing order), TraitsOf (the curve table)
  "plots/sum_faults.h=1"        # PartFlagsOf: the sums a curve forms
  "plots/column_geometry.cpp=1" # OutsideFor: a curve's box at the walls
  "plots/literal_sums.cpp=1"    # LastInsideOf: the last column a curve sums
  "plots/plot_canvas.cpp=1"     # SharesPartRange
  "plots/packet_plots.cpp=3"    # NeedsComponents, the free and wall packet values
  "plots/wave_plots.cpp=3"      # CurveValue, ZeroOnTheWalls, IsSquareOfSums
  "plots/wave_formulas.h=2"     # SumsOf, WallsOutsideTheBox: the checked formulas
  "plots/frame_curves.cpp=4"    # each family's routines
  "sim/run.cpp=1"               # CheckBoxOf: the control panel's check box
)

execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
                        ${CMAKE_COMMAND} --build ${BUILD_DIR} --target fp_trial_curve --parallel ${JOBS} -- ${KEEP_GOING}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(APPEND out "${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "a fourth curve compiled: some decision on a curve does not name every curve")
endif()

# Every error must be one of the two diagnostics of a curve left out.
string(REGEX MATCHALL "[^\n]*error:[^\n]*" errors "${out}")
set(positions "")
foreach(line IN LISTS errors)
  if(line MATCHES "^FAILED:" OR line MATCHES "ninja: build stopped" OR line MATCHES "^make")
    continue()
  endif()
  if(NOT line MATCHES "enumeration value 'Trial' not handled in switch|missing initializer for member '[^']*::Trial'")
    message(FATAL_ERROR "the trial curve failed for another reason:\n${line}")
  endif()
  # The position relative to the source tree, however the compiler spelled the path.
  string(REGEX MATCH "(plots|sim|state|platform|compute)/[^:/]+:[0-9]+:[0-9]+" where "${line}")
  if(where STREQUAL "")
    message(FATAL_ERROR "no source position in:\n${line}")
  endif()
  list(APPEND positions "${where}")
endforeach()
list(REMOVE_DUPLICATES positions)

set(failures "")
foreach(entry IN LISTS expected)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 file)
  list(GET pair 1 want)
  set(got 0)
  foreach(position IN LISTS positions)
    if(position MATCHES "^${file}:")
      math(EXPR got "${got} + 1")
    endif()
  endforeach()
  if(NOT got EQUAL want)
    string(APPEND failures "${file}: ${got} places instead of ${want}\n")
  endif()
endforeach()
foreach(position IN LISTS positions)
  string(REGEX REPLACE ":[0-9]+:[0-9]+$" "" file "${position}")
  if(NOT expected MATCHES "${file}=")
    string(APPEND failures "unlisted place ${position}\n")
  endif()
endforeach()
list(LENGTH positions count)
if(failures)
  message(FATAL_ERROR "${failures}positions found:\n${positions}")
endif()
message(STATUS "a fourth curve fails to compile at the ${count} places where a curve is decided on")
