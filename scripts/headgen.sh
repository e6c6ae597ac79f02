#!/usr/bin/env bash
# The long run of the member-head generator: [count] random cases (default
# 400) from [seed] (default 1) against build-test/mosa++ (MOSA_TOOL overrides
# it); failing cases are kept below headgen-failures/. Further arguments go
# to scripts/headgen.py.
#   scripts/headgen.sh [count] [seed] [options]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-400}
seed=${2:-1}
shift $(($# > 2 ? 2 : $#))
exec python3 scripts/headgen.py "${MOSA_TOOL:-build-test/mosa++}" --count "$count" --seed "$seed" \
    --keep "${MOSA_HEADGEN_KEEP:-headgen-failures}" "$@"
