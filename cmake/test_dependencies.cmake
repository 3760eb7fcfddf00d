# SPDX-License-Identifier: GPL-3.0-or-later
# The test suites' own dependencies, which the program does not need: a suite whose
# dependency is missing is left out with one message naming the Debian package that
# brings it back, or the configure step stops under FP_REQUIRE_ALL_TESTS.

# fp_test_dependency(<found> <what is left out> <what is missing> <Debian package>):
# nothing when found; else one message, or an error under FP_REQUIRE_ALL_TESTS.
function(fp_test_dependency found left_out missing package)
  if(found)
    return()
  endif()
  if(FP_REQUIRE_ALL_TESTS)
    message(FATAL_ERROR "${left_out}: ${missing} not found; apt-get install ${package}")
  endif()
  message(NOTICE "-- Leaving out ${left_out}: ${missing} not found; apt-get install ${package} brings it back")
endfunction()

# fp_private_headers_found(<var>): Qt's private Core and Gui targets exist and every
# folder they name is there (CMAKE_DISABLE_FIND_PACKAGE_Qt6GuiPrivate hides them, as it
# does on Qt 6.9 and later).
function(fp_private_headers_found var)
  set(${var} FALSE PARENT_SCOPE)
  if(CMAKE_DISABLE_FIND_PACKAGE_Qt6GuiPrivate)
    return()
  endif()
  foreach(target Qt6::CorePrivate Qt6::GuiPrivate)
    if(NOT TARGET ${target})
      return()
    endif()
    get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS dirs)
      if(NOT dir MATCHES "\\$<" AND NOT IS_DIRECTORY "${dir}")
        return()
      endif()
    endforeach()
  endforeach()
  set(${var} TRUE PARENT_SCOPE)
endfunction()
