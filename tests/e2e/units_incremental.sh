#!/bin/bash
# A product line with binding units composed again after no change, after a
# module was saved, after a module was edited, and after a unit was added
# and removed, and after a class became a mixin only and a class again,
# writes what a run from scratch writes (the layer classes, the
# product-line interface and every part), and a run with no change composes
# no class.
# Usage: units_incremental.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
EXAMPLE=$(cd "$2/../../examples/units" && pwd)

LINE=$WORK/line
cp -r "$EXAMPLE" "$LINE"
# A second class with a constructor that takes arguments, and one more unit
# in between, so that the record holds factories with parameters and the
# layer classes list more than one class.
cat >"$LINE/base/Gauge.h" <<'EOF2'
#include <string>
class Gauge {
public:
    Gauge(int start, std::string name) : value(start), label(name) {}
    virtual ~Gauge() {}
    virtual int read() { return value; }
    static int scale() { return 10; }
    int value;
    std::string label;
};
EOF2
cat >"$LINE/tracing/Gauge.h" <<'EOF2'
refines class Gauge {
public:
    int read() { return super::read() + 1; }
};
EOF2
find "$LINE" -exec touch -d '2026-01-01 00:00' {} +

# Composes into out, then from scratch into a fresh folder of the same
# path, and compares all but the records and the log.
compare() {
    run_in "$LINE" -o="$LINE/out" units.equation
    expect_rc "$1" 0
    local said=$OUT
    mv "$LINE/out" "$LINE/out.kept"
    run_in "$LINE" -o="$LINE/out" units.equation
    expect_rc "$1 (from scratch)" 0
    diff -r -x '*.dep' -x mosac.log.xml "$LINE/out.kept" "$LINE/out" >"$WORK/diff" ||
        fail "$1: the outputs differ from a run from scratch: $(head -20 "$WORK/diff")"
    rm -rf "$LINE/out"
    mv "$LINE/out.kept" "$LINE/out"
    # The checks after a comparison read the console of the run compared.
    OUT=$said
}

run_in "$LINE" -o="$LINE/out" units.equation
expect_rc "first run" 0
compare "no change"
contains "no change" "0 files generated (0 + 0 dependent)"
touch -d '2026-02-01' "$LINE/tracing/Counter.h"
compare "one module saved"
sed -i 's/return super::read() + 1;/return super::read() + 2;/' "$LINE/tracing/Gauge.h"
touch -d '2026-03-01' "$LINE/tracing/Gauge.h"
compare "one module edited"
mkdir -p "$LINE/extra"
printf 'refines class Gauge {\npublic:\n    int read() { return super::read() * 2; }\n};\n' >"$LINE/extra/Gauge.h"
touch -d '2026-04-01' "$LINE/extra" "$LINE/extra/Gauge.h"
cp "$LINE/units.equation" "$WORK/equation"
echo "extra dynamicload" >>"$LINE/units.equation"
touch -d '2026-04-01' "$LINE/units.equation"
compare "unit added"
cp "$WORK/equation" "$LINE/units.equation"
rm -rf "$LINE/extra"
touch -d '2026-05-01' "$LINE/units.equation"
compare "unit removed"
compare "no change after all"
contains "no change after all" "0 files generated (0 + 0 dependent)"
# Outputs of a class composed per unit deleted by hand are written again:
# its interface header and a unit's part.
for gone in Gauge.h Gauge__base.h; do
    [ -e "$LINE/out/$gone" ] || fail "no $gone to delete"
    rm -f "$LINE/out/$gone"
    compare "$gone deleted"
    [ -e "$LINE/out/$gone" ] || fail "$gone deleted is not written again"
done
# A class composed per binding unit that becomes only a mixin of another
# class has no outputs of its own: the layer classes lose its factories and
# forwarders, as in a run from scratch, and get them back when it is a class
# again.
cat >"$LINE/base/Dial.h" <<'EOF2'
class Dial {
public:
    Dial() : turns(0) {}
    virtual ~Dial() {}
    int turn() { return ++turns; }
    static int notches() { return 12; }
    int turns;
};
EOF2
printf 'refines class Dial {\npublic:\n    int turn() { return super::turn() + 1; }\n};\n' >"$LINE/tracing/Dial.h"
touch -d '2026-06-01' "$LINE/base/Dial.h" "$LINE/tracing/Dial.h" "$LINE/base" "$LINE/tracing"
compare "class added"
printf 'class Knob : mixin Dial {\npublic:\n    int knob() { return 1; }\n};\n' >"$LINE/base/Knob.h"
touch -d '2026-07-01' "$LINE/base/Knob.h" "$LINE/base"
compare "class now only a mixin"
[ ! -e "$LINE/out/Dial.h" ] || fail "a class that is only a mixin keeps its header"
rm "$LINE/base/Knob.h"
touch -d '2026-08-01' "$LINE/base"
compare "a class again"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "units_incremental: every run writes what a run from scratch writes"
