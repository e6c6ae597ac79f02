#!/usr/bin/env bash
# The long run of the class-head generator: [count] random cases (default
# 300) from [seed] (default 1) beside one case of every form, against
# build-test/mosa++ (MOSA_TOOL overrides it). Failing cases are kept below
# classheads-failures/ (MOSA_CLASSHEADS_KEEP overrides it).
#   scripts/classheads.sh [count] [seed] [options]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-300}
seed=${2:-1}
shift $(($# > 2 ? 2 : $#))
exec python3 scripts/classheads.py "${MOSA_TOOL:-build-test/mosa++}" --all --count "$count" --seed "$seed" \
    --keep "${MOSA_CLASSHEADS_KEEP:-classheads-failures}" "$@"
