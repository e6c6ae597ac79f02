#!/bin/bash
# Binding-unit lines the per-unit composition cannot keep: method versions
# whose units the chain of unit objects would run out of layer order, a
# static method making a class of the product line or one that needs it, a
# class derived from a class composed per unit, a class composed per unit
# derived from a class with member variables, a module of a dynamic line
# that does not parse and a unit folder that does not exist. Each row must
# be an error naming the file and line, with nothing of the class left.
# Usage: mistakes_units.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"

# Class K introduced in layer $1 and refined in the layers named after it.
counter() {
    local intro=$1 layer
    shift
    put "$intro/K.h" <<'EOF'
class K {
public:
    virtual ~K() {}
    int f() { return 1; }
};
EOF
    for layer in "$@"; do
        put "$layer/K.h" <<'EOF'
refines class K {
public:
    int f() { return super::f() * 10 + 1; }
};
EOF
    done
}

# --- Versions the chain of unit objects runs out of layer order. ---
new_line 'A\nB dynamicload\nC'
counter B C
put A/Other.h <<'EOF'
class Other {};
EOF
mistake "refined in the unit below the introducing one" "C/K.h(3)" \
    "K::f cannot be composed per binding unit: its versions lie, bottom first, in the binding units B, base, and the chain of unit objects does not run this one in layer order; put this layer into binding unit B" K

new_line 'A\nB dynamicload\nC bindingunit B\nD'
counter A B C D
mistake "back in the lowest unit after two versions of another" "D/K.h(3)" \
    "its versions lie, bottom first, in the binding units base, B, base, and the chain of unit objects does not run this one in layer order; put this layer into binding unit B" K

new_line 'A\nB bindingunit X\nC dynamicload\nD bindingunit X'
counter A B C D
mistake "out of order once a unit is left out" "C/K.h(3)" \
    "its versions lie, bottom first, in the binding units base, X, C, X, and the chain of unit objects does not run this one in layer order while binding unit X is left out; put this layer into binding unit X" K

# --- Classes that cannot hold or make the objects of a per-unit class. ---
new_line 'A\nB dynamicload'
counter A B
put A/Maker.h <<'EOF'
class Maker {
public:
    static int make() { K* k = new K; int v = k->f(); delete k; return v; }
};
EOF
mistake "static method makes a per-unit class" "A/Maker.h(3)" \
    "static method make cannot create K: K is made by the product line, which a static method does not have" Maker

new_line 'A\nB dynamicload'
counter A B
put A/Holder.h <<'EOF'
class Holder {
public:
    int f() { K* k = new K; int v = k->f(); delete k; return v; }
};
EOF
put A/Maker.h <<'EOF'
class Maker {
public:
    static Holder* make() { return new Holder; }
};
EOF
mistake "static method makes a class that needs the product line" "A/Maker.h(3)" \
    "static method make cannot create Holder: Holder needs the product line, as it makes objects of classes composed per binding unit, and a static method does not have it; make the method non-static" Maker

new_line 'A\nB dynamicload'
counter A B
put A/D.h <<'EOF'
class D
    : public K {
public:
    int g() { return f(); }
};
EOF
mistake "derived from a per-unit class" "A/D.h(2)" \
    "class D cannot derive from K: K is composed per binding unit, and its objects are made by the product line" D

new_line 'A\nB dynamicload'
counter A B
put A/Sq.h <<'EOF'
class Sq : public K {
public:
    int g() { return f(); }
};
EOF
put B/Sq.h <<'EOF'
refines class Sq {
public:
    int g() { return super::g() + 1; }
};
EOF
mistake "per-unit class derived from a per-unit class" "A/Sq.h(1)" \
    "class Sq cannot derive from K: both are composed per binding unit, and an object of Sq, a chain of one object per unit, holds none of the objects of K's units; hold a K* instead" Sq

new_line 'A\nB dynamicload'
counter A B
put A/Tally.h <<'EOF'
class Tally {
public:
    void bump() { ++m_count; }
    int m_count = 0;
};
EOF
put A/K.h <<'EOF'
class K : public Tally {
public:
    virtual ~K() {}
    int f() { bump(); return m_count; }
};
EOF
mistake "per-unit class derived from a class with member variables" "A/K.h(1)" \
    "class K cannot derive from Tally: K is composed per binding unit, and each unit's object would hold its own Tally with its member variables; hold a Tally (or a Tally*) as a member of one unit instead" K

# --- A dynamic line that is not composed is no silent success. ---
new_line 'A\nB dynamicload'
counter A
put B/K.h <<'EOF'
refines class K {
public:
    int f() { return super::f() * 10 + 1;
};
EOF
mistake "unbalanced braces in a dynamic unit" "B/K.h(4)" "the '{' of line 1 is never closed" K

new_line 'A\nNothere dynamicload'
counter A
mistake "unit folder that does not exist" "p.equation(2)" "folder $PL/Nothere for feature Nothere does not exist" K

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "all binding-unit mistakes are errors"
