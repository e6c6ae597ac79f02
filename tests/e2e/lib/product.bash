# Building the programs of composed products.
#
# checked FLAGS...: prints the checker flags of a program that runs under the
# address and undefined-behaviour checkers. In the sanitizer build's tests
# (MOSA_TOOL_SANITIZED set) the tool is what runs under them, its products
# are the plain build's, and that build's tests already run them under the
# checkers: there the programs are built and run without them, which costs a
# fraction of the compile.
checked() {
    [ -n "${MOSA_TOOL_SANITIZED:-}" ] || printf '%s' "$*"
}

# objects DIR OUT FLAGS...: compiles every source below output folder OUT
# once into DIR with FLAGS and prints the objects, so that the programs built
# against one output share them instead of compiling every source again. The
# objects are made anew when a file of OUT is newer than they are. Returns 1
# and prints the compiler's first lines when a source does not compile.
objects() {
    local dir=$1 out=$2 src n=0
    shift 2
    if [ -e "$dir/made" ] && [ -z "$(find "$out" -newer "$dir/made" -print -quit)" ]; then
        cat "$dir/made"
        return 0
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    : >"$dir/list"
    for src in $(find "$out" -name '*.cpp' | sort); do
        n=$((n + 1))
        if ! g++ "$@" -c "$src" -o "$dir/$n.o" 2>"$dir/gxx"; then
            head -30 "$dir/gxx"
            rm -rf "$dir"
            return 1
        fi
        echo "$dir/$n.o" >>"$dir/list"
    done
    mv "$dir/list" "$dir/made"
    cat "$dir/made"
}
