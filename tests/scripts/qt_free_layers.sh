#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# sim/, editor/ and shell/ compile against the forms layer alone, so that the desktop
# and the browser build share their source: no Qt type, namespace or header may appear
# in their C++ files, nor in the forms layer's files that both builds compile. The
# check first shows that it catches a Qt include planted in a copy of shell/forms.cpp,
# then scans the real sources.
#   tests/scripts/qt_free_layers.sh <checkout>
set -euo pipefail
source_root="$(realpath "${1:?usage: qt_free_layers.sh <checkout>}")"
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"

qt_names='\bQ[A-Z][A-Za-z]+|Qt::|#include <Q|#include <q[a-z_]*\.h>'

# Prints every line that names Qt in the C++ files given or under the folders given, and
# succeeds when there is one; it succeeds too when a file or folder is missing or there
# are no C++ files at all to look at, since a scan of nothing proves nothing.
qt_lines() {
  local files
  files="$(find "$@" -name '*.cpp' -o -name '*.h')" || { echo "missing among: $*"; return 0; }
  [ -n "$files" ] || { echo "no C++ files under $*"; return 0; }
  # shellcheck disable=SC2086
  grep -nHE "$qt_names" $files
}

mkdir -p "$t/shell"
{ echo '#include <QWidget>'; cat "$source_root/shell/forms.cpp"; } >"$t/shell/forms.cpp"
expect "a Qt include planted in shell/forms.cpp is found" qt_lines "$t/shell"

cd "$source_root"
shared=(platform/forms/{events.h,box_calls.h,application.h,font_role.h,readable_number.h,readable_number.cpp,call_handler.cpp,form_frames.h,form_frames.cpp})
if found="$(qt_lines sim editor shell "${shared[@]}")"; then
  fail "sim/, editor/, shell/ and the shared forms files name no Qt:"
  echo "$found"
else
  ok "sim/, editor/, shell/ and the shared forms files name no Qt"
fi
[ "$failures" -eq 0 ]
