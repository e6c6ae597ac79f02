#!/bin/bash
# The splitting check (scripts/splitcheck.py) from fixed seeds: real classes
# of tests/fixtures/split/ moved into layers, with constructors split into
# refining ones and wrapper layers calling super, compose to a product that
# prints and returns what the unsplit class does under the address and
# undefined-behaviour checkers, or stop at an error at a file and line of the
# case. scripts/splitcheck.sh runs many more cases, over every fixture.
# Usage: split_gen.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
GEN="$(dirname "$0")/../../scripts/splitcheck.py"
# The fixtures whose forms compose today; the others hold forms still to
# mend and run in the long round, and so do the other spellings of a super
# call than `super::f(..)`.
status=0
python3 "$GEN" "$1" --fixtures memory_buffer,logger,basic_value,Status,sink,json_ref,DenseStorage,GenericStringBuffer,JSONOutputArchive,sbuffer,intrusive_ptr,year_month_day,RE2,Slider,OptionalStorage,TestListener,PersonMessage --seed 1 --count 12 --jobs 2 --plain-super || status=1
# One case each of an OpenCV, a oneTBB and a glm class (the long round runs
# the other new fixtures too).
python3 "$GEN" "$1" --fixtures KalmanLite,concurrent_queue,vec3 --seed 1 --count 3 --jobs 2 --plain-super || status=1
exit $status
