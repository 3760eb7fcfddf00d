# SPDX-License-Identifier: GPL-3.0-or-later
# Precompiled Qt headers for the Qt layer and the suites: most of a Qt translation unit's
# processor time is the parsing of Qt's headers, so each layer of Qt (Core, Gui, Widgets)
# is parsed once a build, into one precompiled header that every target using that layer
# reuses. GCC takes a precompiled header only where each macro defined when it was made
# is defined alike (it warns otherwise, -Winvalid-pch): the Qt module macros
# (QT_GUI_LIB, QT_WIDGETS_LIB) decide the layer, and the headers leave out Qt Test, whose
# headers test QT_TESTCASE_BUILDDIR, a macro each suite's folder defines differently.
# Macros only the users define (FP_*, HWY_*, QT_TESTLIB_LIB) appear in none of these
# headers, so they do not matter. GCC only: emscripten's and clang's builds are left as
# they are.
option(FP_PRECOMPILED_HEADERS "Parse Qt's headers once a build, into precompiled headers (GCC)" ON)

set(_fp_pch_enabled FALSE)
if(FP_PRECOMPILED_HEADERS AND NOT FP_BROWSER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_fp_pch_enabled TRUE)
endif()

# The layers, widest first, each with the module headers its precompiled header holds; it
# is made with the usage requirements (module macros, include folders, -fPIC) of
# Qt6::<layer>.
set(_fp_pch_layers Widgets Gui Core)
set(_fp_pch_Widgets_headers <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)
set(_fp_pch_Gui_headers <QtCore/QtCore> <QtGui/QtGui>)
set(_fp_pch_Core_headers <QtCore/QtCore>)

# The targets holding the precompiled headers, fp_qt_pch_<layer>: each builds only where
# a target that uses it is built, and writes the header's checksum beside it for ccache
# (pch_checksum.sh).
# CMake makes a target's precompiled header only for a source that uses it: each has an
# empty one.
if(_fp_pch_enabled)
  set(_fp_pch_source ${CMAKE_CURRENT_BINARY_DIR}/fp_qt_pch.cpp)
  file(CONFIGURE OUTPUT ${_fp_pch_source} CONTENT "// The precompiled headers' target needs a source.\n")
  foreach(layer IN LISTS _fp_pch_layers)
    add_library(fp_qt_pch_${layer} OBJECT EXCLUDE_FROM_ALL ${_fp_pch_source})
    target_link_libraries(fp_qt_pch_${layer} PRIVATE Qt6::${layer})
    target_precompile_headers(fp_qt_pch_${layer} PRIVATE ${_fp_pch_${layer}_headers})
    set_property(TARGET fp_qt_pch_${layer} PROPERTY
                 CXX_COMPILER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/pch_checksum.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
  endforeach()
endif()

# _fp_qt_layer_links(<target> <var>): the Qt layers among the targets whose usage
# requirements reach <target> (its own links, then their interface links; link-only
# entries carry no macros).
function(_fp_qt_layer_links target var)
  set(found "")
  set(seen "")
  get_target_property(pending ${target} LINK_LIBRARIES)
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen OR item MATCHES "^\\$<" OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "^Qt6::(Widgets|Gui|Core)$")
      list(APPEND found ${CMAKE_MATCH_1})
    endif()
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# fp_precompiled_qt_headers(<target>): <target> reuses the precompiled header of the
# widest Qt layer it uses; nothing where it uses no Qt or the option is off.
function(fp_precompiled_qt_headers target)
  if(NOT _fp_pch_enabled)
    return()
  endif()
  _fp_qt_layer_links(${target} links)
  foreach(layer IN LISTS _fp_pch_layers)
    if(layer IN_LIST links)
      target_precompile_headers(${target} REUSE_FROM fp_qt_pch_${layer})
      return()
    endif()
  endforeach()
endfunction()
