#!/bin/sh
# The directory scan beside find -printf (one directory read and one stat per entry) and
# ls -l on the same directories, in one run, with the ratios and the memory per entry.
#   bench/scan-vs-find.sh BUILD_DIR TMPDIR [COUNT...]     (counts default to 100000)
# The directories are made by bench/make-tree.sh inside TMPDIR and kept for the next run.
set -eu
build=${1:?usage: scan-vs-find.sh BUILD_DIR TMPDIR [COUNT...]}
tmp=${2:?usage: scan-vs-find.sh BUILD_DIR TMPDIR [COUNT...]}
shift 2
[ $# -gt 0 ] || set -- 100000
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target scan_bench >/dev/null
bench=$build/bench/scan_bench

now() { date +%s.%N; }
# Best of three runs of a command, in milliseconds.
best_ms() {
  best=
  for _ in 1 2 3; do
    start=$(now)
    "$@" >/dev/null
    end=$(now)
    best=$(echo "$start $end ${best:-}" | awk '{ t = ($2 - $1) * 1000; if ($3 != "" && $3 < t) t = $3; printf "%.1f", t }')
  done
  echo "$best"
}
csv_field() {  # csv_field FILE ROW_PREFIX COLUMN
  awk -F, -v row="$2" -v col="$3" 'NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); if ($i == col) c = i }; next }
    index($1, row) { print $c; exit }' "$1"
}

printf '%-9s %10s %10s %10s %10s %8s %8s %10s %10s\n' entries find_ms ls_ms scan_ms resort_ms "x find" "x ls" kept_B/e peak_B/e
for count in "$@"; do
  dir=$("$here/make-tree.sh" "$tmp" "$count")
  find "$dir" >/dev/null  # the same warm cache for every contender
  find_ms=$(best_ms find "$dir" -printf '%s %T@ %p\n')
  ls_ms=$(best_ms ls -l "$dir")
  out=$tmp/scan-$count.csv
  OSTREL_BENCH_DIR=$dir "$bench" --benchmark_format=csv >"$out" 2>/dev/null
  scan_ms=$(csv_field "$out" '"BM_FullRescan' real_time)
  resort_ms=$(csv_field "$out" '"BM_ResortOf' real_time)
  kept=$(csv_field "$out" '"BM_FullRescan' kept_bytes_per_entry)
  peak=$(csv_field "$out" '"BM_FullRescan' peak_bytes_per_entry)
  echo "$count $find_ms $ls_ms $scan_ms $resort_ms $kept $peak" | awk '{
    printf "%-9s %10.1f %10.1f %10.1f %10.1f %8.2f %8.2f %10.0f %10.0f\n", $1, $2, $3, $4, $5, $4 / $2, $4 / $3, $6, $7 }'
done
