#!/usr/bin/env bash
# The long run of the overload generator: [count] cases (default 300) from
# [seed] (default 1) against build-test/mosa++ (MOSA_TOOL overrides it);
# failing cases are kept below paramgen-failures/ (MOSA_PARAMGEN_KEEP
# overrides it). Further arguments go to scripts/paramgen.py.
#   scripts/paramgen.sh [count] [seed] [options]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-300}
seed=${2:-1}
shift $(($# > 2 ? 2 : $#))
exec python3 scripts/paramgen.py "${MOSA_TOOL:-build-test/mosa++}" --count "$count" --seed "$seed" \
    --keep "${MOSA_PARAMGEN_KEEP:-paramgen-failures}" --jobs 2 "$@"
