# Shared part of the scripts that compare per-unit products with their
# static composition: a work folder, failure counting, the tool, the runtime
# headers of examples/units, the sanitizer flags, and helpers that compose a
# line and compile its program. Source it with the tool's path as $1 and the
# fixtures folder as $2.

. "$(dirname "${BASH_SOURCE[0]}")/product.bash"
WORK=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$WORK"' EXIT
TOOL=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
EXAMPLES=$(cd "$2/../../examples" && pwd)
RUNTIME=$EXAMPLES/units/runtime
FAILS=0
PASSES=0
fail() { echo "FAIL [$CASE]: $*"; FAILS=$((FAILS + 1)); }
pass() { PASSES=$((PASSES + 1)); }
CXX_FLAGS="-std=c++17 $(checked -g -fsanitize=address,undefined -fno-sanitize-recover=all) -Wall -Wextra -Werror"

# Composes equation $2 in folder $1 into $1/$3; the console goes to $1/$3.console.
compose() {
    (cd "$1" && "$TOOL" -noline -o="$1/$3" "$2" >"$1/$3.console" 2>&1)
}

# Compiles main.cpp against output folder $2 into program $3 (extra flags
# from $4); says why when it fails.
build() { # folder out program flags
    if g++ $CXX_FLAGS ${4:-} -I"$1/$2" -I"$RUNTIME" "$1/main.cpp" $(find "$1/$2" -name '*.cpp' | sort) \
        -o "$1/$3" 2>"$1/$3.gxx"; then
        pass
        return 0
    fi
    fail "$2 does not compile:"$'\n'"$(head -30 "$1/$3.gxx")"
    return 1
}
