# Product lines of one shape and a size, for the growth test and the shapes
# benchmark: each shape_<name> DIR N writes a line into DIR (equation
# DIR/p.equation) whose input grows linearly with N, and prints what to time:
# "full" (a composition from scratch), "rerun" (a re-run that finds no
# change), "touch FILE" (a re-run after FILE was saved again) or "remove
# PATTERN" (a re-run after the modules PATTERN matches were taken away).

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


# A chain of N classes, each holding the next one by pointer: the headers
# name the next class only.
shape_chainptr() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" -v dir="$dir/L" 'BEGIN {
        for (i = 0; i < n; i++) {
            file = sprintf("%s/C%d.h", dir, i)
            if (i + 1 < n) printf "class C%d;\nclass C%d {\npublic:\n  C%d* next = nullptr;\n  int f() { return next ? 1 : 0; }\n};\n", i + 1, i, i + 1 >file
            else printf "class C%d {\npublic:\n  int f() { return 0; }\n};\n", i >file
            close(file)
        }
    }'
    echo rerun
}

# A chain of N classes, each derived from the next one.
shape_chainbase() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" -v dir="$dir/L" 'BEGIN {
        for (i = 0; i < n; i++) {
            file = sprintf("%s/C%d.h", dir, i)
            if (i + 1 < n) printf "class C%d : public C%d {\npublic:\n  int f%d() { return %d; }\n};\n", i, i + 1, i, i >file
            else printf "class C%d {\npublic:\n  int f%d() { return 0; }\n};\n", i, i >file
            close(file)
        }
    }'
    echo rerun
}

# N classes that all hold one class, Hub, by value.
shape_fanin() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    printf 'class Hub {\npublic:\n  int f() { return 1; }\n};\n' >"$dir/L/Hub.h"
    awk -v n="$n" -v dir="$dir/L" 'BEGIN {
        for (i = 0; i < n; i++) {
            file = sprintf("%s/C%d.h", dir, i)
            printf "class C%d {\npublic:\n  Hub hub;\n  int f() { return hub.f() + %d; }\n};\n", i, i >file
            close(file)
        }
    }'
    echo rerun
}

# One class, Root, that holds N classes by value.
shape_fanout() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" -v dir="$dir/L" 'BEGIN {
        root = dir "/Root.h"
        print "class Root {\npublic:" >root
        for (i = 0; i < n; i++) {
            file = sprintf("%s/C%d.h", dir, i)
            printf "class C%d {\npublic:\n  int f() { return %d; }\n};\n", i, i >file
            close(file)
            printf "  C%d c%d;\n", i, i >root
        }
        print "  int f() { return c0.f(); }\n};" >root
    }'
    echo rerun
}

# N classes, each holding up to three classes of higher number by value,
# drawn at random (the same graph for a size on every run).
shape_graph() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" -v dir="$dir/L" 'BEGIN {
        srand(11)
        for (i = 0; i < n; i++) {
            file = sprintf("%s/C%d.h", dir, i)
            printf "class C%d {\npublic:\n", i >file
            body = "0"
            for (k = 0; k < 3 && i + 1 < n; k++) {
                j = i + 1 + int(rand() * (n - i - 1))
                if (j in seen) continue
                seen[j] = 1
                printf "  C%d m%d;\n", j, k >file
                body = body sprintf(" + m%d.f()", k)
            }
            delete seen
            printf "  int f() { return %s; }\n};\n", body >file
            close(file)
        }
    }'
    echo rerun
}

# Twenty classes whose one method has N/20 statements each, refined by a
# second layer whose method has as many.
shape_bodies() {
    local dir=$1 n=$2
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    awk -v n="$n" -v dir="$dir" 'BEGIN {
        for (c = 0; c < 20; c++) {
            for (l = 0; l < 2; l++) {
                file = sprintf("%s/%s/K%d.h", dir, l ? "B" : "A", c)
                printf "%sclass K%d {\npublic:\n  int f(int x) {\n", l ? "refines " : "", c >file
                if (l) print "    x = super::f(x);" >file
                for (i = 0; i < n / 20; i++) printf "    if (x %% %d == 0) { x = x * 3 + %d; } else { x -= %d; }\n", i + 2, i, l + 1 >file
                print "    return x;\n  }\n};" >file
                close(file)
            }
        }
    }'
    echo full
}

# N classes, each refined by a second layer that gives it the mixin Mix.
shape_mixins() {
    local dir=$1 n=$2
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    printf 'class Mix {\npublic:\n  int twice() { return 2 * f(); }\n};\n' >"$dir/A/Mix.h"
    awk -v n="$n" -v dir="$dir" 'BEGIN {
        for (i = 0; i < n; i++) {
            file = sprintf("%s/A/C%d.h", dir, i)
            printf "class C%d {\npublic:\n  int f() { return %d; }\n};\n", i, i >file
            close(file)
            file = sprintf("%s/B/C%d.h", dir, i)
            printf "refines class C%d : mixin Mix {\npublic:\n  int g() { return twice(); }\n};\n", i >file
            close(file)
        }
    }'
    echo full
}

# N plain source files in each of three layers, appended into N output
# files, beside one class.
shape_appended() {
    local dir=$1 n=$2 l
    for l in A B C; do
        mkdir -p "$dir/$l"
        echo "$l" >>"$dir/p.equation"
    done
    printf 'class Main {\npublic:\n  int f() { return 0; }\n};\n' >"$dir/A/Main.h"
    awk -v n="$n" -v dir="$dir" 'BEGIN {
        split("A B C", layers, " ")
        for (l = 1; l <= 3; l++)
            for (i = 0; i < n; i++) {
                file = sprintf("%s/%s/f%d.cpp", dir, layers[l], i)
                printf "int f%d_%d() { return %d; }\n", i, l, i + l >file
                close(file)
            }
    }'
    echo full
}

# One class refined by a second layer that gives it N mixins, each a class
# of one method that calls the class's own.
shape_mixinmany() {
    local dir=$1 n=$2
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    printf 'class Host {\npublic:\n  int f() { return 1; }\n};\n' >"$dir/A/Host.h"
    awk -v n="$n" -v dir="$dir" 'BEGIN {
        for (i = 0; i < n; i++) {
            file = sprintf("%s/A/M%d.h", dir, i)
            printf "class M%d {\npublic:\n  int g%d() { return f() + %d; }\n};\n", i, i, i >file
            close(file)
        }
        file = dir "/B/Host.h"
        printf "refines class Host :" >file
        for (i = 0; i < n; i++) printf "%s mixin M%d", i ? "," : "", i >file
        printf " {\npublic:\n  int f() { return super::f() + 1; }\n};\n" >file
    }'
    echo full
}

# The module of a shape of size N that a one-touch run saves again.
shape_touched() {
    local shape=$1 n=$2
    case $shape in
    chain | chainptr | chainbase | fanout | graph) echo "L/C$((n - 1)).h" ;;
    fanin) echo L/Hub.h ;;
    methods | statement) echo "L/$([ "$shape" = methods ] && echo Big || echo Table).h" ;;
    overloads) echo B/Big.h ;;
    layers) printf 'L%05d/Chain.h\n' $((n - 1)) ;;
    members) echo L5/Wide.h ;;
    noise) echo L/Noise.h ;;
    units) printf 'U%03d/K0.h\n' $((n - 1)) ;;
    bodies) echo B/K0.h ;;
    mixins) echo A/Mix.h ;;
    mixinmany) echo "A/M$((n - 1)).h" ;;
    appended) echo "C/f$((n - 1)).cpp" ;;
    flat) echo "L/C$((n - 1)).h" ;;
    folders) printf 'L%05d/C%d.h\n' $((n - 1)) $((n - 1)) ;;
    imports) printf 'e%05d/L/C%d.h\n' $((n - 1)) $((n - 1)) ;;
    links) printf 'real/R%05d/C%d.h\n' $((n - 1)) $((n - 1)) ;;
    namespaces) echo L/Deep.h ;;
    nested) echo B/Outer.h ;;
    friends) echo L/Pals.h ;;
    bases) echo "L/B$((n - 1)).h" ;;
    templates) echo B/Tpl.h ;;
    ifs) echo L/Cond.h ;;
    literals) echo L/Lit.h ;;
    longline) echo B/Line.h ;;
    includes) echo "L/h$((n - 1)).hpp" ;;
    header) echo L/shared.hpp ;;
    inclchain) echo "L/h$((n - 1)).hpp" ;;
    longbody) echo B/Body.h ;;
    java) echo B/Big.jak ;;
    depth) echo B/Deep.h ;;
    ctors) echo B/Big.h ;;
    braces) echo L/Nest.h ;;
    esac
}

# The modules (a pattern below the line's folder) that a run after removing
# classes takes away: half the classes of the shapes that have many.
shape_removed() {
    case $1 in
    flat | fanin | header | inclchain) echo 'L/C*[02468].h' ;;
    esac
}

# Composes the line in DIR as WHAT says (see above) and prints the wall
# seconds, the processor seconds (user and system) and the peak memory in
# KB of the timed run (0 where /usr/bin/time is missing), each the least of
# $SHAPE_REPEAT tries (default 3).
shape_measure() {
    local dir=$1 what=$2 k
    for ((k = 0; k < ${SHAPE_REPEAT:-3}; ++k)); do
        [ "$what" = full ] && rm -rf "$dir/out"
        if [ "$what" != full ] && [ ! -d "$dir/out" ]; then
            (cd "$dir" && "$TOOL" -o="$dir/out" p.equation >/dev/null 2>&1 || true)
        fi
        case $what in
        touch\ *) touch "$dir/${what#touch }" ;;
        remove\ *)
            # The modules go aside (their outputs are those of a complete
            # run) and come back, with their times, after the timed run.
            (cd "$dir" && "$TOOL" -o="$dir/out" p.equation >/dev/null 2>&1 || true)
            mkdir -p "$dir/gone"
            (cd "$dir" && eval "mv ${what#remove } gone/")
            ;;
        esac
        if [ -x /usr/bin/time ]; then
            (cd "$dir" && /usr/bin/time -f '%e %U %S %M' -o "$dir/time" "$TOOL" -o="$dir/out" p.equation \
                >"$dir/console" 2>&1 || true)
            tail -1 "$dir/time"
            case $what in remove\ *) mv "$dir/gone/"* "$dir/$(dirname "${what#remove }")/" ;; esac
        else
            # Without the program, the shell's own timing and no memory.
            { TIMEFORMAT='%3R %3U %3S 0'; time (cd "$dir" && "$TOOL" -o="$dir/out" p.equation >"$dir/console" 2>&1 || true); } 2>&1
        fi
    done | awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 + $3 < c { c = $2 + $3 } NR == 1 || $4 < m { m = $4 }
        END { printf "%.3f %.3f %d\n", w, c, m }'
}

# --- Shapes that vary one more dimension each. ---

# N classes of one method in one layer folder, nothing shared.
shape_flat() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" -v dir="$dir/L" 'BEGIN {
        for (i = 0; i < n; i++) {
            file = sprintf("%s/C%d.h", dir, i)
            printf "class C%d {\npublic:\n  int f() { return %d; }\n};\n", i, i >file
            close(file)
        }
    }'
    echo rerun
}

# N layers (folders) of the equation, each introducing a class of its own.
shape_folders() {
    local dir=$1 n=$2
    awk -v n="$n" -v dir="$dir" 'BEGIN {
        for (l = 0; l < n; l++) {
            name = sprintf("L%05d", l)
            system("mkdir -p " dir "/" name)
            file = sprintf("%s/%s/C%d.h", dir, name, l)
            printf "class C%d {\npublic:\n  int f() { return %d; }\n};\n", l, l >file
            close(file)
            print name >(dir "/p.equation")
        }
    }'
    echo rerun
}

# N imported equation files of one layer each, the layer a class of its own.
shape_imports() {
    local dir=$1 n=$2
    awk -v n="$n" -v dir="$dir" 'BEGIN {
        for (l = 0; l < n; l++) {
            name = sprintf("e%05d", l)
            system("mkdir -p " dir "/" name "/L")
            file = sprintf("%s/%s/L/C%d.h", dir, name, l)
            printf "class C%d {\npublic:\n  int f() { return %d; }\n};\n", l, l >file
            close(file)
            print "L" >(dir "/" name ".equation")
            close(dir "/" name ".equation")
            print "import " name >(dir "/p.equation")
        }
    }'
    echo rerun
}

# N layers that are symbolic links to folders of one class each.
shape_links() {
    local dir=$1 n=$2 l
    awk -v n="$n" -v dir="$dir" 'BEGIN {
        for (l = 0; l < n; l++) {
            name = sprintf("R%05d", l)
            system("mkdir -p " dir "/real/" name)
            file = sprintf("%s/real/%s/C%d.h", dir, name, l)
            printf "class C%d {\npublic:\n  int f() { return %d; }\n};\n", l, l >file
            close(file)
            printf "L%05d\n", l >(dir "/p.equation")
        }
    }'
    for ((l = 0; l < n; ++l)); do
        ln -s "real/$(printf R%05d "$l")" "$dir/$(printf L%05d "$l")"
    done
    echo rerun
}

# One class whose module lies in N nested namespaces.
shape_namespaces() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        for (i = 0; i < n; i++) printf "namespace n%d {\n", i
        print "class Deep {\npublic:\n    int f() { return 1; }\n};"
        for (i = 0; i < n; i++) print "}"
    }' >"$dir/L/Deep.h"
    echo full
}

# One class holding N nested classes, refined by a second layer that adds
# one more to each.
shape_nested() {
    local dir=$1 n=$2
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        print "class Outer {\npublic:"
        for (i = 0; i < n; i++) printf "    struct N%d { int v = %d; int g() { return v; } };\n", i, i
        print "    int f() { return N0().g(); }\n};"
    }' >"$dir/A/Outer.h"
    awk -v n="$n" 'BEGIN {
        print "refines class Outer {\npublic:"
        for (i = 0; i < n; i++) printf "    struct M%d { int w = %d; };\n", i, i
        print "    int f() { return super::f() + 1; }\n};"
    }' >"$dir/B/Outer.h"
    echo full
}

# One class of N friend declarations, N using-declarations and N typedefs.
shape_friends() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        for (i = 0; i < n; i++) printf "class F%d;\n", i
        print "struct Base { int b() { return 0; } };\nclass Pals : public Base {\npublic:\n    using Base::b;"
        for (i = 0; i < n; i++) printf "    friend class F%d;\n    typedef int T%d;\n    using U%d = long;\n", i, i, i
        print "    int f() { return 1; }\n};"
    }' >"$dir/L/Pals.h"
    echo full
}

# One class derived from N classes of the line.
shape_bases() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" -v dir="$dir/L" 'BEGIN {
        file = dir "/Many.h"
        printf "class Many :" >file
        for (i = 0; i < n; i++) {
            b = sprintf("%s/B%d.h", dir, i)
            printf "class B%d {\npublic:\n  int b%d() { return %d; }\n};\n", i, i, i >b
            close(b)
            printf "%s public B%d", i ? "," : "", i >file
        }
        print " {\npublic:\n  int f() { return b0(); }\n};" >file
    }'
    echo rerun
}

# One class template of N template parameters and N member templates.
shape_templates() {
    local dir=$1 n=$2
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        printf "template <"
        for (i = 0; i < n; i++) printf "%stypename T%d = int", i ? ", " : "", i
        print ">\nclass Tpl {\npublic:"
        for (i = 0; i < n; i++) printf "    template <typename X%d, int K%d = %d> X%d g%d(X%d x) { return x + K%d; }\n", i, i, i, i, i, i, i
        print "    int f() { return 1; }\n};"
    }' >"$dir/A/Tpl.h"
    printf 'refines class Tpl {\npublic:\n    int f() { return super::f() + 1; }\n};\n' >"$dir/B/Tpl.h"
    echo full
}

# One class whose members stand in a chain of N #if / #elif branches, and
# a module of N macro definitions.
shape_ifs() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        for (i = 0; i < n; i++) printf "#define M%d(a, b) ((a) + (b) * %d)\n", i, i
        print "class Cond {\npublic:"
        for (i = 0; i < n; i++) printf "#%s V == %d\n    int m%d() { return M%d(1, 2); }\n", i ? "elif" : "if", i, i, i
        print "#endif\n    int f() { return 1; }\n};"
    }' >"$dir/L/Cond.h"
    echo full
}

# One class of a comment, a string literal and a raw string of N KB each.
shape_literals() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        line = "abcdefghijklmnopqrstuvwxyz0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ. /* *\\\\ \\\" ++ -- {}"
        print "class Lit {\npublic:\n    /*"
        for (i = 0; i < n * 16; i++) print "     * " line
        printf "     */\n    const char* s() { return \""
        for (i = 0; i < n * 16; i++) printf "%s\\n\"\n        \"", line
        printf "\"; }\n    const char* r() { return R\"x("
        for (i = 0; i < n * 16; i++) print line " )\" \\"
        print ")x\"; }\n    int f() { return 1; }\n};"
    }' >"$dir/L/Lit.h"
    echo full
}

# One class whose method is one line of N terms, and whose data member is
# one line of N initialisers.
shape_longline() {
    local dir=$1 n=$2
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        printf "class Line {\npublic:\n    int a[%d] = {", n
        for (i = 0; i < n; i++) printf "%s%d", i ? ", " : "", i
        printf "};\n    int f(int x) { return x"
        for (i = 0; i < n; i++) printf " + a[%d] * x", i
        print "; }\n};"
    }' >"$dir/A/Line.h"
    awk -v n="$n" 'BEGIN {
        printf "refines class Line {\npublic:\n    int f(int x) { return 0"
        for (i = 0; i < n; i++) printf " + super::f(x)"
        print "; }\n};"
    }' >"$dir/B/Line.h"
    echo full
}

# A module of N includes (of plain headers in the layer) before its class.
shape_includes() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" -v dir="$dir/L" 'BEGIN {
        file = dir "/Inc.h"
        for (i = 0; i < n; i++) {
            h = sprintf("%s/h%d.hpp", dir, i)
            printf "#pragma once\ninline int h%d() { return %d; }\n", i, i >h
            close(h)
            printf "#include \"h%d.hpp\"\n", i >file
        }
        print "class Inc {\npublic:\n  int f() { return h0(); }\n};" >file
    }'
    echo rerun
}

# N classes that all include one plain header.
shape_header() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    printf '#pragma once\ninline int shared() { return 7; }\n' >"$dir/L/shared.hpp"
    awk -v n="$n" -v dir="$dir/L" 'BEGIN {
        for (i = 0; i < n; i++) {
            file = sprintf("%s/C%d.h", dir, i)
            printf "#include \"shared.hpp\"\nclass C%d {\npublic:\n  int f() { return shared() + %d; }\n};\n", i, i >file
            close(file)
        }
    }'
    echo rerun
}

# A chain of N plain headers, each including the next, included by one
# class, beside N classes that include the first.
shape_inclchain() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" -v dir="$dir/L" 'BEGIN {
        for (i = 0; i < n; i++) {
            h = sprintf("%s/h%d.hpp", dir, i)
            printf "#pragma once\n" >h
            if (i + 1 < n) printf "#include \"h%d.hpp\"\n", i + 1 >h
            printf "inline int h%d() { return %d; }\n", i, i >h
            close(h)
            file = sprintf("%s/C%d.h", dir, i)
            printf "#include \"h%d.hpp\"\nclass C%d {\npublic:\n  int f() { return h%d(); }\n};\n", i, i, i >file
            close(file)
        }
    }'
    echo rerun
}

# One method of N statements, refined by a second layer whose method calls
# the lower one N times, once per statement.
shape_longbody() {
    local dir=$1 n=$2
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        print "class Body {\npublic:\n  int f(int x) {"
        for (i = 0; i < n; i++) printf "    if (x %% %d == 0) { x = x * 3 + %d; } else { x -= 1; }\n", i + 2, i
        print "    return x;\n  }\n};"
    }' >"$dir/A/Body.h"
    awk -v n="$n" 'BEGIN {
        print "refines class Body {\npublic:\n  int f(int x) {\n    int s = 0;"
        for (i = 0; i < n; i++) printf "    s += super::f(x + %d);\n", i
        print "    return s;\n  }\n};"
    }' >"$dir/B/Body.h"
    echo full
}

# One Java-like class of N fields and N methods, refined by a second layer
# that refines every method.
shape_java() {
    local dir=$1 n=$2
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        print "class Big {"
        for (i = 0; i < n; i++) printf "    int v%d = %d;\n    int m%d(int x) { return x + v%d; }\n", i, i, i, i
        print "}"
    }' >"$dir/A/Big.jak"
    awk -v n="$n" 'BEGIN {
        print "refines class Big {"
        for (i = 0; i < n; i++) printf "    int m%d(int x) { return super.m%d(x) + 1; }\n", i, i
        print "}"
    }' >"$dir/B/Big.jak"
    echo full
}

# One class of N classes nested one in the next, a method whose body nests
# N blocks, and an expression of N nested round brackets and template
# arguments.
shape_depth() {
    local dir=$1 n=$2
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        print "template <class T> struct W { T v; };\nclass Deep {\npublic:"
        for (i = 0; i < n; i++) printf "struct D%d {\n", i
        for (i = 0; i < n; i++) print "};"
        print "    int f(int x) {"
        for (i = 0; i < n; i++) printf "{ x += %d;\n", i
        for (i = 0; i < n; i++) print "}"
        printf "        return x + "
        for (i = 0; i < n; i++) printf "(1 + "
        printf "0"
        for (i = 0; i < n; i++) printf ")"
        print ";\n    }"
        printf "    "
        for (i = 0; i < n; i++) printf "W<"
        printf "int"
        for (i = 0; i < n; i++) printf "> "
        print "w;\n};"
    }' >"$dir/A/Deep.h"
    printf 'refines class Deep {\npublic:\n    int f(int x) { return super::f(x) + 1; }\n};\n' >"$dir/B/Deep.h"
    echo full
}

# One class of N constructors with an initializer each, refined by a second
# layer that refines each of them.
shape_ctors() {
    local dir=$1 n=$2
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        print "template <int N> struct T {};\nclass Big {\npublic:\n    int v;"
        for (i = 0; i < n; i++) printf "    Big(int a, T<%d>*) : v(a) {}\n", i
        print "    int f() { return v; }\n};"
    }' >"$dir/A/Big.h"
    awk -v n="$n" 'BEGIN {
        print "refines class Big {\npublic:"
        for (i = 0; i < n; i++) printf "    Big(int a, T<%d>* t) : super(a, t) { v += %d; }\n", i, i
        print "};"
    }' >"$dir/B/Big.h"
    echo full
}

# A method body of N braces nested on one line, and a module whose one long
# line opens N/4 blocks of which one is never closed (a located error whose
# search for the misindented brace reads that line).
shape_braces() {
    local dir=$1 n=$2
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    awk -v n="$n" 'BEGIN {
        printf "class Nest {\npublic:\n    int f(int x) {"
        for (i = 0; i < n; i++) printf "{"
        for (i = 0; i < n; i++) printf "}"
        print "\n        return x;\n    }\n};"
    }' >"$dir/L/Nest.h"
    awk -v n="$((n / 4))" 'BEGIN {
        printf "class Open {\npublic:\n    int f(int x) {"
        for (i = 0; i < n; i++) printf "{ x++; "
        for (i = 0; i < n - 1; i++) printf "}\n"
        print "        return x;\n    }\n};"
    }' >"$dir/L/Open.h"
    echo full
}
