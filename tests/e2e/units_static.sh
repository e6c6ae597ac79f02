#!/bin/bash
# A product line with binding units prints what the static composition of
# the same layers prints: composed with the unit "ext" loaded at run time
# (its layer switched by Ext) and composed statically (the same equation
# without dynamicload, objects made with new), both compiled with address
# and undefined-behaviour checks, run with each set of units and switches.
# It holds a switched-off method of a unit (which must call the version
# below, not itself), `new` of a per-unit class in a plain class and of a
# class needing the product line inside a per-unit class, member objects
# of that class in both, and a method whose versions lie in the base unit
# around the ext unit.
# Usage: units_static.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/product.bash"
source "$(dirname "$0")/lib/common.bash" "$1"
EXAMPLES=$(cd "$2/../../examples" && pwd)
SRC=$WORK/src
mkdir -p "$SRC/base" "$SRC/ext" "$SRC/limits" "$SRC/setup" "$SRC/runtime"
cp -r "$EXAMPLES/switches/libDynConditionalConfig" "$SRC/"
cp "$EXAMPLES/switches/runtime/Config.h" "$EXAMPLES/units/runtime/Class.h" "$EXAMPLES/units/runtime/Feature.h" \
    "$SRC/runtime/"

cat >"$SRC/base/Counter.h" <<'EOF'
#include "Class.h"

class Counter {
public:
    Counter() : m_value(0) {}
    virtual ~Counter() {}
    void add(int n) { m_value += n; }
    int value() const { return m_value; }
    int parts() { return 0; }

protected:
    int m_value;
};
EOF
cat >"$SRC/base/Gauge.h" <<'EOF'
#include "Class.h"

class Gauge {
public:
    virtual ~Gauge() {}
    int level() { return 1; }
};
EOF
cat >"$SRC/base/Part.h" <<'EOF'
#include "Gauge.h"

// Needs the product line: it makes Gauge, composed per unit.
class Part {
public:
    int level() { Gauge* g = new Gauge; int v = g->level(); delete g; return v; }
};
EOF
cat >"$SRC/base/User.h" <<'EOF'
#include "Counter.h"
#include "Part.h"

class User {
public:
    int run()
    {
        Counter* c = new Counter;
        c->add(4);
        c->add(30);
        c->add(30);
        int v = c->value() * 1000 + c->parts() + 100 * m_part.level();
        delete c;
        return v;
    }

private:
    Part m_part;
};
EOF
cat >"$SRC/ext/Counter.h" <<'EOF'
#include "Part.h"

refines class Counter {
public:
    void add(int n) { super::add(2 * n); }
    int parts()
    {
        Part* p = new Part;
        int v = p->level();
        delete p;
        return super::parts() + v + m_part.level();
    }

private:
    Part m_part;
};
EOF
cat >"$SRC/ext/Gauge.h" <<'EOF'
refines class Gauge {
public:
    int level() { return super::level() + 20; }
};
EOF
cat >"$SRC/limits/Counter.h" <<'EOF'
refines class Counter {
public:
    void add(int n)
    {
        if (value() + n <= 50)
            super::add(n);
    }
};
EOF
cat >"$SRC/setup/Setup.h" <<'EOF'
#include "Feature.h"

class Setup {
public:
    static Feature* Build(bool ext)
    {
        Feature* layer = PlCreate::CreateLayer("base");
        if (ext) {
            Feature* top = PlCreate::CreateLayer("ext");
            top->SetSuperLayer(layer);
            layer = top;
        }
        return layer;
    }
};
EOF
cat >"$SRC/main.cpp" <<'EOF'
#include "Config.h"
#include "Counter.h"
#include "User.h"
#ifdef UNITS
#include "Setup.h"
#endif

#include <cstdio>
#include <cstring>

// "ext" loads the ext unit; other arguments name switches to turn on.
int main(int argc, char** argv)
{
    bool ext = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "ext") == 0)
            ext = true;
        else
            Config::GetInstance().SetFeatureActive(argv[i], true);
    }
#ifdef UNITS
    Feature* layer = Setup::Build(ext);
    pl& spl = static_cast<pl&>(*layer);
    Counter* c = spl.New_Counter();
    User* u = new User(spl);
#else
    (void)ext;
    Counter* c = new Counter;
    User* u = new User;
#endif
    c->add(3);
    c->add(4);
    std::printf("value %d parts %d\n", c->value(), c->parts());
    std::printf("user %d\n", u->run());
    delete u;
    delete c;
#ifdef UNITS
    while (layer) {
        Feature* below = layer->GetSuperLayer();
        delete layer;
        layer = below;
    }
#endif
    return 0;
}
EOF
printf 'libDynConditionalConfig\nbase\next dynamicload Ext\nlimits\nsetup\n' >"$SRC/pl.equation"
printf 'libDynConditionalConfig\nbase\next Ext\nlimits\n' >"$SRC/full.equation"
printf 'libDynConditionalConfig\nbase\nlimits\n' >"$SRC/noext.equation"
find "$SRC" -type f -exec touch -d '-1 minute' {} +

# build NAME EQUATION [DEFINE]: composes the equation into $WORK/NAME and
# compiles main.cpp with it into $WORK/NAME/prog.
build() {
    local name=$1 equation=$2 define=${3:-}
    run_in "$SRC" -o="$WORK/$name" "$equation"
    [ "$RC" = 0 ] || { fail "$name: exit code $RC: $OUT"; return 1; }
    grep -q 'warning\|error' <<<"$OUT" && fail "$name: messages: $OUT"
    g++ -std=c++17 -Wall -Wextra $(checked -g -fsanitize=address,undefined -fno-sanitize-recover=all) $define \
        -I"$WORK/$name" -I"$SRC/runtime" "$SRC/main.cpp" $(find "$WORK/$name" -name '*.cpp' | sort) \
        -o "$WORK/$name/prog" 2>"$WORK/$name.gcc" ||
        { fail "$name does not compile: $(head -20 "$WORK/$name.gcc")"; return 1; }
}

# same UNITS-ARGS STATIC STATIC-ARGS: the unit product run with the first
# arguments prints what the static product STATIC prints with the others.
same() {
    local got expected
    got=$("$WORK/units/prog" $1 2>&1)
    expected=$("$WORK/$2/prog" $3 2>&1)
    [ "$got" = "$expected" ] && [ -n "$got" ] || fail "units with '$1' print:
$got
the static composition $2 with '$3' prints:
$expected"
}

build units pl.equation -DUNITS &&
    build full full.equation &&
    build noext noext.equation && {
    same "" noext ""
    same "ext" full ""
    same "ext Ext" full "Ext"
    # The switch changes what the layers do: the comparison is not empty.
    [ "$("$WORK/full/prog")" != "$("$WORK/full/prog" Ext)" ] || fail "the switch Ext changes nothing"
}

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "the binding-unit product prints what the static composition prints"
