# Product lines of one shape and a size, for the growth test and the shapes
# benchmark: each shape_<name> DIR N writes a line into DIR (equation
# DIR/p.equation) whose input grows linearly with N, and prints what to time:
# "full" (a composition from scratch), "rerun" (a re-run that finds no
# change) or "touch FILE" (a re-run after FILE was saved again).

# A chain of N classes, each holding the next one by value: every header
# reaches all the headers after it.
shape_chain() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" -v dir="$dir/L" 'BEGIN {
        for (i = 0; i < n; i++) {
            file = sprintf("%s/C%d.h", dir, i)
            if (i + 1 < n) printf "class C%d {\npublic:\n  C%d next;\n  int f() { return next.f() + 1; }\n};\n", i, i + 1 >file
            else printf "class C%d {\npublic:\n  int f() { return 0; }\n};\n", i >file
            close(file)
        }
    }'
    echo rerun
}

# One class of N one-line methods.
shape_methods() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        print "class Big {\npublic:"
        for (i = 0; i < n; i++) printf "    int m%d(int x) { return x + %d; }\n", i, i
        print "};"
    }' >"$dir/L/Big.h"
    echo full
}

# N overloads of one name, each refined by a second layer.
shape_overloads() {
    local dir=$1 n=$2
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        print "template <int N> struct T {};\nclass Big {\npublic:"
        for (i = 0; i < n; i++) printf "    int f(T<%d>) { return %d; }\n", i, i
        print "};"
    }' >"$dir/A/Big.h"
    awk -v n="$n" 'BEGIN {
        print "refines class Big {\npublic:"
        for (i = 0; i < n; i++) printf "    int f(T<%d> t) { return super::f(t) + 1; }\n", i
        print "};"
    }' >"$dir/B/Big.h"
    echo full
}

# One class refined by N layers, each adding a nested type, a field and a
# method.
shape_layers() {
    local dir=$1 n=$2
    awk -v n="$n" -v dir="$dir" 'BEGIN {
        for (l = 0; l < n; l++) {
            name = sprintf("L%05d", l)
            system("mkdir -p " dir "/" name)
            file = dir "/" name "/Chain.h"
            if (l == 0) printf "class Chain {\npublic:\n    int f(int x) { return x; }\n};\n" >file
            else printf "refines class Chain {\npublic:\n    struct N%d { int v; };\n    int m_%d = %d;\n    int f(int x) { return super::f(x) + %d; }\n};\n", l, l, l, l >file
            close(file)
            print name >(dir "/p.equation")
        }
    }'
    echo full
}

# Five refinements of N data members each.
shape_members() {
    local dir=$1 n=$2 l
    for l in 0 1 2 3 4 5; do
        mkdir -p "$dir/L$l"
        echo "L$l" >>"$dir/p.equation"
        awk -v n="$n" -v l="$l" 'BEGIN {
            if (l == 0) print "class Wide {\npublic:\n    int f() { return 0; }"
            else print "refines class Wide {\npublic:"
            for (i = 0; i < n; i++) printf "    int m%d_%d = %d;\n", l, i, i
            print "};"
        }' >"$dir/L$l/Wide.h"
    done
    echo full
}

# A module of N kilobytes of random bytes (a binary file saved as a
# header): every byte may make a message.
shape_noise() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    # The same bytes for a size on every run: a seeded generator.
    LC_ALL=C awk -v n="$n" 'BEGIN { srand(7); for (i = 0; i < n * 1024; i++) printf "%c", int(rand() * 255) + 1 }' \
        >"$dir/L/Noise.h"
    echo full
}

# An enumeration of N entries in a class, and a macro table of N rows that
# never reaches a `;`.
shape_statement() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        print "#define ROW(a, b)\nclass Table {\npublic:\n    enum Kind {"
        for (i = 0; i < n; i++) printf "        K%d = %d,\n", i, i
        print "    };"
        for (i = 0; i < n; i++) printf "    ROW(r%d, %d)\n", i, i
        print "    int f() { return K0; }\n};"
    }' >"$dir/L/Table.h"
    echo full
}

# Ten classes refined by N layers, each layer its own binding unit.
shape_units() {
    local dir=$1 n=$2
    awk -v n="$n" -v dir="$dir" 'BEGIN {
        for (l = 0; l < n; l++) {
            name = sprintf("U%03d", l)
            system("mkdir -p " dir "/" name)
            for (c = 0; c < 10; c++) {
                file = sprintf("%s/%s/K%d.h", dir, name, c)
                if (l == 0) printf "class K%d {\npublic:\n    virtual ~K%d() {}\n    virtual int f(int x) { return x; }\n};\n", c, c >file
                else printf "refines class K%d {\npublic:\n    int f(int x) { return super::f(x) + %d; }\n};\n", c, l >file
                close(file)
            }
            print name (l == 0 ? "" : " dynamicload") >(dir "/p.equation")
        }
    }'
    echo full
}

# Composes the line in DIR as WHAT says (see above) and prints the
# processor seconds (user and system) of the timed run, the least of
# $SHAPE_REPEAT tries (default 3).
shape_cost() {
    local dir=$1 what=$2 k t best=
    for ((k = 0; k < ${SHAPE_REPEAT:-3}; ++k)); do
        [ "$what" = full ] && rm -rf "$dir/out"
        if [ "$what" != full ] && [ ! -d "$dir/out" ]; then
            (cd "$dir" && "$TOOL" -o="$dir/out" p.equation >/dev/null 2>&1)
        fi
        case $what in touch\ *) touch "$dir/${what#touch }" ;; esac
        t=$( { TIMEFORMAT='%3U %3S'; time (cd "$dir" && "$TOOL" -o="$dir/out" p.equation >"$dir/console" 2>&1 || true); } 2>&1 |
            awk '{ print $1 + $2 }')
        [ -n "$best" ] && awk -v a="$t" -v b="$best" 'BEGIN { exit !(a >= b) }' || best=$t
    done
    echo "$best"
}
