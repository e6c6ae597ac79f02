#!/bin/bash
# Files and folders of a layer that the run cannot take as the user meant
# them: each row is a small product line with one such slip, which must be
# an error naming the file (and the line where there is one) or the layer's
# equation line, on the first run and again on a run where nothing changed.
# What the run passes over on purpose (hidden files, editors' lock files)
# composes without a message; what it passes over that may hold the user's
# code (modules in a subfolder) gets a warning naming it. After each slip is mended the line composes.
# Usage: mistakes_files.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"

# Layer A introduces S; layer B is given by the row.
base_s() {
    new_line "${1:-A\nB}"
    put A/S.h <<<$'class S {\npublic:\n    int f() { return 1; }\n};'
    put main.cpp <<<$'#include "S.h"\n#include <cstdio>\nint main() { S s; std::printf("%d\\n", s.f() + s.g()); }'
}
refinement() {
    put B/S.h <<<$'// S, refined\nrefines class S {\npublic:\n    int g() { return 2; }\n};'
}

# --- A refinement made a plain file: a .cpp or .c beside it, .notransform. ---
base_s
refinement
put B/S.cpp <<<'int helper = 1;'
mistake "refinement beside a .cpp" "B/S.h(2)" "this header refines a class, but S.cpp beside it makes it a plain file that is appended to the output as it is, not composed: remove S.cpp (put its code after the class in S.h)" S
rm "$PL/B/S.cpp"
accepted "refinement beside a .cpp: .cpp removed" 3

base_s
refinement
put B/S.c <<<'int helper = 1;'
mistake "refinement beside a .c" "B/S.h(2)" "but S.c beside it makes it a plain file" S

base_s
refinement
put B/.notransform </dev/null
mistake "refinement in a .notransform layer" "B/S.h(2)" "but the file .notransform in the folder of layer B makes every header of it a plain file that is appended to the output as it is, not composed: remove .notransform from the layer" S
rm "$PL/B/.notransform"
accepted "refinement in a .notransform layer: marker removed" 3

# A refinement written as a .hpp, which is always a plain header.
base_s
put B/S.hpp <<<$'refines class S {\npublic:\n    int g() { return 2; }\n};'
mistake "refinement in a .hpp" "B/S.hpp(1)" "a .hpp file is a plain header, appended to the output as it is, not composed: name the module S.h" S

# In a .notransform layer the Java-like and aspect modules stay modules.
new_line
put A/S.jak <<<$'class S {\n    int f() { return 1; }\n    public static void main(String[] a) { System.out.println(new S().f() + new S().g()); }\n}'
put B/.notransform </dev/null
put B/S.jak <<<$'refines class S {\n    int g() { return 2; }\n}'
compose_line
[ "$RC" = 0 ] || fail "jak in a .notransform layer: exit code $RC; console: $OUT"
grep -q 'int g()' "$PL/out/S.java" 2>/dev/null || fail "jak in a .notransform layer: the refinement is not composed"

# --- A plain file named like a composed class is an error: one would ---
# --- replace the other. Removed, the line composes. ---
for f in S.cpp S.h; do
    base_s
    refinement
    put C/"$f" <<<'int helper = 1;'
    [ "$f" = S.h ] && put C/S.cpp <<<'int other = 2;'
    printf 'A\nB\nC\n' >"$PL/p.equation"
    mistake "plain $f named like a class" "C/$f(1)" \
        "not appended: $f of the output is the file of the composed class S, and one would replace the other; move its code into a module of class S (after the class), or rename the file" S
    rm -f "$PL"/C/S.*
    put C/notes.txt <<<'notes'
    accepted "plain $f named like a class: removed" 3
done

# --- Entries that are no files where the name asks for one. ---
# fifo|folder|socket NAME: makes the entry NAME below $PL.
entry() {
    mkdir -p "$(dirname "$PL/$2")"
    case $1 in
    fifo) mkfifo "$PL/$2" ;;
    folder) mkdir -p "$PL/$2" ;;
    socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$PL/$2" ;;
    esac
}
while IFS='|' read -r what name kind text; do
    base_s
    refinement
    entry "$what" "B/$name"
    mistake "$what as $name" "B/$name" "this is $text, but its name makes it a $kind of layer B: put a file in its place, or rename or remove it" S
    rm -rf "${PL:?}/B/$name"
    accepted "$what as $name: removed" 3
done <<'EOF'
folder|T.h|module|a folder
fifo|T.h|module|a named pipe (FIFO)
socket|T.h|module|a socket
fifo|T.jak|module|a named pipe (FIFO)
folder|T.cs|module|a folder
socket|T.java|module|a socket
folder|notes.txt|file to append|a folder
fifo|T.cpp|file to append|a named pipe (FIFO)
fifo|logo.ico|file to copy|a named pipe (FIFO)
folder|sub.equation|equation file|a folder
EOF

# A link to nothing in a module's place.
base_s
refinement
ln -s Gone.h "$PL/B/T.h"
mistake "dangling link as a module" "B/T.h" "dangling link: the file 'Gone.h' it names does not exist; correct the link or remove it" S

# C++ code under a name the run takes for no kind: a warning.
base_s
refinement
put B/T.hxx <<<'class T {};'
put B/t.cxx <<<'int t = 1;'
compose_line
[ "$RC" = 0 ] || fail "other code names: exit code $RC; console: $OUT"
for f in T.hxx t.cxx; do
    grep -qF "$PL/B/$f : warning: passed over: the run neither composes nor appends a .${f#*.} file; name a module .h, a plain header .hpp, or a source file .cpp" <<<"$OUT" ||
        fail "other code names: no warning of $f in: $OUT"
done

# --- Hidden files and editors' files are no part of a layer. ---
base_s
refinement
ln -s user@host.4242:1700000000 "$PL/B/.#S.h" # an editor's lock while S.h is open
put B/S.h~ <<<'refines class S { };'
put 'B/#S.h#' <<<'refines class S { };'
put B/.S.h.swp <<<'x'
accepted "hidden and editor files" 3
# A hidden file named like a module may be meant as one: it is told.
put B/.Old.h <<<'class Other {};'
compose_line
[ "$RC" = 0 ] || fail "hidden module name: exit code $RC; console: $OUT"
grep -qF "$PL/B/.Old.h : warning: passed over: a file whose name begins with '.' is hidden, not a module; rename it Old.h to compose it" <<<"$OUT" ||
    fail "hidden module name: no warning in: $OUT"

# --- Modules one folder too deep, a layer that holds nothing. ---
base_s
mkdir -p "$PL/B/sub"
refinement
mv "$PL/B/S.h" "$PL/B/sub/S.h"
mistake "modules one folder too deep" "p.equation(2)" "layer B holds nothing to compose: its folder $PL/B holds no module and no file to append or copy; its subfolder sub holds sub/S.h: move the modules up into the layer's folder, or name the subfolder in the equation (B/sub)" S
mv "$PL/B/sub/S.h" "$PL/B/S.h"
accepted "modules one folder too deep: moved up" 3

base_s
mkdir -p "$PL/B"
mistake "empty layer" "p.equation(2)" "layer B holds nothing to compose: its folder $PL/B holds no module and no file to append or copy; put the layer's modules into it, or remove the layer from the equation" S
printf 'A\n' >"$PL/p.equation"
put A/S.h <<<$'class S {\npublic:\n    int f() { return 1; }\n    int g() { return 2; }\n};'
accepted "empty layer: removed from the equation" 3

# A layer that holds only a link (its derived layer holds the refinement)
# or only plain files gives the run something.
base_s
mkdir -p "$PL/B" && ln -s ../AB "$PL/B/A"
put AB/S.h <<<$'refines class S {\npublic:\n    int g() { return 2; }\n};'
accepted "a layer of a link only" 3
printf 'A\nB\nC\n' >"$PL/p.equation"
put C/notes.txt <<<'notes'
accepted "a layer of plain files only" 3
[ "$(cat "$PL/out/notes.txt" 2>/dev/null)" = notes ] || fail "a layer of plain files only: notes.txt not appended"

# A module in a subfolder beside the layer's own modules: a warning.
base_s
refinement
put B/extra/T.h <<<'class T {};'
put B/extra/U.jak <<<'class U {}'
compose_line
[ "$RC" = 0 ] || fail "modules in a subfolder: exit code $RC; console: $OUT"
grep -qF "$PL/B/extra : warning: this subfolder of layer B holds the module files T.h, U.jak, which are not composed: a layer's modules lie directly in its folder; move them up, or list the subfolder as a layer of its own (B/extra) in the equation" <<<"$OUT" ||
    fail "modules in a subfolder: no warning in: $OUT"
compose_line
grep -qF "$PL/B/extra : warning:" <<<"$OUT" || fail "modules in a subfolder: no warning when run again: $OUT"
# A subfolder that is a layer of its own is no stray one.
printf 'A\nB\nB/extra\n' >"$PL/p.equation"
rm "$PL/B/extra/U.jak"
accepted "a subfolder listed as a layer" 3

# --- Slips made after a run that composed, the files dated before its
# outputs: each is told on every run, and once mended the line composes as
# before. ---
base_s
refinement
accepted "composed before the slips" 3
slip() { # make|undo KIND
    case $1:$2 in
    make:cpp) put B/S.cpp <<<'int helper = 1;' ;;
    undo:cpp) rm "$PL/B/S.cpp" ;;
    make:notransform) put B/.notransform </dev/null ;;
    undo:notransform) rm "$PL/B/.notransform" ;;
    make:fifo) mkfifo "$PL/B/T.h" ;;
    undo:fifo) rm "$PL/B/T.h" ;;
    make:deep) mkdir -p "$PL/B/sub" && mv "$PL/B/S.h" "$PL/B/sub/S.h" ;;
    undo:deep) mv "$PL/B/sub/S.h" "$PL/B/S.h" ;;
    make:folder) mv "$PL/B/S.h" "$WORK/S.h" && mkdir "$PL/B/S.h" ;;
    undo:folder) rmdir "$PL/B/S.h" && mv "$WORK/S.h" "$PL/B/S.h" ;;
    esac
    find "$PL/B" -exec touch -h -d '-2 minutes' {} +
}
# The last column names the class whose earlier outputs must be gone: a
# build that ignores the exit code stops at a missing header rather than
# compile the class composed before the slip.
while IFS='|' read -r kind where text cls; do
    slip make "$kind"
    mistake "after a composed run: $kind" "$where" "$text" $cls
    slip undo "$kind"
    accepted "after a composed run: $kind mended" 3
done <<'EOF2'
cpp|B/S.h(2)|but S.cpp beside it makes it a plain file|S
notransform|B/S.h(2)|but the file .notransform in the folder of layer B|S
folder|B/S.h|this is a folder, but its name makes it a module of layer B|S
fifo|B/T.h|this is a named pipe (FIFO), but its name makes it a module of layer B
deep|p.equation(2)|layer B holds nothing to compose|S
EOF2
# A run with other options that stops at such a slip writes nothing; the
# record keeps asking for every class to be composed with the new options,
# so the mended run equals one from scratch.
slip make deep
compose_line -namespace=N
[ "$RC" = 1 ] || fail "a slip in a run with other options: exit code $RC; console: $OUT"
slip undo deep
compose_line -namespace=N
[ "$RC" = 0 ] || fail "a slip in a run with other options, mended: exit code $RC; console: $OUT"
grep -q 'namespace N' "$PL/out/S.h" || fail "a slip in a run with other options, mended: S.h is not in namespace N: $(cat "$PL/out/S.h")"

# --- Derived layers: a link that would make one and is not followed. ---
# Layer B holds a link to AB, which refines S with h(); main prints f+g+h.
derived() {
    base_s
    refinement
    put AB/S.h <<<$'refines class S {\npublic:\n    int h() { return 3; }\n};'
    put main.cpp <<<$'#include "S.h"\n#include <cstdio>\nint main() { S s; std::printf("%d\\n", s.f() + s.g() + s.h()); }'
}
derived
printf '../AB\n' >"$PL/B/A.lnk"
mistake "a .lnk shortcut named after a layer" "B/A.lnk" "this .lnk file is no symbolic link (a Windows shortcut), which mosa++ does not read; make it a symbolic link to the folder (ln -s <folder> A.lnk), or write the folder into a file A.link, to make the derived layer of layers A and B" S
mv "$PL/B/A.lnk" "$PL/B/A.link"
accepted "a .lnk shortcut named after a layer: made a .link file" 6
derived
printf '../AB\n' >"$PL/B/a.link"
mistake "a link file named after a layer in another case" "B/a.link" "this link is named 'a', and no layer of the equation is: layer A differs in letter case only, and names are case-sensitive; name the link A to make the derived layer of A and B" S
mv "$PL/B/a.link" "$PL/B/A.link"
accepted "a link file in another case: renamed" 6
derived
ln -s ../AB "$PL/B/a"
mistake "a symbolic link named after a layer in another case" "B/a" "layer A differs in letter case only" S
derived
printf '../AB extra\n' >"$PL/B/A.link"
mistake "a link file with a word after the folder" "B/A.link" "this link file holds 'extra' after the folder '../AB': a .link file holds one folder path without blanks; remove the rest, or make a symbolic link A to the folder instead" S
printf '../AB\r\n' >"$PL/B/A.link"
accepted "a link file with a word after the folder: removed" 6
derived
mv "$PL/AB" "$PL/A B"
printf '../A B\n' >"$PL/B/A.link"
mistake "a link file to a folder with a blank" "B/A.link" "this link file holds 'B' after the folder '../A'" S
derived
echo notes >"$PL/notes.txt"
ln -s ../notes.txt "$PL/B/A"
mistake "a symbolic link to a file" "B/A" "cannot resolve link: the folder '../notes.txt' it names is a file, not a folder; correct the link or remove it" S
derived
echo notes >"$PL/notes.txt"
printf '../notes.txt\n' >"$PL/B/A.link"
mistake "a link file naming a file" "B/A.link" "cannot resolve link: the folder '../notes.txt' it names is a file, not a folder" S
# A shortcut named after no layer of this equation is passed over, with a word.
base_s
refinement
printf 'shortcut' >"$PL/B/Z.lnk"
compose_line
[ "$RC" = 0 ] || fail "a shortcut named after no layer: exit code $RC; console: $OUT"
grep -qF "$PL/B/Z.lnk : warning: cannot resolve link: this .lnk file is no symbolic link" <<<"$OUT" ||
    fail "a shortcut named after no layer: no warning in: $OUT"

# --- A layer name the equation writes otherwise than its folder. ---
base_s 'A\nb'
refinement
mistake "layer name in another letter case" "p.equation(2)" "folder $PL/b for feature b does not exist; correct the layer's name in the equation or make the folder (the folder 'B' differs in letter case only, and names are case-sensitive: write 'B' in the equation or rename the folder)" S
printf 'A\nB\n' >"$PL/p.equation"
accepted "layer name in another letter case: mended" 3
base_s 'A\nB x'
refinement
mv "$PL/B" "$PL/B x"
mistake "layer folder with a blank" "p.equation(2)" "(the folder 'B x' holds a blank, and the words after a layer's name on its line are keywords: rename the folder without blanks)" S
mv "$PL/B x" "$PL/B_x"
printf 'A\nB_x\n' >"$PL/p.equation"
accepted "layer folder with a blank: renamed" 3

# --- Files and folders the run may not read (run as another user). ---
# as_nobody: composes $PL as user nobody; sets RC and OUT.
as_nobody() {
    chmod 755 "$WORK" "$WORK/bin"
    chmod -R a+rwX "$PL"
    "$@"
    (cd "$PL" && setpriv --reuid=65534 --regid=65534 --clear-groups "$TOOL" -o="$PL/out" p.equation >"$WORK/console" 2>&1)
    RC=$?
    OUT=$(cat "$WORK/console")
}
# unreadable NAME WHERE TEXT: with NAME below $PL made unreadable, the run
# fails with the error, twice; readable again, it composes.
unreadable() {
    local name=$1 where=$2 text=$3 i
    for i in 1 2; do
        as_nobody chmod 000 "$PL/$name"
        [ "$RC" = 1 ] || fail "unreadable $name (run $i): exit code $RC; console: $OUT"
        grep -F "$PL/$where : error: " <<<"$OUT" | grep -qF -- "$text" ||
            fail "unreadable $name (run $i): no error '$where : error: ...$text' in: $OUT"
        grep -q 'does not exist' <<<"$OUT" && fail "unreadable $name: 'does not exist' in: $OUT"
    done
    as_nobody chmod a+rX "$PL/$name"
    [ "$RC" = 0 ] || fail "unreadable $name, made readable: exit code $RC; console: $OUT"
}
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    base_s
    refinement
    unreadable B/S.h "B/S.h(1)" "the file cannot be read: permission denied; give the user of the run read permission on it (chmod a+r), or remove it"
    put B/notes.txt <<<'notes'
    unreadable B/notes.txt "B/notes.txt(1)" "the file cannot be read: permission denied"
    put B/T.jak <<<'class T { }'
    unreadable B/T.jak "B/T.jak(1)" "the file cannot be read: permission denied"
    rm "$PL/B/T.jak"
    unreadable B p.equation\(2\) "folder $PL/B for feature B cannot be read (Permission denied)"
    # A folder that can be entered but not listed.
    for i in 1 2; do
        as_nobody chmod 311 "$PL/B"
        [ "$RC" = 1 ] || fail "unlistable folder: exit code $RC; console: $OUT"
        grep -qF "$PL/p.equation(2) : error: folder $PL/B for feature B cannot be read (Permission denied)" <<<"$OUT" ||
            fail "unlistable folder: no error in: $OUT"
    done
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "all mistakes in layer files and folders are told, and the mended lines compose"
