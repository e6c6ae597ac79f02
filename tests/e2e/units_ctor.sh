#!/bin/bash
# A product line with binding units prints what the static composition of
# the same layers prints: with every unit loaded, the composition of all
# layers; with upper units left out, the composition without their layers.
# The class Shape is split over three units and has constructors with
# parameters (one named like a member function, one with a default argument,
# named otherwise in the unit's higher layer), constructor bodies that
# call methods refined in a higher unit, destructors in every unit, const
# methods that call other units' methods and a static method, and a class
# of one unit whose const method makes a Shape. Both products are built
# with the address and undefined-behaviour checkers. Constructors that the
# scheme cannot keep are errors naming the file and line.
# Usage: units_ctor.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/units.bash" "$1" "$2"

# The layers: base and mid form the unit base, trace is loaded dynamically,
# audit is the unit "audit" on top.
line() { # folder
    mkdir -p "$1/base" "$1/mid" "$1/trace" "$1/audit"
    cat >"$1/base/Shape.h" <<'EOF2'
#include <cstdio>
#include <string>

class Shape {
public:
    Shape() : m_size(1), m_name("one") { note("default"); }
    Shape(int size, std::string name = "anon") : m_size(size), m_name(name)
    {
        note("made");
        std::printf("base ctor %d %s\n", m_size, m_name.c_str());
    }
    virtual ~Shape() { std::printf("base dtor %s\n", m_name.c_str()); }
    void note(const char* text) { std::printf("note %s: %s\n", m_name.c_str(), text); }
    int size() const { return m_size; }
    std::string name() const { return m_name; }
    static int unit() { return 2; }

protected:
    int m_size;
    std::string m_name;
};
EOF2
    cat >"$1/base/Maker.h" <<'EOF2'
class Maker {
public:
    Maker() : m_kept(new Shape(4, "kept")) {}
    ~Maker() { delete m_kept; }
    int made() const
    {
        Shape* shape = new Shape;
        Shape* other = new Shape{6};
        Maker* twin = new Maker;
        int size = shape->size() * 100 + other->size() * 10 + twin->m_kept->size();
        delete twin;
        delete other;
        delete shape;
        return size;
    }

private:
    Shape* m_kept;
};
EOF2
    cat >"$1/mid/Shape.h" <<'EOF2'
refines class Shape {
public:
    Shape(int side, std::string label)
    {
        int twice = side * 2;
        std::printf("mid ctor %d %d %s\n", side, twice, label.c_str());
    }
    ~Shape() { std::printf("mid dtor\n"); }
};
EOF2
    cat >"$1/trace/Shape.h" <<'EOF2'
refines class Shape {
public:
    Shape(int size, std::string name) : m_count(size + 1)
    {
        note("traced");
        std::printf("trace ctor %d %d %s area %d\n", size, m_count, name.c_str(), area());
    }
    ~Shape() { std::printf("trace dtor %d\n", m_count); }
    void note(const char* text)
    {
        std::printf("trace: ");
        super::note(text);
    }
    int area() const { return size() * size() * unit(); }

private:
    int m_count = 0;
};
EOF2
    cat >"$1/audit/Shape.h" <<'EOF2'
refines class Shape {
public:
    ~Shape() { std::printf("audit dtor %s\n", name().c_str()); }
    void note(const char* text)
    {
        std::printf("audit: ");
        super::note(text);
    }
};
EOF2
    cat >"$1/base/Setup.h" <<'EOF2'
#include "Feature.h"

class Setup {
public:
    static Feature* Layer(char const* name) { return PlCreate::CreateLayer(name); }
};
EOF2
    cat >"$1/main.cpp" <<'EOF2'
#include "Maker.h"
#include "Shape.h"
#include <cstdio>
#ifdef UNITS
#include "Setup.h"
#endif

int main(int argc, char** argv)
{
#ifdef UNITS
    // The units named as arguments, in order, on the unit base.
    Feature* layers[4] = {Setup::Layer("base")};
    int count = 1;
    for (int i = 1; i < argc && count < 4; ++i) {
        layers[count] = Setup::Layer(argv[i]);
        layers[count]->SetSuperLayer(layers[count - 1]);
        ++count;
    }
    pl& spl = static_cast<pl&>(*layers[count - 1]);
    Shape* shape = spl.New_Shape(3, "sq");
    Shape* plain = spl.New_Shape(5);
    Maker maker(spl);
#else
    (void)argc;
    (void)argv;
    Shape* shape = new Shape(3, "sq");
    Shape* plain = new Shape(5);
    Maker maker;
#endif
    std::printf("size %d name %s plain %d made %d\n", shape->size(), shape->name().c_str(), plain->size(),
                maker.made());
    delete plain;
    delete shape;
#ifdef UNITS
    while (count-- > 0)
        delete layers[count];
#endif
    return 0;
}
EOF2
    printf 'base\nmid\ntrace dynamicload\naudit bindingunit audit\n' >"$1/pl.equation"
    find "$1" -type f -exec touch -d '-10 seconds' {} +
}

CASE=units_and_static
DIR=$WORK/line
line "$DIR"
if compose "$DIR" pl.equation units && ! grep -q "warning\|error" "$DIR/units.console"; then
    pass
else
    fail "composing with units:"$'\n'"$(cat "$DIR/units.console")"
fi
if build "$DIR" units units_prog -DUNITS; then
    # unit names | layers of the static composition
    while IFS='|' read -r units layers; do
        CASE="units '$units'"
        printf '%s\n' $layers >"$DIR/static.equation"
        rm -rf "$DIR/static"
        compose "$DIR" static.equation static || fail "static composition: $(cat "$DIR/static.console")"
        build "$DIR" static static_prog || continue
        expected=$("$DIR/static_prog" 2>&1)
        got=$("$DIR/units_prog" $units 2>&1)
        if [ "$got" = "$expected" ]; then
            pass
        else
            fail "the units print what the static composition does not:"$'\n'"$(diff <(echo "$expected") <(echo "$got"))"
        fi
    done <<'EOF2'
|base mid
trace|base mid trace
audit|base mid audit
trace audit|base mid trace audit
EOF2
fi

# What a unit's constructor cannot do: each case replaces trace/Shape.h and
# expects one error at the line named. A method of another layer called in
# an initializer list would run before the parts are joined.
CASE=refused
# text of trace/Shape.h | line | message
while IFS='|' read -r text at message; do
    rm -rf "$DIR/units"
    printf '%b' "$text" >"$DIR/trace/Shape.h"
    touch -d '-5 seconds' "$DIR/trace/Shape.h"
    compose "$DIR" pl.equation units
    rc=$?
    expected="$DIR/trace/Shape.h($at) : error: $message"
    if [ "$rc" = 1 ] && grep -qF -- "$expected" "$DIR/units.console"; then
        pass
    else
        fail "exit code $rc, expected '$expected' in:"$'\n'"$(cat "$DIR/units.console")"
    fi
done <<'EOF2'
refines class Shape {\npublic:\n    Shape(int size, std::string name) : m_count(this->area()) {}\n    int area() const { return 1; }\nprivate:\n    int m_count;\n};\n|3|area in the initializer list of a constructor of Shape, which is composed per binding unit: the object is not made yet; use it in the constructor body
refines class Shape {\npublic:\n    Shape(int s, std::string n) : m_count(size()) {}\nprivate:\n    int m_count;\n};\n|3|size in the initializer list of a constructor of Shape, which is composed per binding unit: the object is not made yet; use it in the constructor body
EOF2

# The example prints what its README section says.
CASE=example
DIR=$WORK/example
cp -r "$EXAMPLES/units" "$DIR"
find "$DIR" -type f -exec touch -d '-10 seconds' {} +
if (cd "$DIR" && "$TOOL" -o=units-out units.equation >console 2>&1) &&
    g++ $CXX_FLAGS -I"$DIR/units-out" -I"$DIR/runtime" "$DIR/main.cpp" "$DIR"/units-out/*.cpp -o "$DIR/counter" \
        2>"$DIR/gxx"; then
    [ "$("$DIR/counter")" = "total 7" ] && pass || fail "./counter printed: $("$DIR/counter")"
    expected=$'add 3\nvalue 3\nadd 4\nvalue 7\ntotal 7'
    [ "$("$DIR/counter" tracing)" = "$expected" ] && pass || fail "./counter tracing printed: $("$DIR/counter" tracing)"
else
    fail "the example does not build:"$'\n'"$(cat "$DIR/console" "$DIR/gxx" | head -20)"
fi

echo "units_ctor: $PASSES passed, $FAILS failed"
[ "$FAILS" -eq 0 ]
