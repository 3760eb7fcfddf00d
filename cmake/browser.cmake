# SPDX-License-Identifier: GPL-3.0-or-later
# The browser build's toolchain settings (included when emscripten configures).
#
# Highway's headers alone: Debian's libhwy is built for the host, so nothing may need a
# symbol of its library. Static dispatch only: the kernels are compiled for one target
# and called directly. That target is Highway's WebAssembly one (SIMD128) where its
# headers have double lanes there (Highway 1.2, Debian 13); Highway 1.0 (Debian 12) has
# none, and its portable scalar target (EMU128) is compiled instead. All targets give
# the same values (see compute/phase_rotation.h).
include(CheckCXXSourceCompiles)

# The headers are found on the host (/usr/include/hwy) but only hwy/ itself may be on
# the include path: the host's C library headers must not reach emcc.
find_path(FP_HWY_INCLUDE_ROOT hwy/highway.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT FP_HWY_INCLUDE_ROOT)
  message(FATAL_ERROR "Highway's headers (hwy/highway.h) were not found: install libhwy-dev")
endif()
set(fp_hwy_include ${CMAKE_BINARY_DIR}/hwy-headers)
file(MAKE_DIRECTORY ${fp_hwy_include})
file(CREATE_LINK ${FP_HWY_INCLUDE_ROOT}/hwy ${fp_hwy_include}/hwy SYMBOLIC)

# SIMD128 for every translation unit, so that all agree on Highway's static target;
# the compiler's own vectorisation of plain loops keeps IEEE lane arithmetic too.
add_compile_options(-msimd128)

set(CMAKE_REQUIRED_FLAGS -msimd128)
set(CMAKE_REQUIRED_INCLUDES ${fp_hwy_include})
check_cxx_source_compiles([=[
#include <hwy/highway.h>
#if HWY_TARGET != HWY_WASM || !HWY_HAVE_FLOAT64
#error "no double lanes on Highway's WebAssembly target"
#endif
int main() { return 0; }
]=] FP_HWY_WASM_DOUBLES)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_INCLUDES)
if(FP_HWY_WASM_DOUBLES)
  set(fp_hwy_static HWY_COMPILE_ONLY_STATIC=1)
  message(STATUS "Phase-rotation kernels: Highway's WebAssembly target (SIMD128)")
else()
  set(fp_hwy_static HWY_COMPILE_ONLY_EMU128=1)
  message(STATUS "Phase-rotation kernels: Highway's scalar target (this Highway's WebAssembly target has no doubles)")
endif()

add_library(hwy::hwy INTERFACE IMPORTED)
set_target_properties(hwy::hwy PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${fp_hwy_include}
                                          INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${fp_hwy_include}
                                          INTERFACE_COMPILE_DEFINITIONS ${fp_hwy_static})

# The program reports faults by exceptions: emscripten's default build aborts on a throw.
# 3.1.6 catches them with JavaScript's help (-fexceptions); WebAssembly's own exception
# handling would need a newer browser baseline than the page asks for.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# emscripten 3.1.6 fails on an optimised .html output: it calls the HTML minifier with a
# malformed command line. The page is left as written.
add_link_options(-sMINIFY_HTML=0)
