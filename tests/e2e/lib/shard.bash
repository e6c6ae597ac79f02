# Splitting a script's cases over tests that run side by side: a script whose
# header says "# ctest: shards=<n>" runs as n tests, the k-th with
# MOSA_SHARD=<k>/<n>. shard prints the items of its arguments that fall to
# this test: every n-th, from the k-th on; all of them without MOSA_SHARD.
shard() {
    local k=1 n=1 i=0 item
    [ -z "${MOSA_SHARD:-}" ] || { k=${MOSA_SHARD%/*}; n=${MOSA_SHARD#*/}; }
    for item in "$@"; do
        [ $((i % n + 1)) = "$k" ] && printf '%s\n' "$item"
        i=$((i + 1))
    done
}
