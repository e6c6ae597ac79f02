#!/bin/bash
# Calls of a class composed per binding unit reach what the static
# composition's calls reach, wherever they are written: a plain call in a
# module that does not declare the method (a higher layer of a unit, a
# mixin's copy, a constructor or destructor body, a lambda), a call
# qualified with the class's own name (`A::f()`, `this->A::f()`), through
# `this` and `(*this)`, a const method's call of a const overload, a call
# in a lower unit's destructor, super calls across units (also written
# `this->super::f()`), and a call of a method that only a higher unit has.
# Each row's classes belong to one of a few layouts of layers; each layout
# is composed with its units (the dynamic product) and, for every set of
# units it runs with, statically from the layers of those units. Both are
# built with the address and undefined-behaviour checkers; every row must
# print in the dynamic product what it prints in the static one.
# Usage: units_calls.sh <mosa++> <fixtures-dir>
#        ROWS="row ..." units_calls.sh ... checks only the given rows (with
#        rows that give every layer of their layouts a module).
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/product.bash"
source "$(dirname "$0")/lib/common.bash" "$1"
RUNTIME=$(cd "$2/../../examples/units/runtime" && pwd)
CXX_FLAGS="-std=c++17 $(checked -g -fsanitize=address,undefined -fno-sanitize-recover=all) -Wall -Wextra"

# The layouts: the dynamic equation's lines, and the sets of units each
# product runs with (the lowest unit is always there).
declare -A LINES SETS
# A unit of two layers below a dynamically loaded one.
LINES[stack]='b1\nb2\nt dynamicload'
SETS[stack]='base t|base'
# The lowest unit's layers around a dynamically loaded one.
LINES[woven]='b\nt dynamicload\nlim'
SETS[woven]='base t|base'
# Three units, two of them with layers on both sides of the third.
LINES[three]='b\nm bindingunit mid\nt dynamicload\nlim\ntop bindingunit mid'
SETS[three]='base mid t|base mid|base t|base'
# Rows whose lower layers need the top unit.
LINES[needs]='b\nt dynamicload'
SETS[needs]='base t'

ROW=
LAYOUT=
module() { # layer/file, text from stdin
    mkdir -p "$WORK/$LAYOUT/$(dirname "$1")"
    cat >"$WORK/$LAYOUT/$1"
}
# The row's part of the program: its class's header and the statements
# that use it; NEW(X) makes an object (spl.New_X or new X).
program() { # class, statements from stdin
    echo "#include \"$1.h\"" >>"$WORK/$LAYOUT/includes"
    { printf '    std::printf("== %s\\n");\n    {\n' "$ROW"; cat; printf '    }\n'; } >>"$WORK/$LAYOUT/body"
}

# Plain calls, through this and (*this), from a layer without the method.
row_plain() {
    LAYOUT=stack
    module b1/Plain.h <<'EOF'
#include <cstdio>
class Plain {
public:
    virtual ~Plain() {}
    void put(int x) { std::printf("b1 put %d\n", x); }
    void run() { put(1); }
};
EOF
    module b2/Plain.h <<'EOF'
refines class Plain {
public:
    void go() { put(2); this->put(3); (*this).put(4); run(); }
};
EOF
    module t/Plain.h <<'EOF'
refines class Plain {
public:
    void put(int x) { std::printf("t put %d\n", x); super::put(x); }
};
EOF
    program Plain <<'EOF'
    Plain* p = NEW(Plain)();
    p->go();
    delete p;
EOF
}

# Calls qualified with the class's name, also in a constructor body.
row_qualified() {
    LAYOUT=stack
    module b1/Named.h <<'EOF'
#include <cstdio>
class Named {
public:
    Named() { Named::put(0); }
    virtual ~Named() {}
    void put(int x) { std::printf("b1 put %d\n", x); }
    void run() { Named::put(1); }
};
EOF
    module b2/Named.h <<'EOF'
refines class Named {
public:
    void go() { Named::put(2); this->Named::put(3); (*this).Named::put(4); put(5); run(); }
};
EOF
    module t/Named.h <<'EOF'
refines class Named {
public:
    void put(int x) { std::printf("t put %d\n", x); super::put(x); }
};
EOF
    program Named <<'EOF'
    Named* n = NEW(Named)();
    n->go();
    delete n;
EOF
}

# A const method calls the const overload, in every unit set; super calls
# of both overloads run in layer order across the units.
row_const() {
    LAYOUT=woven
    module b/Gauge.h <<'EOF'
#include <cstdio>
class Gauge {
public:
    virtual ~Gauge() {}
    int get() const { return 1; }
    int get() { return 2; }
    void show() const { std::printf("show %d %d %d\n", get(), this->get(), Gauge::get()); }
    void run() { std::printf("run %d %d\n", get(), static_cast<const Gauge*>(this)->get()); }
};
EOF
    module t/Gauge.h <<'EOF'
refines class Gauge {
public:
    int get() const { return super::get() + 10; }
    int get() { return super::get() + 20; }
};
EOF
    module lim/Gauge.h <<'EOF'
#include <cstdio>
refines class Gauge {
public:
    int get() const { return super::get() + 100; }
    int get() { return super::get() + 200; }
    void top() const { std::printf("top %d\n", get()); }
};
EOF
    program Gauge <<'EOF'
    Gauge* g = NEW(Gauge)();
    const Gauge* c = g;
    g->show();
    g->run();
    g->top();
    std::printf("%d %d\n", g->get(), c->get());
    delete g;
EOF
}

# A non-const overload that only the upper unit has: without it the call
# takes the const one, as the compiler picks it.
row_overload() {
    LAYOUT=woven
    module b/Twice.h <<'EOF'
#include <cstdio>
class Twice {
public:
    virtual ~Twice() {}
    int twice(int x) const { return 2 * x; }
    void run() { std::printf("twice %d\n", twice(4)); }
};
EOF
    module t/Twice.h <<'EOF'
refines class Twice {
public:
    int twice(int x) { return x + 1000; }
};
EOF
    program Twice <<'EOF'
    Twice* t = NEW(Twice)();
    t->run();
    delete t;
EOF
}

# The destructor bodies run with the whole chain: the lowest unit's calls
# reach the upper unit's version, which uses that unit's member.
row_destructor() {
    LAYOUT=stack
    module b1/Closing.h <<'EOF'
#include <cstdio>
class Closing {
public:
    virtual ~Closing() { std::printf("dtor b1\n"); put(1); }
    void put(int x) { std::printf("b1 put %d\n", x); }
};
EOF
    module b2/Closing.h <<'EOF'
refines class Closing {
public:
    ~Closing() { std::printf("dtor b2\n"); put(2); }
};
EOF
    module t/Closing.h <<'EOF'
#include <string>
refines class Closing {
public:
    ~Closing() { std::printf("dtor t\n"); put(3); }
    void put(int x) { std::printf("t put %d %s\n", x, m_tag.c_str()); super::put(x); }

private:
    std::string m_tag = std::string(40, 't');
};
EOF
    program Closing <<'EOF'
    Closing* c = NEW(Closing)();
    delete c;
EOF
}

# A defaulted destructor above one with a body still runs that body, with
# the whole chain: its call reaches the upper unit's version.
row_defaulted() {
    LAYOUT=stack
    module b1/Ended.h <<'EOF'
#include <cstdio>
class Ended {
public:
    virtual ~Ended() { std::printf("dtor b1\n"); put(1); }
    void put(int x) { std::printf("b1 put %d\n", x); }
};
EOF
    module b2/Ended.h <<'EOF'
refines class Ended {
public:
    ~Ended() = default;
};
EOF
    module t/Ended.h <<'EOF'
refines class Ended {
public:
    void put(int x) { std::printf("t put %d\n", x); super::put(x); }
};
EOF
    program Ended <<'EOF'
    Ended* p = NEW(Ended)();
    delete p;
EOF
}

# A mixin's method calls a method the class's upper unit refines.
row_mixin() {
    LAYOUT=stack
    module b1/Printable.h <<'EOF'
#include <cstdio>
class Printable {
public:
    void print() const { std::printf("print %d\n", describe()); }
};
EOF
    module b1/Account.h <<'EOF'
class Account : mixin Printable {
public:
    virtual ~Account() {}
    int describe() const { return 1; }
};
EOF
    module t/Account.h <<'EOF'
refines class Account {
public:
    int describe() const { return super::describe() + 10; }
};
EOF
    program Account <<'EOF'
    Account* a = NEW(Account)();
    a->print();
    delete a;
EOF
}

# Lambdas in a method and in a constructor body, capturing this or all.
row_lambda() {
    LAYOUT=stack
    module b1/Task.h <<'EOF'
#include <cstdio>
class Task {
public:
    virtual ~Task() {}
    void put(int x) { std::printf("b1 put %d\n", x); }
    int size() const { return 1; }
};
EOF
    module b2/Task.h <<'EOF'
refines class Task {
public:
    Task() { auto f = [this](int y) { put(y); }; f(1); }
    void go()
    {
        auto f = [this](int y) { put(y); this->put(y + 1); };
        f(2);
        auto g = [&]() { Task::put(4); };
        g();
    }
    void count() const { std::printf("size %d\n", [this] { return size(); }()); }
};
EOF
    module t/Task.h <<'EOF'
refines class Task {
public:
    void put(int x) { std::printf("t put %d\n", x); super::put(x); }
    int size() const { return super::size() + 10; }
};
EOF
    program Task <<'EOF'
    Task* t = NEW(Task)();
    t->go();
    t->count();
    delete t;
EOF
}

# Three units: calls from every layer and super calls that go down the
# layers through the units in their order.
row_chain() {
    LAYOUT=three
    module b/Chain.h <<'EOF'
#include <cstdio>
#include <string>
class Chain {
public:
    virtual ~Chain() {}
    std::string name() const { return "b"; }
    void put(int x) { std::printf("%s put %d\n", name().c_str(), x); }
    void run() { put(1); Chain::put(2); }
};
EOF
    module m/Chain.h <<'EOF'
refines class Chain {
public:
    std::string name() const { return super::name() + "m"; }
    void mid() { put(3); }
};
EOF
    module t/Chain.h <<'EOF'
refines class Chain {
public:
    void put(int x) { std::printf("t put %d\n", x); super::put(x); }
};
EOF
    module lim/Chain.h <<'EOF'
refines class Chain {
public:
    void put(int x) { if (x < 100) super::put(x); }
    void low() { put(4); put(400); std::printf("low %s\n", this->name().c_str()); }
};
EOF
    module top/Chain.h <<'EOF'
refines class Chain {
public:
    std::string name() const { return super::name() + "top"; }
};
EOF
    program Chain <<'EOF'
    Chain* c = NEW(Chain)();
    c->run();
    c->low();
    delete c;
EOF
}

# A unit's lower constructor, which runs as a method of its higher one,
# calls a static method of another unit and makes an object of a class
# composed per unit.
row_static() {
    LAYOUT=three
    module b/Meter.h <<'EOF'
#include <cstdio>
class Meter {
public:
    virtual ~Meter() {}
    static int unit() { return 3; }
    void put(int x) { std::printf("b put %d\n", x); }
};
EOF
    module b/Part.h <<'EOF'
class Part {
public:
    virtual ~Part() {}
    int size() const { return 1; }
};
EOF
    module t/Part.h <<'EOF'
refines class Part {
public:
    int size() const { return super::size() + 1; }
};
EOF
    module m/Meter.h <<'EOF'
#include "Part.h"
refines class Meter {
public:
    Meter()
    {
        Part* part = new Part;
        std::printf("m ctor %d part %d\n", Meter::unit(), part->size());
        put(1);
        delete part;
    }
};
EOF
    module t/Meter.h <<'EOF'
refines class Meter {
public:
    void put(int x) { std::printf("t put %d\n", x); super::put(x); }
};
EOF
    module top/Meter.h <<'EOF'
refines class Meter {
public:
    Meter() { std::printf("top ctor %d\n", unit()); }
};
EOF
    program Meter <<'EOF'
    Meter* m = NEW(Meter)();
    m->put(9);
    delete m;
EOF
}

# A lower layer calls a method that only the upper unit provides.
row_higher() {
    LAYOUT=needs
    module b/Probe.h <<'EOF'
#include <cstdio>
class Probe {
public:
    virtual ~Probe() {}
    void run() { trace(1); this->trace(2); Probe::trace(3); }
};
EOF
    module t/Probe.h <<'EOF'
refines class Probe {
public:
    void trace(int x) { std::printf("trace %d\n", x); }
};
EOF
    program Probe <<'EOF'
    Probe* p = NEW(Probe)();
    p->run();
    delete p;
EOF
}

# Super calls written through this, in both units and in a constructor.
row_thissuper() {
    LAYOUT=woven
    module b/Relay.h <<'EOF'
#include <cstdio>
class Relay {
public:
    Relay() {}
    virtual ~Relay() {}
    void put(int x) { std::printf("b put %d\n", x); }
    int get() const { return 1; }
};
EOF
    module t/Relay.h <<'EOF'
#include <cstdio>
refines class Relay {
public:
    void put(int x) { std::printf("t put %d\n", x); this->super::put(x); }
    int get() const { return this -> super :: get() + 10; }
};
EOF
    module lim/Relay.h <<'EOF'
#include <cstdio>
refines class Relay {
public:
    Relay() { this->put(0); }
    void put(int x) { std::printf("lim put %d\n", x); this->/*lower*/super::put(x + 1); }
    int get() const { return this->super::get() + 100; }
};
EOF
    program Relay <<'EOF'
    Relay* r = NEW(Relay)();
    r->put(5);
    std::printf("get %d\n", r->get());
    delete r;
EOF
}

ALL_ROWS="plain qualified const overload destructor defaulted mixin lambda chain static higher thissuper"
for ROW in ${ROWS:-$ALL_ROWS}; do
    "row_$ROW"
done

# The unit of an equation line: its bindingunit, else a dynamically loaded
# layer's name, else base.
unit_of() {
    set -- $1
    local layer=$1 unit=base named=
    shift
    while [ $# -gt 0 ]; do
        case $1 in
        bindingunit) named=$2; shift ;;
        dynamicload | dynamiclink) unit=$layer ;;
        esac
        shift
    done
    echo "${named:-$unit}"
}

# compile DIR OUT [DEFINE]: the layout's program against the output OUT.
compile() {
    local dir=$1 out=$2 define=${3:-}
    g++ $CXX_FLAGS $define -I"$out" -I"$RUNTIME" "$dir/main.cpp" $(find "$out" -name '*.cpp' | sort) \
        -o "$out/prog" 2>"$out.gcc" || { fail "$out does not compile: $(grep error "$out.gcc" | head -10)"; return 1; }
}

# The section of one row in a program's output.
section() { awk -v row="== $1" '/^== /{on = ($0 == row)} on' <<<"$2"; }

for LAYOUT in "${!LINES[@]}"; do
    DIR=$WORK/$LAYOUT
    [ -f "$DIR/body" ] || continue
    mkdir -p "$DIR/setup"
    cat >"$DIR/setup/Setup.h" <<'EOF'
#include "Feature.h"

// Stacks the units named on the command line, lowest first.
class Setup {
public:
    static Feature* Build(int argc, char** argv)
    {
        Feature* layer = nullptr;
        for (int i = 1; i < argc; ++i) {
            Feature* unit = PlCreate::CreateLayer(argv[i]);
            if (layer)
                unit->SetSuperLayer(layer);
            layer = unit;
        }
        return layer;
    }
};
EOF
    {
        echo '#include <cstdio>'
        cat "$DIR/includes"
        echo '#ifdef UNITS'
        echo '#include "Setup.h"'
        echo '#define NEW(X) spl.New_##X'
        echo '#else'
        echo '#define NEW(X) new X'
        echo '#endif'
        echo 'int main(int argc, char** argv)'
        echo '{'
        echo '    std::setvbuf(stdout, nullptr, _IONBF, 0);'
        echo '#ifdef UNITS'
        echo '    Feature* layer = Setup::Build(argc, argv);'
        echo '    pl& spl = static_cast<pl&>(*layer);'
        echo '#else'
        echo '    (void)argc, (void)argv;'
        echo '#endif'
        cat "$DIR/body"
        echo '#ifdef UNITS'
        echo '    while (layer) {'
        echo '        Feature* below = layer->GetSuperLayer();'
        echo '        delete layer;'
        echo '        layer = below;'
        echo '    }'
        echo '#endif'
        echo '}'
    } >"$DIR/main.cpp"
    { printf "${LINES[$LAYOUT]}\n"; echo setup; } >"$DIR/pl.equation"
    find "$DIR" -type f -exec touch -d '-1 minute' {} +
    run_in "$DIR" -noline -o="$DIR/dyn" pl.equation
    [ "$RC" = 0 ] || { fail "$LAYOUT: exit code $RC: $OUT"; continue; }
    grep -q 'warning\|error' <<<"$OUT" && fail "$LAYOUT: messages: $OUT"
    compile "$DIR" "$DIR/dyn" -DUNITS || continue
    IFS='|' read -ra sets <<<"${SETS[$LAYOUT]}"
    for set in "${sets[@]}"; do
        name=st_${set// /_}
        printf "${LINES[$LAYOUT]}\n" | while read -r line; do
            case " $set " in *" $(unit_of "$line") "*) echo "${line%% *}" ;; esac
        done >"$DIR/$name.equation"
        run_in "$DIR" -noline -o="$DIR/$name" "$name.equation"
        [ "$RC" = 0 ] || { fail "$LAYOUT $name: exit code $RC: $OUT"; continue; }
        compile "$DIR" "$DIR/$name" || continue
        expected=$("$DIR/$name/prog" 2>&1)
        got=$("$DIR/dyn/prog" $set 2>&1)
        for row in $(sed -n 's/^    std::printf("== \(.*\)\\n");$/\1/p' "$DIR/body"); do
            want=$(section "$row" "$expected")
            have=$(section "$row" "$got")
            [ "$(wc -l <<<"$want")" -gt 1 ] || fail "$row: the static composition of units '$set' prints nothing: $expected"
            [ "$want" = "$have" ] || fail "$row: with units '$set' the dynamic product prints
$have
the static composition prints
$want"
        done
    done
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "every row's calls reach what the static composition's reach"
