#!/usr/bin/env bash
# The long run of the binding-unit generator: [count] product lines (default
# 100) from [seed] (default 1), every form on, against build-test/mosa++
# (MOSA_TOOL overrides it). Each line's dynamic product must print and return
# what its static composition does with every unit set; failing lines are
# kept below unitgen-failures/ (MOSA_UNITGEN_KEEP overrides it). Further
# arguments go to scripts/unitgen.py (--without a,b, --jobs N, ...).
#   scripts/unitgen.sh [count] [seed] [options]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100}
seed=${2:-1}
shift $(($# > 2 ? 2 : $#))
exec python3 scripts/unitgen.py "${MOSA_TOOL:-build-test/mosa++}" --count "$count" --seed "$seed" \
    --keep "${MOSA_UNITGEN_KEEP:-unitgen-failures}" "$@"
