#!/bin/bash
# Mistakes in the options, in the run-time switch configuration and in the
# words of an equation's lines. A command line that would run otherwise than
# written is refused with the reason and writes nothing; every other row is
# a product line with one mistake: the run exits 1 with an error at the file
# and line that holds it (the equation's line, or the configuration module's)
# and writes nothing of the class it concerns. The accepted rows compose,
# compile and run.
# Usage: mistakes_options.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"
SWITCHES=$(cd "$2/../../examples/switches" && pwd)

# refused NAME TEXT ARGS...: runs the tool in $PL with ARGS; it must exit 1
# with the error TEXT of no file and write no output folder.
refused() {
    local name=$1 text=$2
    shift 2
    rm -rf "$PL/out" "$PL/.output.p"
    run_in "$PL" "$@"
    [ "$RC" = 1 ] || fail "$name: exit code $RC, expected 1; console:
$OUT"
    grep -qxF -- "mosa++ : error: $text" <<<"$OUT" || fail "$name: no error '$text' in:
$OUT"
    [ -e "$PL/out" ] || [ -e "$PL/.output.p" ] && fail "$name: an output folder was written"
}

# accepted_with NAME EXPECTED OPTIONS...: as accepted, composed with OPTIONS.
accepted_with() {
    local name=$1 expected=$2
    shift 2
    compose_line "$@"
    [ "$RC" = 0 ] || { fail "$name: exit code $RC; console:
$OUT"; return; }
    grep -q 'warning\|error' <<<"$OUT" && fail "$name: messages in:
$OUT"
    g++ -std=c++17 -Wall -Wextra -Werror -I"$PL/out" "$PL/main.cpp" -o "$PL/prog" 2>"$PL/gcc" ||
        { fail "$name: the composed sources do not compile: $(head -20 "$PL/gcc")"; return; }
    [ "$("$PL/prog")" = "$expected" ] || fail "$name: the program prints '$("$PL/prog")', expected '$expected'"
}

# --- An option given twice, a namespace that is none. ---
stack_line 'A\nB'
refused "-o twice" "-o is given twice (-o=out and -o=other): write it once" -o=out -o=other p.equation
refused "-s twice" "-s is given twice (-s=. and -s=A): write it once" -s=. -s=A p.equation
refused "-namespace twice" "-namespace is given twice (-namespace=a and -namespace): write it once" \
    -namespace=a -namespace p.equation
refused "-eq with -eqonly" \
    "-eq and -eqonly exclude each other: -eq composes the product with the layers' equation files, -eqonly only joins those files; write one of them" \
    -eq -eqonly -o=out p.equation
refused "namespace a keyword" "-namespace=class names no namespace: 'class' is a C++ keyword; write -namespace=<name>" \
    -namespace=class -o=out p.equation
refused "nested namespace with a keyword" \
    "-namespace=app::new names no namespace: 'new' is a C++ keyword; write -namespace=<name>" \
    -namespace=app::new -o=out p.equation
for ns in 9lives my-app app:: ::app 'a b' 'app:::x'; do
    refused "namespace '$ns'" \
        "-namespace=$ns names no namespace: a namespace name is a C++ identifier, nested ones joined by ::; write -namespace=<name>" \
        "-namespace=$ns" -o=out p.equation
done
kept=" (a name holding '__', or beginning with '_' and a capital letter or at the outermost namespace)"
while IFS='|' read -r ns why; do
    [ "${why#C++ keeps}" != "$why" ] && why+=$kept
    refused "namespace '$ns'" "-namespace=$ns names no namespace: $why; write -namespace=<name>" \
        "-namespace=$ns" -o=out p.equation
done <<'EOF'
std|std is the namespace of the standard library
std::app|std is the namespace of the standard library
_app|C++ keeps '_app' for itself
app::_App|C++ keeps '_App' for itself
app__x|C++ keeps 'app__x' for itself
EOF
refused "-namespace= without a name" \
    "-namespace= names no namespace: write -namespace=<name>, or -namespace alone for the equation's name" \
    -namespace= -o=out p.equation
# An option misspelt is named with the one it was likely meant for.
for slip in -noLine:-noline --o=out:-o=out -eqOnly:-eqonly -linkDir:-linkdir; do
    rm -rf "$PL/out"
    run_in "$PL" "${slip%%:*}" p.equation
    [ "$RC" = 1 ] || fail "option ${slip%%:*}: exit code $RC"
    grep -qxF "mosa++ : error: unknown option: ${slip%%:*}; did you mean ${slip#*:}?" <<<"$OUT" ||
        fail "option ${slip%%:*}: no suggestion in: $OUT"
done
# Without a name the namespace is the equation's: its file name must make one.
stack_line 'A\nB'
mv "$PL/p.equation" "$PL/my-app.equation"
run_in "$PL" -o="$PL/out" -namespace my-app.equation
check_mistake "-namespace after an equation that names none" "$PL/my-app.equation" \
    "-namespace without a name takes the equation's name 'my-app', which names no namespace: a namespace name is a C++ identifier" Stack
stack_line 'A\nB'
mv "$PL/p.equation" "$PL/union.equation"
run_in "$PL" -o="$PL/out" -namespace union.equation
check_mistake "-namespace after an equation named by a keyword" "$PL/union.equation" "'union' is a C++ keyword" Stack
# A switch given twice changes nothing: it is taken.
stack_line 'A\nB'
accepted_with "a switch twice" "11" -noline -noline
# A nested namespace is written as given.
stack_line 'A\nB'
put main.cpp <<'EOF'
#include <iostream>
#include "Stack.h"
int main() { app::core::Stack s; std::cout << s.f() << "\n"; }
EOF
accepted_with "nested namespace" "11" -namespace=app::core

# --- -eqonly tells the mistakes of the joined equation files as -eq does. ---
stack_line 'A\nB'
printf 'loging\n' >"$PL/A/sub.equation"
compose_line -eqonly
check_mistake "-eqonly: missing layer" "$PL/A/sub.equation(1)" "folder $PL/loging for feature loging does not exist" Stack
stack_line 'A\nB'
put C/Q.h <<'EOF'
class Q {};
EOF
printf 'C\n' >"$PL/A/sub.equation"
compose_line -eqonly
[ "$RC" = 0 ] || fail "-eqonly: a sound joined equation: exit code $RC: $OUT"
[ -f "$PL/out/sub.equation" ] || fail "-eqonly: no joined equation"
compgen -G "$PL/out/*.h" >/dev/null && fail "-eqonly: classes were composed: $(ls "$PL/out")"

# --- Run-time switch configuration. ---
# A product line of the switches example with the equation $1.
switch_line() {
    new_line "$1"
    cp -r "$SWITCHES"/base "$SWITCHES"/undo "$SWITCHES"/log "$SWITCHES"/libDynConditionalConfig "$PL/"
}
switch_line 'libDynConditionalConfig\nbase\nundo Undo\nlog Undo'
mistake "one switch on two layers" "p.equation(4)" \
    "the run-time feature switch 'Undo' of layer log is the switch of layer undo already (line 3 of $PL/p.equation): DynamicFeatureConfig lists one switch per layer; give layer log a switch name of its own" \
    Editor DynamicFeatureConfig
switch_line 'libDynConditionalConfig Config\nbase\nundo Undo\nlog Log'
mistake "a switch on the configuration layer" "p.equation(1)" \
    "the configuration layer libDynConditionalConfig cannot have the run-time feature switch 'Config'" \
    Editor DynamicFeatureConfig
switch_line 'libDynConditionalConfig\nbase\nundo Undo\nlog Log'
rm "$PL/libDynConditionalConfig/DynamicFeatureConfig.h"
echo 'configuration notes' >"$PL/libDynConditionalConfig/notes.txt"
mistake "no DynamicFeatureConfig" "p.equation(1)" \
    "the configuration layer libDynConditionalConfig holds no module DynamicFeatureConfig, which lists the run-time feature switches of the equation: write $PL/libDynConditionalConfig/DynamicFeatureConfig.h" \
    Editor
switch_line 'libDynConditionalConfig\nbase\nundo Undo\nlog Log'
mv "$PL/libDynConditionalConfig/DynamicFeatureConfig.h" "$PL/base/"
mistake "DynamicFeatureConfig in another layer" "p.equation(1)" "holds no module DynamicFeatureConfig" Editor
switch_line 'libDynConditionalConfig\nbase\nundo Undo\nlog Log'
sed -i 's|// <ADD_FEATURES />|// the switches|' "$PL/libDynConditionalConfig/DynamicFeatureConfig.h"
mistake "no feature marker" "libDynConditionalConfig/DynamicFeatureConfig.h(7)" \
    "DynamicFeatureConfig holds no comment <ADD_FEATURES />, after which the run-time feature switches are listed: write \`// <ADD_FEATURES />\` inside its enum of features" \
    DynamicFeatureConfig
switch_line 'libDynConditionalConfig\nbase\nundo Undo\nlog Log'
sed -i 's|<ADD_FEATURE_MAPPING />|names|' "$PL/libDynConditionalConfig/DynamicFeatureConfig.h"
mistake "no mapping marker" "libDynConditionalConfig/DynamicFeatureConfig.h(7)" \
    "DynamicFeatureConfig holds no comment <ADD_FEATURE_MAPPING />" DynamicFeatureConfig
switch_line 'libDynConditionalConfig\nbase\nundo Undo\nlog Log'
put libDynConditionalConfig/DynamicFeatureConfig.h <<'EOF'
#include <map>
#include <string>

class DynamicFeatureConfig {
public:
    // <ADD_FEATURES />
    enum Feature {
        // <ADD_FEATURE_MAPPING />
        feature_count
    };

    std::map<int, std::string> m_FeatureNames;
};
EOF
mistake "markers swapped" "libDynConditionalConfig/DynamicFeatureConfig.h(6)" \
    "the comment <ADD_FEATURES /> lies outside an enum, and the run-time feature switches are inserted after it as enumerators: move it into the enum of features" \
    DynamicFeatureConfig
check_mistake "markers swapped: the mapping" "$PL/libDynConditionalConfig/DynamicFeatureConfig.h(8)" \
    "the comment <ADD_FEATURE_MAPPING /> lies outside a function body" DynamicFeatureConfig
switch_line 'libDynConditionalConfig\nbase\nundo Undo\nlog Log'
sed -i 's|// <ADD_FEATURES />|// <ADD_FEATURES />\n        // <ADD_FEATURES />|' "$PL/libDynConditionalConfig/DynamicFeatureConfig.h"
mistake "feature marker twice" "libDynConditionalConfig/DynamicFeatureConfig.h(11)" \
    "a second comment <ADD_FEATURES /> in DynamicFeatureConfig: the run-time feature switches are inserted after the first one already, and after this one they would be written twice; keep one of them" \
    DynamicFeatureConfig
sed -i '11d' "$PL/libDynConditionalConfig/DynamicFeatureConfig.h"
compose_line
[ "$RC" = 0 ] || fail "feature marker twice, one removed: exit code $RC: $OUT"
switch_line 'libDynConditionalConfig\nbase\nundo Undo\nlog Log'
sed -i 's|/\* <ADD_FEATURE_MAPPING /> \*/|&\n        // <ADD_FEATURE_MAPPING />|' "$PL/libDynConditionalConfig/DynamicFeatureConfig.h"
mistake "mapping marker twice" "libDynConditionalConfig/DynamicFeatureConfig.h(17)" \
    "a second comment <ADD_FEATURE_MAPPING /> in DynamicFeatureConfig" DynamicFeatureConfig
switch_line 'libDynConditionalConfig\nbase\nundo Undo\nlog count'
mistake "switch named like an enumerator of the module" "libDynConditionalConfig/DynamicFeatureConfig.h(11)" \
    "DynamicFeatureConfig declares feature_count, the enumerator of the run-time feature switch 'count' of the equation, which the tool inserts: rename it, or name the switch otherwise" \
    DynamicFeatureConfig
# Without switches the configuration layer needs nothing.
switch_line 'libDynConditionalConfig\nbase\nundo\nlog'
rm "$PL/libDynConditionalConfig/DynamicFeatureConfig.h"
echo 'configuration notes' >"$PL/libDynConditionalConfig/notes.txt"
compose_line
[ "$RC" = 0 ] || fail "configuration layer without switches: exit code $RC: $OUT"
# Switches named, renamed and made clashing in an equation whose edits keep
# an old modification time: each run equals a run from scratch, and the
# clash is told and then mended.
switch_line 'libDynConditionalConfig\nbase\nundo\nlog'
compose_line
for eq in 'libDynConditionalConfig\nbase\nundo Undo\nlog Log' 'libDynConditionalConfig\nbase\nundo Undo\nlog Lg' \
    'libDynConditionalConfig\nbase\nundo Undo\nlog Undo' 'libDynConditionalConfig\nbase\nundo Undo\nlog Lg'; do
    printf "$eq\n" >"$PL/p.equation"
    touch -d '-30 seconds' "$PL/p.equation"
    compose_line
    if grep -q 'log Undo' "$PL/p.equation"; then
        grep -qF "$PL/p.equation(4) : error: the run-time feature switch 'Undo' of layer log is the switch of layer undo already" <<<"$OUT" ||
            fail "switch edited with an old time ($eq): no error in: $OUT"
        continue
    fi
    [ "$RC" = 0 ] || fail "switch edited with an old time ($eq): exit code $RC: $OUT"
    rm -rf "$WORK/fresh" && cp -r "$PL/out" "$WORK/fresh" && rm -rf "$PL/out"
    run_in "$PL" -o="$PL/out" p.equation
    diff -r -x mosac.log.xml "$WORK/fresh" "$PL/out" >/dev/null ||
        fail "switch edited with an old time ($eq): the outputs differ from a run from scratch: $(diff -r -x mosac.log.xml "$WORK/fresh" "$PL/out" | head -5)"
done

# --- Words of a layer line and of an import that would be lost. ---
stack_line 'A\nB dynamicload dynamicload'
mistake "keyword twice" "p.equation(2)" "'dynamicload' is written twice for layer B: write it once" Stack
stack_line 'A\nB dynamiclink dynamicload'
mistake "linked and loaded" "p.equation(2)" "layer B is marked dynamiclink and dynamicload" Stack
stack_line 'A\nB bindingunit u1 bindingunit u2'
mistake "second binding unit" "p.equation(2)" "layer B names a second binding unit: a layer belongs to one" Stack
stack_line 'A\nB bindingunit dynamicload'
mistake "binding unit named by a keyword of the line" "p.equation(2)" \
    "'bindingunit' names no binding unit for layer B: 'dynamicload' is a keyword of the layer line" Stack
stack_line 'A\nB bindingunit gui.class'
mistake "binding unit named by a C++ keyword" "p.equation(2)" \
    "invalid binding unit 'gui.class' for layer B: 'class' is a C++ keyword, and a unit names a class" Stack
stack_line 'A\nB bindingunit Stack'
mistake "binding unit named like a class" "p.equation(2)" \
    "the binding unit 'Stack' of layer B names its layer class Stack like the class of $PL/A/Stack.h: both would be written to Stack.h; name the unit otherwise ('bindingunit <unit>')" Stack
stack_line 'A\nB bindingunit p'
mistake "binding unit named like the product line" "p.equation(2)" \
    "the binding unit 'p' of layer B names its layer class p like the product-line interface, named after the equation" Stack
# A unit named like what the product's layer classes meet: the runtime's
# classes, the standard namespace, the parts <Class>__<unit>, the factory
# class, the members of the layer classes, the names of their code and the
# names C++ keeps.
while IFS='|' read -r unit text; do
    stack_line "A\nB bindingunit $unit"
    mistake "binding unit named $unit" "p.equation(2)" \
        "the binding unit '$unit' of layer B names its layer class ${unit//./_} like $text; name the unit otherwise ('bindingunit <unit>')" Stack
done <<'EOF2'
Class|the runtime class Class of Class.h, from which every layer class derives
Feature|the runtime class Feature of Feature.h, from which the product-line interface derives
std|the namespace std of the standard library
Stack__base|the parts of the composed classes, which are named <Class>__<unit>, and C++ keeps names holding '__' for itself
PlCreate|the factory class PlCreate or one of its methods
CreateLayer|the factory class PlCreate or one of its methods
GetFinal|'GetFinal', a member of the layer classes and the product-line interface
CreateRole|'CreateRole', a member of the layer classes and the product-line interface
final|'final', a member of the layer classes and the product-line interface
New_Stack_Role|the factory methods of the product-line interface (New_<Class>)
strcmp|'strcmp', a name the code of the layer classes and the factory uses
name|'name', a name the code of the layer classes and the factory uses
_Upper|the names C++ keeps for itself, which begin with '_' at namespace scope
EOF2
stack_line 'A\nB dynamicload'
mv "$PL/p.equation" "$PL/Feature.equation"
run_in "$PL" -o="$PL/out" Feature.equation
check_mistake "product-line name of a runtime class" "$PL/Feature.equation" \
    "the product-line name 'Feature' names the interface class of a product line with binding units like the runtime class Feature of Feature.h, from which the product-line interface derives: rename the equation file" Stack
# Product-line names that the generated code meets otherwise, and one of a
# composed class.
for name in GetFinal _Upper strcmp Stack; do
    stack_line 'A\nB dynamicload'
    mv "$PL/p.equation" "$PL/$name.equation"
    run_in "$PL" -o="$PL/out" $name.equation
    check_mistake "product-line name $name" "$PL/$name.equation" \
        "the product-line name '$name' names the interface class of a product line with binding units like" Stack
done
# A composed class named like the runtime or factory classes.
stack_line 'A\nB dynamicload'
put A/PlCreate.h <<'EOF'
class PlCreate {};
EOF
mistake "class named like the factory class" "A/PlCreate.h(1)" \
    "the class PlCreate is named like the factory class PlCreate or one of its methods, which a product line with binding units uses; name the class otherwise" PlCreate
for cls in GetFinal New_Stack strcmp; do
    stack_line 'A\nB dynamicload'
    put A/$cls.h <<EOF
class $cls {};
EOF
    mistake "class named $cls" "A/$cls.h(1)" "the class $cls is named like" $cls
done
stack_line 'A\nB dynamicload'
put A/Stack__B.h <<'EOF'
class Stack__B {};
EOF
mistake "class named like the part of a class in a unit" "A/Stack__B.h(1)" \
    "the class Stack__B is named like the part of class Stack in a binding unit (<Class>__<unit>)" Stack__B
stack_line 'A\nB bindingunit x.y\nC bindingunit x_y'
put C/Stack.h <<'EOF'
refines class Stack {
public:
    int f() { return super::f() + 100; }
};
EOF
mistake "two units of one layer class" "p.equation(3)" "the binding unit 'x_y' of layer C names its layer class x_y like the binding unit 'x.y'" Stack
stack_line 'A\nB dynamicload'
put A/base.h <<'EOF'
class base {};
EOF
mistake "the unit of the static layers named like a class" "p.equation(1)" \
    "the layers without a binding unit form the unit 'base', which names its layer class base like the class of $PL/A/base.h" Stack
stack_line 'A\nB'
printf 'A\nB dynamicload\n' >"$PL/int.equation"
rm "$PL/p.equation"
run_in "$PL" -o="$PL/out" int.equation
check_mistake "product-line name a keyword" "$PL/int.equation" "the product-line name 'int' is a C++ keyword" Stack
stack_line 'A\ncompose static B'
mistake "layer after compose static" "p.equation(2)" \
    "'B' after 'compose static' is no layer line: write 'compose static' on a line of its own" Stack
stack_line 'A\nB\ncompose static'
mistake "compose static that marks no layer" "p.equation(3)" "'compose static' marks no layer" Stack
stack_line 'A\ncompose static\nimport more'
printf 'B\n' >"$PL/more.equation"
mistake "compose static above an import" "p.equation(2)" \
    "'compose static' marks no layer: it marks the layer lines after it in this file, not the layers of an import" Stack
stack_line 'A\ndynamicload B'
mistake "keyword before the layer" "p.equation(2)" \
    "the line begins with the keyword 'dynamicload': the layer's name comes first and its keywords after it (\`B dynamicload\`)" Stack
stack_line 'A\nimport more as'
printf 'B\n' >"$PL/more.equation"
mistake "import as without prefix" "p.equation(2)" "'as' names no prefix: write 'import more as <prefix>' ('as .' for none)" Stack
stack_line 'A\nimport more os .'
printf 'B\n' >"$PL/more.equation"
mistake "import with a stray word" "p.equation(2)" "'os' in the import of 'more' means nothing: write 'import more [as <prefix>]'" Stack
stack_line 'A\nimport more as . B'
printf 'B\n' >"$PL/more.equation"
mistake "import with a word after the prefix" "p.equation(2)" "'B' in the import of 'more' means nothing" Stack

# A Java-like class cannot be composed per binding unit.
new_line 'A\nB dynamicload'
put A/Stack.java <<'EOF'
public class Stack {
    int f() { return 1; }
}
EOF
put B/Stack.java <<'EOF'
refines class Stack {
    int f() { return Super.f() + 10; }
}
EOF
mistake "Java-like class in two binding units" "A/Stack.java(1)" \
    "class Stack has modules in more than one binding unit, and only C++ classes can be composed per binding unit: put the layers of its modules into one binding unit" \
    Stack

# The same words with comments after them compose.
stack_line 'compose static # the rest\nA\nimport more as . // B comes from there'
printf 'B\n' >"$PL/more.equation"
accepted "comments after compose static and an import" "11"

# --- Messages: each in the form file(line) : error:, saying what is wrong. ---
stack_line 'A\nB'
: >"$PL/B/Stack.h"
mistake "empty module" "B/Stack.h(1)" \
    "the module is empty (0 bytes): write the class it introduces or refines into it, or remove the file" Stack
stack_line 'A\nB'
printf '\xff\xfer\0e\0f\0' >"$PL/B/Stack.h"
mistake "UTF-16 module with a byte-order mark" "B/Stack.h(1)" \
    "the file is saved as UTF-16 text, which mosa++ does not read: save it as UTF-8 (or ASCII)" Stack
stack_line 'A\nB'
printf 'r\0e\0f\0' >"$PL/B/Stack.h"
mistake "UTF-16 module without a byte-order mark" "B/Stack.h(1)" "the file is saved as UTF-16 text" Stack
lacks "UTF-16 module: no unknown tokens" "Unknown token"
stack_line 'A\nB'
printf 'refines class Stack {\npublic:\n  \0\n};\n' >"$PL/B/Stack.h"
mistake "NUL byte" "B/Stack.h(3)" "Unknown token '\\x00'" Stack
grep -q "''" <<<"$OUT" && fail "NUL byte: an empty quote in: $OUT"
# Twenty copies of one complaint do not hide the one that explains.
stack_line 'A\nB'
{
    printf 'refines class Stack {\npublic:\n'
    for i in $(seq 30); do printf '  \x01\n'; done
    printf '    int f() { return super::f() + 10; }\n'
} >"$PL/B/Stack.h"
mistake "junk before an open class" "B/Stack.h(3)" "Unknown token '\\x01'" Stack
[ "$(grep -c "Unknown token" <<<"$OUT")" = 1 ] || fail "junk: the unknown tokens are not told once: $OUT"
grep -qF "$PL/B/Stack.h(33) : error: unexpected end of file" <<<"$OUT" ||
    fail "junk: the message that explains is not shown: $OUT"
grep -qF "$PL/B/Stack.h : info: " <<<"$OUT" || fail "junk: the hidden messages are not counted: $OUT"

# The parser's own complaints read as the others do, on standard error and
# in the log, at the line of the mistake.
stack_line 'A\nB'
put B/Stack.h <<'EOF'
// The refinement.

refines class Stack {
public:
    int f() { return super::f() + 10; }
}

int helper() { return 2; }
EOF
mistake "missing ';' after the class" "B/Stack.h(6)" "';' expected after the '}' that closes class Stack, before 'int helper() { return 2; }' on line 8: add the ';' after the '}'" Stack
lacks "missing ';': no line-1 summary" "Stack.h(1)"
grep -qF "<MSG type=\"error\" file=\"$PL/B/Stack.h\" line=\"6\" >';' expected after the '}'" "$PL/out/mosac.log.xml" ||
    fail "missing ';': the log lacks the message: $(cat "$PL/out/mosac.log.xml")"

# A refinement's mistake is told at the refinement, not at the module below.
stack_line 'A\nB'
put A/Stack.h <<'EOF'
class Stack {
public:
    Stack() : m_x(1) {}
    int f() { return m_x; }
    int m_x;
};
EOF
put B/Stack.h <<'EOF'
// The refinement.

refines class Stack {
public:
    Stack();
};
EOF
mistake "refining constructor without a body" "B/Stack.h(5)" \
    "this constructor has no body, and the member initializers of the constructor it refines ($PL/A/Stack.h:3) move to it" Stack

# An unnamed parameter of a function pointer type is named inside its
# brackets, so the lower constructor's initializer gets the argument.
stack_line 'A\nB'
put A/Stack.h <<'EOF'
class Stack {
public:
    Stack(int (*f)()) : m_f(f) {}
    int (*m_f)();
    int f() { return m_f(); }
};
EOF
put B/Stack.h <<'EOF'
// The refinement.

refines class Stack {
public:
    Stack(int (*)()) {}
};
EOF
put main.cpp <<'EOF'
#include <iostream>
#include "Stack.h"
int seven() { return 7; }
int main() { Stack s(seven); std::cout << s.f() << "\n"; }
EOF
accepted "refining constructor with an unnamed function pointer parameter the lower one uses" "7"

# Files and folders that exist without the right to read them say so, as a
# user other than the owner sees them.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    chmod 755 "$WORK"
    # as_other NAME DIR ARGS...: runs the tool in DIR as user nobody.
    as_other() {
        local dir=$1
        shift
        (cd "$dir" && setpriv --reuid=65534 --regid=65534 --clear-groups "$TOOL" "$@" >"$WORK/console" 2>&1)
        RC=$?
        OUT=$(cat "$WORK/console")
    }
    stack_line 'A\nB'
    chmod -R a+rwX "$PL"
    chmod 000 "$PL/B/Stack.h"
    as_other "$PL" -o="$PL/out" p.equation
    check_mistake "module without read right" "$PL/B/Stack.h(1)" \
        "the file cannot be read: permission denied; give the user of the run read permission on it" Stack
    lacks "module without read right: no other form" "fatal"
    stack_line 'A\nB'
    chmod -R a+rwX "$PL"
    chmod 700 "$PL/B"
    as_other "$PL" -o="$PL/out" p.equation
    check_mistake "layer folder without read right" "$PL/p.equation(2)" \
        "folder $PL/B for feature B cannot be read (Permission denied); give the user of the run the right to read and enter it" Stack
    lacks "layer folder without read right: not told missing" "does not exist"
    stack_line 'A\nB'
    chmod -R a+rwX "$PL"
    chmod 711 "$PL/B"
    as_other "$PL" -o="$PL/out" p.equation
    check_mistake "layer folder that cannot be listed" "$PL/p.equation(2)" \
        "folder $PL/B for feature B cannot be read (Permission denied)" Stack
    stack_line 'A\nB'
    chmod -R a+rwX "$PL"
    chmod 000 "$PL/p.equation"
    as_other "$PL" -o="$PL/out" p.equation
    check_mistake "equation without read right" "mosa++" \
        "failed to load equation file 'p.equation': p.equation cannot be read (Permission denied)" Stack
    stack_line 'A\nB'
    mkdir "$PL/src"
    mv "$PL/A" "$PL/B" "$PL/src/"
    chmod -R a+rwX "$PL"
    chmod 000 "$PL/src"
    as_other "$PL" -s=src -o="$PL/out" p.equation
    check_mistake "source folder without read right" "mosa++" "source folder 'src' cannot be read (Permission denied)" Stack
    stack_line 'A\nB'
    chmod -R a+rwX "$PL"
    mkdir "$PL/locked"
    chmod 555 "$PL/locked"
    as_other "$PL" -o="$PL/locked/out" p.equation
    check_mistake "-o in a folder without write right" "mosa++" \
        "cannot create output folder '$PL/locked/out': the folder '$PL/locked' cannot be written into (Permission denied)"
    stack_line 'A\nB'
    chmod -R a+rwX "$PL"
    mkdir "$PL/out"
    chmod 555 "$PL/out"
    as_other "$PL" -o="$PL/out" p.equation
    check_mistake "-o folder without write right" "mosa++" \
        "output folder '$PL/out' cannot be written into (Permission denied): give the user of the run the right to write into it"
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "mistakes_options: all passed"
