#!/usr/bin/env bash
# The longer round of the incremental property test: [cases] random cases
# (default 50) from each of the four seed ranges 10000, 20000, 30000 and
# 40000, each range run as two halves side by side on [jobs] processes
# (default: the cores), against build-test/mosa++ (MOSA_TOOL overrides it).
# The test itself runs its fixed sequences and a short round of the same
# generator; this round draws many more lines and edits. A failing case
# prints its seed (see tests/e2e/incremental_property.sh to rerun it).
#   scripts/property.sh [cases] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
cases=${1:-50}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
tool=${MOSA_TOOL:-build-test/mosa++}
[ -x "$tool" ] || { echo "no tool at $tool (build it, or set MOSA_TOOL)" >&2; exit 2; }
[ "$cases" -gt 0 ] || exit 0
logs=$(mktemp -d "${TMPDIR:-/tmp}/mosa-property.XXXXXX")
trap 'rm -rf "$logs"' EXIT
first=$((cases / 2))
parts=()
for range in 1 2 3 4; do
  [ "$first" = 0 ] || parts+=("$((10000 * range)) $first")
  [ $((cases - first)) = 0 ] || parts+=("$((10000 * range + first)) $((cases - first))")
done
# One part: seed and cases; its output goes to a log printed at the end.
run_part() {
  MOSA_PROPERTY_SEED=$1 MOSA_PROPERTY_CASES=$2 \
    bash tests/e2e/incremental_property.sh "$tool" tests/fixtures >"$logs/$1.log" 2>&1
}
export -f run_part
export tool logs
status=0
printf '%s\n' "${parts[@]}" | xargs -P "$jobs" -L 1 bash -c 'run_part "$@"' _ || status=$?
for part in "${parts[@]}"; do
  seed=${part%% *}
  cat "$logs/$seed.log"
done
[ "$status" = 0 ] || { echo "incremental property round: a case failed (see above)"; exit 1; }
