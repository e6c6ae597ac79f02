#!/bin/bash
# Member heads with macro words (before the head, between the specifiers,
# before the name, after the parameters and their qualifiers) on methods,
# static and virtual methods, member templates, constructors, constructor
# templates with a requires-clause, destructors and operators, refined in
# one or two layers through every spelling of a super call: the fixed round
# of scripts/headgen.py, where every entry of its tables appears at least
# once. Each product must compile and print each layer's line in order; a
# refined operator must be an error at a module's line.
# Usage: member_heads.sh <mosa++>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
exec python3 "$(dirname "$0")/../../scripts/headgen.py" "$1" --fixed --jobs 2 --per-line 50
