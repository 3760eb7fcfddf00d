#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# sim/, editor/ and shell/ compile against the forms layer alone, so that the desktop
# and the browser build share their source: no Qt type, namespace or header may appear
# in their C++ files. The check first shows that it catches a Qt include planted in a
# copy of shell/forms.cpp, then scans the real sources.
#   tests/scripts/qt_free_layers.sh <checkout>
set -euo pipefail
source_root="$(realpath "${1:?usage: qt_free_layers.sh <checkout>}")"
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"

qt_names='\bQ[A-Z][A-Za-z]+|Qt::|#include <Q|#include <q[a-z_]*\.h>'

# Prints every line that names Qt in the C++ files under the given folders and succeeds
# when there is one; with no C++ files at all to look at it succeeds too, since a scan
# of nothing proves nothing.
qt_lines() {
  local files
  files="$(find "$@" -name '*.cpp' -o -name '*.h' | sort)"
  [ -n "$files" ] || { echo "no C++ files under $*"; return 0; }
  # shellcheck disable=SC2086
  grep -nHE "$qt_names" $files
}

mkdir -p "$t/shell"
{ echo '#include <QWidget>'; cat "$source_root/shell/forms.cpp"; } >"$t/shell/forms.cpp"
expect "a Qt include planted in shell/forms.cpp is found" qt_lines "$t/shell"

cd "$source_root"
if found="$(qt_lines sim editor shell)"; then
  fail "sim/, editor/ and shell/ name no Qt:"
  echo "$found"
else
  ok "sim/, editor/ and shell/ name no Qt"
fi
[ "$failures" -eq 0 ]
