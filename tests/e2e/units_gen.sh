#!/bin/bash
# ctest: slow
# Random product lines with binding units (scripts/unitgen.py) from fixed
# seeds: each line's dynamic product, with every unit set, prints and returns
# what the static composition of the same layers does, under the address and
# undefined-behaviour checkers; a form the tool refuses is an error at a file
# and line of the line. One round with the units as blocks of layers, one
# with units interleaved, one with every form. scripts/unitgen.sh runs many
# more lines.
# Usage: units_gen.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
GEN="$(dirname "$0")/../../scripts/unitgen.py"
# Forms the tool refuses (or may refuse) in most lines that hold them: the
# first two rounds leave them out, so that their lines compose and run; the
# third has every form.
REFUSED=by_value,foreign_member,intro_above,bad_unit_name,delegating,nested_ctor,array
status=0
python3 "$GEN" "$1" --seed 1 --count 12 --jobs 2 --without "interleaved,$REFUSED" || status=1
python3 "$GEN" "$1" --seed 101 --count 8 --jobs 2 --always interleaved --without "$REFUSED" || status=1
python3 "$GEN" "$1" --seed 201 --count 6 --jobs 2 || status=1
exit $status
