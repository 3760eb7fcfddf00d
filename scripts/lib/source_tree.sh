# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the package scripts.

# copy_source_tree <checkout> <destination>: the checkout's files but version control
# and the build and output folders, as a package is built from them. A script's output
# folder holds its marker (scripts/lib/output_dir.sh), wherever it lies in the checkout.
copy_source_tree() {
  mkdir -p "$2"
  tar -C "$1" --exclude-vcs --anchored --exclude='./build*' --exclude=./out \
    --exclude-tag-all=.free-particle-output -cf - . | tar -C "$2" -xf -
}
