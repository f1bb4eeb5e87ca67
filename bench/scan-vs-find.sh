#!/bin/sh
# The full rescan to the sorted, laid-out listing beside find -printf (one directory read and
# one stat per entry) and ls -l on the same directories, in one run: wall and CPU time of
# each (median of five runs of the tools, mean of three rescans), the ratios to find, and the
# memory per entry. The rescan reads on several threads where find and ls use one, so its
# CPU time (every thread's) is the fair measure of the work it does. A rescan reads the stored
# attributes only of entries changed since the last reading (platform/dos/storedmemo.h): the
# first scan, at start-up, reads them all.
#   bench/scan-vs-find.sh BUILD_DIR TMPDIR [COUNT...]     (counts default to 100000 1000000)
# The directories are made by bench/make-tree.sh inside TMPDIR and kept for the next run.
set -eu
build=${1:?usage: scan-vs-find.sh BUILD_DIR TMPDIR [COUNT...]}
tmp=${2:?usage: scan-vs-find.sh BUILD_DIR TMPDIR [COUNT...]}
shift 2
[ $# -gt 0 ] || set -- 100000 1000000
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target scan_bench >/dev/null
bench=$build/bench/scan_bench

csv_field() {  # csv_field FILE ROW_PREFIX COLUMN
  awk -F, -v row="$2" -v col="$3" 'NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); if ($i == col) c = i }; next }
    index($1, row) { print $c; exit }' "$1"
}

printf '%-8s %9s %9s %9s %9s %9s %9s %7s %7s %7s %8s %8s\n' entries find_ms find_cpu ls_ms ls_cpu \
  scan_ms scan_cpu "x find" "cpu x" "x ls" kept_B/e peak_B/e
for count in "$@"; do
  dir=$("$here/make-tree.sh" "$tmp" "$count")
  find "$dir" >/dev/null  # the same warm cache for every contender
  find_t=$("$here/timed.py" 5 find "$dir" -printf '%s %T@ %p\n')
  ls_t=$("$here/timed.py" 5 ls -l "$dir")
  out=$tmp/scan-$count.csv
  OSTREL_BENCH_DIR=$dir "$bench" --benchmark_format=csv --benchmark_filter=FullRescan >"$out" 2>/dev/null
  scan_ms=$(csv_field "$out" '"BM_FullRescan' real_time)
  scan_cpu=$(csv_field "$out" '"BM_FullRescan' cpu_ms)
  kept=$(csv_field "$out" '"BM_FullRescan' kept_bytes_per_entry)
  peak=$(csv_field "$out" '"BM_FullRescan' peak_bytes_per_entry)
  echo "$count $find_t $ls_t $scan_ms $scan_cpu $kept $peak" | awk '{
    printf "%-8s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f %7.2f %8.0f %8.0f\n",
      $1, $2, $3, $4, $5, $6, $7, $6 / $2, $7 / $3, $6 / $4, $8, $9 }'
done
