#!/bin/bash
# Methods declared, defined in the class and defined after the class in
# different layers (scripts/afterclass.py): a definition after the class of
# a method that its class does not declare gives its body to a version
# declared without one in another layer, whichever layer declares, defines
# or refines it (plain, const, &-qualified, static, member template, class
# template, constructor, destructor, defaulted constructor, pure virtual;
# inline or in <Class>.cpp; in a namespace, opened before or not, or not). The composed program
# prints what the layers mean; a layout that leaves a version without a body
# or gives one two is an error at a module of its class.
# Usage: after_class.sh <mosa++>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
GEN="$(dirname "$0")/../../scripts/afterclass.py"
status=0
python3 "$GEN" "$1" --seed 1 --count 40 --refused 4 || status=1
python3 "$GEN" "$1" --seed 2 --count 20 --refused 3 --layers 4 || status=1
exit $status
