# Refuses to start a script whose arguments are missing or wrong: the
# script's own "# Usage:" line names them (<mosa++>: the built tool,
# <fixtures-dir>: a folder), so a run by hand without them stops with that
# line (exit 2) instead of copying or running whatever an empty argument
# names. Source it first with the script's arguments: source .../args.bash "$@"

usage_guard() {
    local script=$0 line word i=0 bad=""
    line=$(grep -m1 -o 'Usage: .*' "$script")
    [ -n "$line" ] || { echo "$(basename "$script"): no usage line" >&2; exit 2; }
    local args=("$@")
    for word in $line; do
        case $word in
        \<*\>) ;;
        *) continue ;;
        esac
        local value=${args[$i]:-}
        i=$((i + 1))
        if [ -z "$value" ]; then
            bad="missing $word"
        elif [ "$word" = "<mosa++>" ] && { [ ! -f "$value" ] || [ ! -x "$value" ]; }; then
            bad="$word '$value' is no executable file"
        elif [ "$word" = "<fixtures-dir>" ] && [ ! -d "$value" ]; then
            bad="$word '$value' is no folder"
        fi
        [ -n "$bad" ] && break
    done
    if [ -n "$bad" ]; then
        echo "$(basename "$script"): $bad" >&2
        echo "${line#Usage: }" | sed 's/^/usage: /' >&2
        exit 2
    fi
}
usage_guard "$@"
unset -f usage_guard
