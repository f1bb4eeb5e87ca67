#!/bin/sh
# The first scan and the full rescan to the sorted, laid-out listing beside find -printf (one
# directory read and one stat per entry) and ls -l on the same directories, in interleaved
# rounds (bench/rounds.py: the order alternates, medians with ranges, the load): wall and CPU
# time of each, the ratios to find, the re-sort and the layout alone, and the memory per entry.
# The scan reads on several threads where find and ls use one, so its CPU time (every
# thread's) is the fair measure of the work it does. Each round of ours is one process: its
# first scan is the one a start makes, then it rescans, re-sorts and lays out once. A rescan
# reads the stored attributes only of entries changed since the last reading
# (platform/dos/storedmemo.h); the first scan of a process reads them all.
#   bench/scan-vs-find.sh BUILD_DIR TMPDIR [COUNT...]     (counts default to 100000 1000000)
# ROUNDS (default 5) sets the rounds. The directories are made by bench/make-tree.sh inside
# TMPDIR and kept for the next run.
set -eu
build=${1:?usage: scan-vs-find.sh BUILD_DIR TMPDIR [COUNT...]}
tmp=${2:?usage: scan-vs-find.sh BUILD_DIR TMPDIR [COUNT...]}
shift 2
[ $# -gt 0 ] || set -- 100000 1000000
rounds=${ROUNDS:-5}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target scan_bench >/dev/null
bench=$build/bench/scan_bench

for count in "$@"; do
  dir=$("$here/make-tree.sh" "$tmp" "$count")
  find "$dir" >/dev/null  # the same warm cache for every contender
  "$here/rounds.py" --rounds "$rounds" --title "== $count entries" \
    --ratio "first scan / rescan=ours.first_ms/ours.rescan_ms" \
    --ratio "first scan / rescan, CPU=ours.first_cpu_ms/ours.rescan_cpu_ms" \
    --ratio "rescan / find, wall=ours.rescan_ms/find.wall_ms" \
    --ratio "rescan / find, CPU=ours.rescan_cpu_ms/find.cpu_ms" \
    --ratio "first scan / find, wall=ours.first_ms/find.wall_ms" \
    --ratio "rescan / ls -l, wall=ours.rescan_ms/ls.wall_ms" \
    "find=find '$dir' -printf '%s %T@ %p\n' >/dev/null" \
    "ls=ls -l '$dir' >/dev/null" \
    "ours=OSTREL_BENCH_DIR='$dir' '$bench' --once"
done
