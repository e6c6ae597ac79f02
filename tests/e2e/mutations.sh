#!/bin/bash
# The short round of the mutation check: each mutation operator once, on the
# bundled examples and the lines of fixtures/mutations, with a fixed seed
# (scripts/mutate.sh runs a longer round). Every mutant is an error at a file
# and line of the product line, or composes into a product that compiles and
# keeps every word of the modules; see scripts/mutate.py.
# Usage: mutations.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
exec python3 "$(dirname "$0")/../../scripts/mutate.py" "$1" "$2" --short --seed 1
