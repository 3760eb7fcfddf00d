# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh
# Sourced before emcc, em++ or emcmake: emscripten's JavaScript tools need Debian's
# node-acorn (and its other node-* modules), which live in /usr/share/nodejs. Debian's
# nodejs looks there by itself; a node from elsewhere (as /usr/bin/node is on some
# machines) does not, so the folder is added to NODE_PATH, once.
case ":${NODE_PATH:-}:" in
  *:/usr/share/nodejs:*) ;;
  *) export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" ;;
esac
