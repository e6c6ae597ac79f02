#!/bin/bash
# The short round of the byte check: each byte-level rewrite once on the
# byte fixture line, the line ends, UTF-8 names and digraphs once more on an
# example, with a fixed seed (scripts/bytegen.sh runs a longer round). Each
# rewrite that keeps the C++ meaning composes into a product that compiles
# and prints what the unchanged line prints; a NUL byte or a stray byte in
# code is an error at its file and line; every log is well-formed XML. See
# scripts/bytegen.py.
# Usage: bytes_gen.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
exec python3 "$(dirname "$0")/../../scripts/bytegen.py" "$1" "$2" --short --seed 1
