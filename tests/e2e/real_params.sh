#!/bin/bash
# Overloads that C++ tells apart (scripts/paramgen.py): a lower layer holds
# two versions of a method or constructor, distinguished by a parameter form
# (attributes and macros around the name, unnamed parameters with qualified
# defaults, arrays, function pointers, packs, defaults with commas) or by
# the member's head (template heads, requires-clauses, enable_if, cv and
# reference qualifiers); a layer above refines one of them. Every form once,
# with the other choices drawn from fixed seeds: each product must compile
# and call exactly the refined version through every layer.
# scripts/paramgen.sh runs many more cases.
# Usage: real_params.sh <mosa++> <fixtures-dir>
source "$(dirname "$0")/lib/args.bash" "$@"
set -u
GEN="$(dirname "$0")/../../scripts/paramgen.py"
status=0
python3 "$GEN" "$1" --all --seed 1 --jobs 2 --per-line 16 || status=1
python3 "$GEN" "$1" --count 16 --seed 3 --jobs 2 --per-line 16 || status=1
# Every parameter left unnamed that may be: arrays, function pointers and
# qualified types must still be named to be passed on.
python3 "$GEN" "$1" --forms array,array_of_str,func_ptr,func_ref,memory_order,elaborated --count 16 --seed 2 \
    --jobs 2 --per-line 8 --unnamed || status=1
exit $status
