#!/usr/bin/env bash
# Runs the tool's parallel phases under ThreadSanitizer: builds mosa++ with
# -fsanitize=thread and composes a generated product line and the bundled
# examples on several threads, from scratch and again with nothing changed.
# Any data race the sanitizer sees fails the step.
#   bash scripts/tsan.sh [classes (default 300)]
set -euo pipefail
cd "$(dirname "$0")/.."
CLASSES=${1:-300}
jobs=$(nproc 2>/dev/null || echo 2)
dir=build-tsan
cmake -G Ninja -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DMOSA_TSAN=ON -DMOSA_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target mosa++ ProductLineGen
work=$(mktemp -d "${TMPDIR:-/tmp}/mosa-tsan.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$dir/bench/ProductLineGen" "$work/pl" "$CLASSES" >/dev/null
cp -r examples "$work/examples"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
export MOSA_THREADS=4
compose() { # equation file, in its folder
  local eq=$1
  for round in full again; do
    if ! (cd "$(dirname "$eq")" && "$OLDPWD/$dir/mosa++" "$(basename "$eq")" >"$work/console" 2>&1); then
      cat "$work/console"
      echo "tsan: composing $eq ($round) failed" >&2
      exit 1
    fi
  done
}
compose "$work/pl/layers/pl.equation"
for eq in "$work"/examples/*/*.equation; do
  compose "$eq"
done
echo "tsan: no data race in $CLASSES classes and $(ls -d "$work"/examples/*/ | wc -l) examples on $MOSA_THREADS threads"
