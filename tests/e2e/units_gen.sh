#!/bin/bash
# Random product lines with binding units (scripts/unitgen.py) from fixed
# seeds: each line's dynamic product, with every unit set, prints and returns
# what the static composition of the same layers does, under the address and
# undefined-behaviour checkers; a form the tool refuses is an error at a file
# and line of the line. One round with the units as blocks of layers, one
# with units interleaved. scripts/unitgen.sh runs many more lines.
# Usage: units_gen.sh <mosa++> <fixtures-dir>
set -u
GEN="$(dirname "$0")/../../scripts/unitgen.py"
# Forms the per-unit composition does not keep yet.
OPEN=qualified,plain,const,dtor_call,ctor_throw,maker_local,maker_member,by_value,lambda,rvalue,after_class,template,friend,try_block,delegating,foreign_member,make_unique,make_shared,nothrow,array,clash,nested_ctor,tracer
# ... and those it does not keep yet with interleaved units.
OPEN_INTERLEAVED=$OPEN,ctor,dtor,ctor_call
status=0
python3 "$GEN" "$1" --seed 1 --count 12 --jobs 2 --without "interleaved,$OPEN" || status=1
python3 "$GEN" "$1" --seed 101 --count 8 --jobs 2 --always interleaved --without "$OPEN_INTERLEAVED" || status=1
exit $status
