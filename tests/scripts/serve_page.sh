#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's web server (scripts/lib/serve_page.py), started twice on one folder that
# holds a stand-in page, the output folder's marker, a subfolder and a link to a file
# outside it: the second server takes another port, and says so, without a traceback;
# both open the page at /, serve no hidden file, list no folder and follow no link out
# of the folder; /favicon.ico is the icon given, or 204 without one; a port chosen with
# --port that is taken fails in one line; Ctrl+C stops a server quietly. Loopback only.
#   tests/scripts/serve_page.sh <checkout>
set -euo pipefail
source_root="$(realpath "${1:?usage: serve_page.sh <checkout>}")"
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"
# shellcheck source=scripts/lib/stop.sh
source "$source_root/scripts/lib/stop.sh"

server="$source_root/scripts/lib/serve_page.py"
icon="$source_root/shell/desktop/icons/hicolor/32x32/apps/org.example.FreeParticle.png"
pids=()
trap 'stop_processes "${pids[@]}"; rm -rf "$t"' EXIT

page="$t/page"
mkdir -p "$page/sub"
echo '<!DOCTYPE html><title>stand-in page</title>' >"$page/free-particle.html"
echo web.sh >"$page/.free-particle-output"
echo inside >"$page/sub/file.txt"
echo outside >"$t/outside.txt"
ln -s ../outside.txt "$page/link.txt"

# start <name> <options...>: starts a server on the folder, its output in $t/<name>.out
# and .err; SIGINT is not ignored (as it is for a background job), so that it stands
# for Ctrl+C.
start() {
  local name="$1"; shift
  env --default-signal=INT python3 "$server" "$@" "$page" >"$t/$name.out" 2>"$t/$name.err" &
  pids+=($!)
}
# port_of <name>: the port the server's "Serving" line names, waiting 10 s at most for it.
port_of() {
  local port=""
  for _ in $(seq 100); do
    port="$(sed -n 's|^Serving .* on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$t/$1.out")"
    [ -z "$port" ] || break
    sleep 0.1
  done
  echo "$port"
}
# get <port> <path>: prints the status of a GET (redirects followed), the body in $t/body.
get() {
  python3 - "http://127.0.0.1:$1$2" "$t/body" <<'PY'
import sys, urllib.error, urllib.request
try:
    with urllib.request.urlopen(sys.argv[1], timeout=10) as answer:
        status, body = answer.status, answer.read()
except urllib.error.HTTPError as error:
    status, body = error.code, error.read()
open(sys.argv[2], "wb").write(body)
print(status)
PY
}
answers() { [ "$(get "$1" "$2")" = "$3" ]; }
body_is() { cmp -s "$t/body" "$1"; }
no_traceback() { ! grep -q Traceback "$t/$1.out" "$t/$1.err"; }

start first --icon "$icon"
first="$(port_of first)"
start second
second="$(port_of second)"
expect "the first server names its port" test -n "$first"
expect "the second server names its port" test -n "$second"
expect "the second server takes another port" test "$first" != "$second"
expect "the second server says that port 8000 is taken" grep -q '^Port 8000 is in use; taking port [0-9]* instead\.$' "$t/second.out"
expect "the first prints no traceback" no_traceback first
expect "the second prints no traceback" no_traceback second

for port in "$first" "$second"; do
  [ -n "$port" ] || continue
  expect "port $port: / opens the page" answers "$port" / 200
  expect "port $port: what / opens is the page itself" body_is "$page/free-particle.html"
  # path | status: hidden names (plain, encoded, reached through ..), folders (no
  # listing), a link that leads out of the folder, a file in a subfolder
  while IFS='|' read -r path status; do
    expect "port $port: $path answers $status" answers "$port" "$path" "$status"
  done <<'CASES'
/.free-particle-output|404
/%2Efree-particle-output|404
/sub/..%2F.free-particle-output|404
/sub/|404
/sub|404
/link.txt|404
/missing.html|404
/sub/file.txt|200
CASES
done
if [ -n "$first" ]; then
  expect "with an icon, /favicon.ico is the icon" answers "$first" /favicon.ico 200
  expect "and its bytes are the icon's" body_is "$icon"
fi
[ -z "$second" ] || expect "without an icon, /favicon.ico is 204" answers "$second" /favicon.ico 204

# A taken port chosen with --port: one line, a non-zero status, no "Serving" line.
status=0
timeout 20 python3 "$server" --port "${first:-8000}" "$page" >"$t/taken.out" 2>"$t/taken.err" || status=$?
expect "--port with a taken port fails" test "$status" -ne 0 -a "$status" -ne 124
expect "in one line" test "$(cat "$t/taken.out" "$t/taken.err" | wc -l)" -eq 1
expect "which names the port" grep -q "port ${first:-8000} is in use" "$t/taken.err"

# Ctrl+C: the server ends with status 0 and no traceback.
kill -INT "${pids[0]}"
status=0
if timeout 10 tail --pid="${pids[0]}" -f /dev/null; then wait "${pids[0]}" || status=$?; else status=timeout; fi
expect "Ctrl+C stops the server with status 0" test "$status" -eq 0
expect "and no traceback" no_traceback first

if [ "$failures" -ne 0 ]; then
  echo "serve_page: $failures checks FAILED; output:" >&2
  for f in "$t"/*.out "$t"/*.err; do echo "--- $f"; cat "$f"; done >&2
  exit 1
fi
echo "serve_page: two servers side by side serve the page and nothing hidden"
