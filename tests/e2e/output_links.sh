#!/bin/bash
# Links and unreadable entries of layer folders. Layer B refines class S of
# layer A; a link in B named after A makes the derived layer A/B from the
# folder AB. The forms of one link (a symbolic link, a symbolic link A.lnk,
# a file A.link holding the folder) must name one folder; the run makes the
# missing forms of a link named after a layer at once, so that the run
# after it changes nothing, and never touches a link named after no layer.
# A layer subfolder or a file the run cannot read is an error naming it,
# and the outputs of earlier runs stay (tried as a plain user).
# Usage: output_links.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"

derived() {
    new_line
    put A/S.h <<<$'class S {\npublic:\n    int f() { return 1; }\n};'
    put B/S.h <<<$'refines class S {\npublic:\n    int g() { return 2; }\n};'
    put AB/S.h <<<$'refines class S {\npublic:\n    int h() { return 3; }\n};'
    put AC/S.h <<<$'refines class S {\npublic:\n    int h() { return 4; }\n};'
    put main.cpp <<<$'#include "S.h"\n#include <cstdio>\nint main() { S s; std::printf("%d\\n", s.f() + s.g() + s.h()); }'
}

# Kinds, link texts and times of the layer folders and the outputs.
state() {
    (cd "$PL" && find A B out \( -name mosac.log.xml -o -name mosac.record \) -prune -o -type d -printf '%p\n' -o \
        -printf '%p %y %l %T@\n' | sort)
}
# The line without the derived layer: main prints f() + g().
underived() { put main.cpp <<<$'#include "S.h"\n#include <cstdio>\nint main() { S s; std::printf("%d\\n", s.f() + s.g()); }'; }

# --- Forms of one link that name different folders: an error naming both. ---
# Each row: the forms, as "name:folder" pairs, written into B.
while IFS='|' read -r name forms; do
    derived
    for f in $forms; do
        if [ "${f%%:*}" = A.link ]; then echo "../${f#*:}" >"$PL/B/A.link"; else ln -s "../${f#*:}" "$PL/B/${f%%:*}"; fi
    done
    for run in first again; do
        compose_line
        expect_rc "$name ($run run)" 1
        grep -qE "^$PL/B/A(\.link|\.lnk)? : error: this link names the folder '\.\./A[BC]', and $PL/B/A(\.link|\.lnk)? names the folder '\.\./A[BC]'" <<<"$OUT" ||
            fail "$name ($run run): no error naming both forms in: $OUT"
    done
    # No form is made beside forms that disagree.
    [ "$(ls "$PL/B" | wc -l)" = $(($(wc -w <<<"$forms") + 1)) ] || fail "$name: a form was made: $(ls "$PL/B")"
done <<'EOF'
a symbolic link and a .link file|A:AB A.link:AC
a .lnk link and a .link file|A.lnk:AB A.link:AC
a symbolic link and a .lnk link|A:AB A.lnk:AC
three forms, one disagreeing|A:AB A.lnk:AB A.link:AC
EOF
# Named after no layer, the forms are the user's and may disagree.
derived
ln -s ../AB "$PL/B/Z"
echo ../AC >"$PL/B/Z.link"
underived
accepted "disagreeing forms of a link named after no layer" 3

# --- Each form alone settles in one run: the next changes nothing. ---
for form in A A.lnk A.link; do
    derived
    if [ "$form" = A.link ]; then echo ../AB >"$PL/B/A.link"; else ln -s ../AB "$PL/B/$form"; fi
    accepted "a link $form alone" 6
    [ -L "$PL/B/A" ] && [ "$(cat "$PL/B/A.link" 2>/dev/null)" = ../AB ] ||
        fail "a link $form alone: the other forms are not made: $(ls -l "$PL/B")"
    before=$(state)
    compose_line
    expect_rc "a link $form alone, run again" 0
    [ "$(state)" = "$before" ] || fail "a link $form alone: the run after changed: $(diff <(echo "$before") <(state))"
done

# --- Derived layers beside one another lie in the order of the layers
# their links name, whichever forms of the links there are: layer C holds
# links to A and B, and the classes compose alike when only the link to A
# is a .link file (listed among the files, before the folders), only the
# link to B, or both. ---
orders=()
for forms in "A.link B" "A B.link" "A.link B.link"; do
    new_line 'A\nB\nC'
    put A/S.h <<<$'class S {\npublic:\n    virtual int f() { return 1; }\n};'
    put C/S.h <<<$'refines class S {\npublic:\n    int f() { return super::f() * 10; }\n};'
    put AC/S.h <<<$'refines class S {\npublic:\n    int f() { return super::f() + 2; }\n};'
    put BC/S.h <<<$'refines class S {\npublic:\n    int f() { return super::f() * 3; }\n};'
    mkdir -p "$PL/B"
    put B/notes.txt <<<'notes'
    for f in $forms; do
        target=../${f%%.*}C
        if [ "${f#*.}" = link ]; then echo "$target" >"$PL/C/$f"; else ln -s "$target" "$PL/C/$f"; fi
    done
    compose_line
    expect_rc "derived layers with the links $forms" 0
    orders+=("$(grep -v '^#line' "$PL/out/S.h")")
done
[ "${orders[0]}" = "${orders[1]}" ] && [ "${orders[1]}" = "${orders[2]}" ] ||
    fail "derived layers lie in another order with other forms of their links: $(diff <(echo "${orders[0]}") <(echo "${orders[1]}"))"
grep -q 'Layer A/C' <<<"${orders[0]}" && grep -A1000 'Layer A/C' <<<"${orders[0]}" | grep -q 'Layer B/C' ||
    fail "the derived layer A/C does not lie below B/C: ${orders[0]}"

# --- Links named after no layer are left as they are. ---
derived
ln -s ../AB "$PL/B/docs"
echo ../AC >"$PL/B/notes.link"
: >"$PL/B/empty.link"
underived
accepted "links named after no layer" 3
[ -e "$PL/B/docs.link" ] && fail "a symbolic link named after no layer got a .link file"
[ -L "$PL/B/notes" ] && fail "a .link file named after no layer got a symbolic link"
[ "$(cat "$PL/B/notes.link")" = ../AC ] && [ -f "$PL/B/empty.link" ] || fail "a .link file named after no layer changed"

# --- Unreadable entries, tried as a plain user. ---
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    chmod a+rx "$WORK"
    chmod -R a+rX "$WORK/bin"
    while IFS='|' read -r name path mode where text; do
        derived
        rm -r "$PL/AB" "$PL/AC"
        put B/notes.txt <<<'notes'
        put B/sub/T.txt <<<'text'
        chmod -R a+rwX "$PL"
        (cd "$PL" && as_user "$TOOL" -o=out p.equation >"$WORK/console" 2>&1) || fail "$name: the first run failed"
        outputs=$(cd "$PL/out" && ls)
        chmod "$mode" "$PL/$path"
        (cd "$PL" && as_user "$TOOL" -o=out p.equation >"$WORK/console" 2>&1)
        RC=$?
        OUT=$(cat "$WORK/console")
        check_mistake "$name" "$PL/$where" "${text//@/$PL}"
        lacks "$name" "does not exist"
        [ "$(cd "$PL/out" && ls)" = "$outputs" ] || fail "$name: outputs went: $(ls "$PL/out")"
        chmod -R a+rwX "$PL"
    done <<'EOF'
an unreadable layer folder|B|300|p.equation(2)|folder @/B for feature B cannot be read
an unreadable layer subfolder|B/sub|300|B/sub|this subfolder of layer B cannot be read: permission denied
an unreadable plain file|B/notes.txt|200|B/notes.txt(1)|the file cannot be read: permission denied
EOF
fi

[ "$FAILS" = 0 ] && echo "output links: all passed"
[ "$FAILS" = 0 ]
