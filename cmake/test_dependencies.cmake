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

# fp_private_headers_found(<var> <header...>): Qt's private Core and Gui targets exist,
# every folder they name is there (the generate step stops at an imported target's
# missing folder) and each header given is in one of them.
# CMAKE_DISABLE_FIND_PACKAGE_Qt6GuiPrivate hides them, as it hides Qt 6.9's package.
function(fp_private_headers_found var)
  set(${var} FALSE PARENT_SCOPE)
  if(CMAKE_DISABLE_FIND_PACKAGE_Qt6GuiPrivate)
    return()
  endif()
  set(folders "")
  foreach(target Qt6::CorePrivate Qt6::GuiPrivate)
    if(NOT TARGET ${target})
      return()
    endif()
    _fp_include_folders(${target} target_folders)
    if(target_folders STREQUAL "NOTFOUND")
      return()
    endif()
    list(APPEND folders ${target_folders})
  endforeach()
  foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY "${folder}")
      return()
    endif()
  endforeach()
  foreach(header IN LISTS ARGN)
    set(present FALSE)
    foreach(folder IN LISTS folders)
      if(EXISTS "${folder}/${header}")
        set(present TRUE)
        break()
      endif()
    endforeach()
    if(NOT present)
      return()
    endif()
  endforeach()
  set(${var} TRUE PARENT_SCOPE)
endfunction()

# _fp_include_folders(<imported target> <var>): the folders its INTERFACE_INCLUDE_DIRECTORIES
# name, evaluated as the generate step will, or NOTFOUND where an entry is a generator
# expression of another form than Qt's (the suite is then left out rather than the
# build stopped). Qt 6.4 names them plainly; 6.8 and later write each as
# $<$<BOOL:$<TARGET_PROPERTY:<target>,<property>>>:<folder>>.
function(_fp_include_folders target var)
  set(${var} NOTFOUND PARENT_SCOPE)
  set(folders "")
  get_target_property(entries ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT entries)
    set(entries "")
  endif()
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^\\$<\\$<BOOL:\\$<TARGET_PROPERTY:([^,<>]+),([^,<>]+)>>:([^<>]*)>$")
      set(folder "${CMAKE_MATCH_3}")
      if(NOT TARGET ${CMAKE_MATCH_1})
        return()
      endif()
      get_target_property(condition ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
      if(condition AND NOT folder STREQUAL "")
        list(APPEND folders "${folder}")
      endif()
    elseif(entry MATCHES "\\$<")
      return()
    else()
      list(APPEND folders "${entry}")
    endif()
  endforeach()
  set(${var} "${folders}" PARENT_SCOPE)
endfunction()
