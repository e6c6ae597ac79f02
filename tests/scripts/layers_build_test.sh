#!/usr/bin/env bash
# The build's own layers: a source of each folder, compiled with the flags the
# build gives it, finds the headers of its folder and of the folders below,
# and fails on an include of the folder above it.
#   layers_build_test.sh <build folder> <source folder>
set -euo pipefail
build=$1
src=$(cd "$2" && pwd)/src
layers=(scanner base parser compose output)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

# The compiler and include options of the first source of folder $1 in the
# build's compile commands, one a line.
flags_of() {
  python3 - "$build/compile_commands.json" "$src/$1/" <<'PY'
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"].startswith(sys.argv[2]):
        words = shlex.split(entry["command"])
        print(words[0])
        for i, word in enumerate(words):
            if word.startswith("-I") or word == "-std=c++17":
                print(word if word != "-I" else word + words[i + 1])
        break
PY
}

# A header of folder $1 (the first in name order).
header_of() { (cd "$src/$1" && ls *.h | head -n 1); }

for i in "${!layers[@]}"; do
  layer=${layers[$i]}
  mapfile -t flags < <(flags_of "$layer")
  if [ "${#flags[@]}" = 0 ]; then
    echo "FAIL: no compile command for a source of $layer"
    status=1
    continue
  fi
  for j in "${!layers[@]}"; do
    other=${layers[$j]}
    printf '#include "%s/%s"\n' "$other" "$(header_of "$other")" > "$tmp/probe.cpp"
    if "${flags[@]}" -E -o /dev/null "$tmp/probe.cpp" 2> "$tmp/err"; then found=1; else found=0; fi
    if [ "$j" -le "$i" ] && [ "$found" = 0 ]; then
      echo "FAIL: $layer does not find $other: $(head -n 3 "$tmp/err")"
      status=1
    elif [ "$j" -gt "$i" ] && [ "$found" = 1 ]; then
      echo "FAIL: $layer includes $other, which is above it"
      status=1
    fi
  done
done
exit $status
