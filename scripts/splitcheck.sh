#!/usr/bin/env bash
# The long run of the splitting check: [count] cases (default 100) from
# [seed] (default 1), the fixtures of tests/fixtures/split/ taken in turn,
# against build-test/mosa++ (MOSA_TOOL overrides it). Each case's members
# are moved into layers and wrapper layers by the seed; the composed class
# must print and return what the unsplit class does. Failing cases are kept
# below splitcheck-failures/ (MOSA_SPLIT_KEEP overrides it). Further
# arguments go to scripts/splitcheck.py (--fixtures a,b, --jobs N, ...).
#   scripts/splitcheck.sh [count] [seed] [options]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100}
seed=${2:-1}
shift $(($# > 2 ? 2 : $#))
exec python3 scripts/splitcheck.py "${MOSA_TOOL:-build-test/mosa++}" --count "$count" --seed "$seed" \
    --keep "${MOSA_SPLIT_KEEP:-splitcheck-failures}" "$@"
