#!/bin/bash
# Growth: in each shape of product line, four times the input costs at most
# eight times the processor time. The shapes are those of the shapes
# benchmark (tests/e2e/lib/shapes.bash); the sizes are small enough for a
# test and large enough that a quadratic path shows.
# Usage: growth.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/shapes.bash"

# shape small [what]: composes the shape at `small` and four times that
# (`what` replaces the shape's own timing, @N@ standing for the size less
# one). A run ends with its summary, or with a located error where the
# shape's input is no C++.
grows() {
    local shape=$1 small=$2 n what cost=() dir
    for n in "$small" $((small * 4)); do
        dir=$WORK/$shape-$n
        mkdir -p "$dir"
        what=$(shape_"$shape" "$dir" "$n")
        [ -n "${3:-}" ] && what=${3//@N@/$((n - 1))}
        cost+=("$(shape_cost "$dir" "$what")")
        grep -q '^[0-9]* files generated' "$dir/console" || grep -q "^$dir/.*([0-9]*) : error: " "$dir/console" ||
            fail "$shape $n: the run ends with neither its summary nor a located error: $(tail -3 "$dir/console")"
    done
    echo "$shape: ${cost[0]}s at $small, ${cost[1]}s at $((small * 4))"
    awk -v s="${cost[0]}" -v l="${cost[1]}" 'BEGIN { exit !(l <= 8 * s + 0.05) }' ||
        fail "$shape: ${cost[1]}s at $((small * 4)), more than eight times the ${cost[0]}s at $small"
}

grows chain 1000
grows chain 1000 "touch L/C@N@.h"
grows layers 100
grows noise 100
grows methods 3000
grows members 1000
grows statement 3000

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "growth: every shape grows at most eight times for four times the input"
