#!/usr/bin/env bash
# The longer round of the byte check: [count] rewrites (default 200) drawn
# with [seed] (default 1), the operators in turn, against build-test/mosa++
# (MOSA_TOOL overrides it). Prints each failing rewrite and a summary per
# operator; failing copies are kept below [keep] when it is given.
#   scripts/bytegen.sh [count] [seed] [keep]
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/bytegen.py "${MOSA_TOOL:-build-test/mosa++}" tests/fixtures \
    --count "${1:-200}" --seed "${2:-1}" ${3:+--keep "$3"}
