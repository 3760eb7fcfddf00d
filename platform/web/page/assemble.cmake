# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the page template that emcc fills with the program (--shell-file): the style,
# the page script, the faces as base64 @font-face rules, and the faces' licences.
#   cmake -DPAGE_DIR=<this folder> -DOUT=<shell.html> -DFONTS=<family|weight|file;...>
#         -DLICENCES=<copyright files> -P assemble.cmake
foreach(var PAGE_DIR OUT FONTS LICENCES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble.cmake: ${var} is not set")
  endif()
endforeach()

set(faces "")
foreach(font IN LISTS FONTS)
  string(REPLACE "|" ";" parts "${font}")
  list(GET parts 0 family)
  list(GET parts 1 weight)
  list(GET parts 2 file)
  execute_process(COMMAND base64 -w0 "${file}" OUTPUT_VARIABLE data RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "assemble.cmake: base64 of ${file} failed")
  endif()
  string(APPEND faces "@font-face { font-family: \"${family}\"; font-weight: ${weight}; "
         "src: url(data:font/ttf;base64,${data}) format(\"truetype\"); }\n")
endforeach()

set(licences "")
foreach(file IN LISTS LICENCES)
  file(READ "${file}" text)
  string(APPEND licences "==== ${file} ====\n${text}\n")
endforeach()
# The licences sit in a script element of type text/plain: nothing in them may end it.
string(REPLACE "</" "<\\/" licences "${licences}")

file(READ "${PAGE_DIR}/shell.html" page)
file(READ "${PAGE_DIR}/page.css" css)
file(READ "${PAGE_DIR}/page.js" js)
# String replacement, not configure_file: the style and script keep every @ as written.
string(REPLACE "@FP_FONT_FACES@" "${faces}" page "${page}")
string(REPLACE "@FP_PAGE_CSS@" "${css}" page "${page}")
string(REPLACE "@FP_PAGE_JS@" "${js}" page "${page}")
string(REPLACE "@FP_FONT_LICENCES@" "${licences}" page "${page}")
file(WRITE "${OUT}" "${page}")
