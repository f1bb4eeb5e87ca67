#!/usr/bin/env bash
# Runs every test program of a build whole, once, in a shuffled order: what one test leaves
# behind must not change the next (CTest runs one test a process and cannot see it).
#   scripts/shuffled-tests.sh BUILD [SEED]     (SEED: gtest's random seed, 1..99999)
# The seed is printed; the same seed repeats the order. Exits non-zero when a program fails.
set -uo pipefail

build=$(cd "${1:?usage: $0 BUILD [SEED]}" && pwd)
seed=${2:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}
export QT_QPA_PLATFORM=offscreen OSTREL_NO_DEFAULT_PATH=1
logs=$(mktemp -d)
echo "Shuffled whole runs of the test programs, seed $seed (logs in $logs)"
status=0
# From the directory CTest runs them in: some find their data relative to it.
cd "$build/tests"
for program in "$build"/tests/test_*; do
    [ -x "$program" ] && [ -f "$program" ] || continue
    name=$(basename "$program")
    if "$program" --gtest_shuffle --gtest_random_seed="$seed" >"$logs/$name.log" 2>&1; then
        echo "  $name: passed"
    else
        status=1
        echo "  $name: FAILED (seed $seed):"
        grep -E '^\[  FAILED  \] .*\(' "$logs/$name.log" | sed 's/^/    /'
        tail -n 3 "$logs/$name.log" | sed 's/^/    | /'
    fi
done
exit $status
