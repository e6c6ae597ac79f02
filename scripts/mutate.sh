#!/usr/bin/env bash
# The longer round of the mutation check: [count] mutants (default 300) drawn
# with [seed] (default 1), the operators in turn, against build-test/mosa++
# (MOSA_TOOL overrides it). Prints each failing mutant (operator, file, line,
# the mutated text, the tool's console) and a summary per operator.
#   scripts/mutate.sh [count] [seed]
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/mutate.py "${MOSA_TOOL:-build-test/mosa++}" tests/fixtures \
    --count "${1:-300}" --seed "${2:-1}"
