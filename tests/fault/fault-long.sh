#!/bin/sh
# The long form of the fault tests: every kill case 100 times (OSTREL_FAULT_RUNS) instead of the
# 10 of the normal test run, with the figures (runs, faults, files compared, files lost) at the
# end. OSTREL_FAULT_SEED repeats the random instants of an earlier run.
#   tests/fault/fault-long.sh [BUILD_DIRECTORY] [RUNS]
set -eu
build=${1:-build}
runs=${2:-100}
if [ ! -x "$build/tests/test_fault" ]; then
    echo "no $build/tests/test_fault: build first (scripts/ostrel.sh test, or cmake --build $build)" >&2
    exit 2
fi
export QT_QPA_PLATFORM=offscreen OSTREL_NO_DEFAULT_PATH=1 OSTREL_FAULT_RUNS="$runs"
exec "$build/tests/test_fault"
