#!/usr/bin/env bash
# Lists the sources of the libraries that the unit tests are built from but
# the tool leaves out, so that the tests test the code the tool runs. The
# build folder's linker map of mosa++ names every library source that the
# tool holds; every source under src/<folder>/ that it does not name is
# printed as "src/<folder>/<name>.cpp: not in the tool". Such a source must
# say so where its class is declared, in a comment line that begins with
# "Unused by the tool:" (in its header, or in the source when it has none);
# one that does not is a second route for a job the tool does another way,
# and makes the script exit 1.
#
# Usage: check_test_sources.sh <build folder> [<project folder>]
# The project folder is the script's parent when not given.
set -euo pipefail
build=${1:?usage: check_test_sources.sh <build folder> [<project folder>]}
build=$(cd "$build" && pwd)
cd "${2:-$(dirname "$0")/..}"

map=$build/mosa++.map
if [ ! -s "$map" ]; then
  echo "no linker map $map: build mosa++ in $build first" >&2
  exit 2
fi

# The library members the map names, read once: the map is large.
declare -A held=()
while IFS= read -r member; do
  held[$member]=1
done < <(grep -o 'libmosa_[a-z]*\.a([^()]*\.cpp\.o)' "$map" | sort -u)

marker='^[[:space:]]*//[[:space:]]*Unused by the tool:'
status=0
left=0
while IFS= read -r -d '' file; do
  rel=${file#src/}
  folder=${rel%%/*}
  name=$(basename "$file" .cpp)
  if [ -n "${held["libmosa_${folder}.a(${name}.cpp.o)"]:-}" ]; then
    continue
  fi
  left=$((left + 1))
  declared=${file%.cpp}.h
  [ -f "$declared" ] || declared=$file
  if grep -qE "$marker" "$declared"; then
    echo "$file: not in the tool (said in $declared)"
  else
    echo "$file: not in the tool, and $declared does not say so (\"// Unused by the tool: ...\")"
    status=1
  fi
done < <(find src -mindepth 2 -name '*.cpp' -print0 | sort -z)

echo "$left of the library sources are not in the tool"
exit $status
