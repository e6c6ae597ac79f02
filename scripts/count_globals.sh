#!/bin/bash
# Lists the writable objects of the tool's own code that live in the
# program's data and bss sections (process-wide state), and apart from them
# the tables that are built once and then only read, and the thread-local
# objects. A tool for maintainers: every object listed here outlives a run.
#
# Usage: scripts/count_globals.sh [build folder]   (default: build-test)
set -euo pipefail
export LC_ALL=C
build=${1:-build-test}
tool=$build/mosa++
[ -x "$tool" ] || { echo "usage: $0 [build folder holding mosa++]" >&2; exit 2; }

# Objects built once, on first use or while the program loads, and then
# only read: automata, keyword tables, empty texts and values that stand for
# none, the thread count and the stateless message targets.
tables='built_once<|keyword_types\(|::empty_text$|Str::m_EmptyStr$|StrHashTable::s_empty$|::hash_lead$'
tables+='|GetBindingUnitName\(\) const::base$|MovedParams\(\)::none$|Location::filename\(\) const::none$'
tables+='|GetThreadCount\(\)::count$|Console\(\)::console$|message_output\(\)::direct$|ScannerMessages::Install\(\)::instance$'

own=$(mktemp)
trap 'rm -f "$own"' EXIT
# The symbols defined by the tool's own objects (its libraries and main).
for lib in "$build"/libmosa_*.a "$build"/CMakeFiles/mosa++.dir/src/main.cpp.o; do
    [ -e "$lib" ] && nm --defined-only "$lib" 2>/dev/null
done | awk 'NF == 3 && $2 ~ /^[bBdD]$/ { print $3 }' | sort -u >"$own"

# Section and demangled name of each object of the program that is one of them;
# guard variables only say whether a local static was made.
objdump -t "$tool" | awk 'NF >= 4 && $(NF-2) ~ /^\.t?(data|bss)$/ { print $(NF-2), $(NF-1), $NF }' |
    sort -k3 | join -1 3 -2 1 -o 1.1,1.2,1.3 - "$own" |
    grep -v -e ' _ZGV' -e ' __tls_guard$' | while read -r section size name; do
        printf '%s\t%d\t%s\n' "$section" "$((16#$size))" "$(echo "$name" | c++filt)"
    done | sort >"$own.list"

writable=$(grep -E '^\.(data|bss)' "$own.list" | grep -Ev "$tables" || true)
echo "Process-wide writable objects of the tool (section, bytes, name):"
[ -n "$writable" ] && echo "$writable"
echo "count: $(printf '%s' "$writable" | grep -c . || true)"
echo
echo "Tables built once and then only read:"
grep -E '^\.(data|bss)' "$own.list" | grep -E "$tables" || true
echo
# The block pool's lists (pool) are per thread and shared by the runs of the
# process on purpose: a chunk holds blocks of several runs (BlockPool.cpp).
echo "Thread-local objects (one of each for every thread):"
grep -E '^\.t(data|bss)' "$own.list" || true
rm -f "$own.list"
