#!/bin/sh
# The tree walks beside coreutils, in one run: the tree view of the whole tree beside
# find -printf (one directory read and one stat per entry, with the size, time and path of
# each), and the sizes of the root's sub-directories beside du -s on each of them; with the
# ratios (the goal is at most 1.5 for each).
#   bench/walks-vs-find.sh BUILD_DIR TMPDIR
# The tree is made by bench/make-tree-walk.sh inside TMPDIR and kept for the next run.
set -eu
build=${1:?usage: walks-vs-find.sh BUILD_DIR TMPDIR}
tmp=${2:?usage: walks-vs-find.sh BUILD_DIR TMPDIR}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target tree_bench >/dev/null
bench=$build/bench/tree_bench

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
du_each() {  # du -s on every sub-directory of the root, as the sizes pass totals each
  for sub in "$1"/*/; do du -s "$sub"; done
}

dir=$("$here/make-tree-walk.sh" "$tmp")
find "$dir" >/dev/null  # the same warm cache for every contender
find_ms=$(best_ms find "$dir" -printf '%s %T@ %p\n')
du_ms=$(best_ms du_each "$dir")
out=$tmp/tree-walk.csv
"$bench" "$dir" --benchmark_format=csv >"$out" 2>/dev/null
tree_ms=$(csv_field "$out" '"BM_ReadTree' real_time)
sizes_ms=$(csv_field "$out" '"BM_TallyDirectorySizes' real_time)
entries=$(csv_field "$out" '"BM_ReadTree' entries)
printf '%-28s %10s %10s %8s\n' walk ours_ms tool_ms ratio
echo "$tree_ms $find_ms $sizes_ms $du_ms" | awk '{
  printf "%-28s %10.1f %10.1f %8.2f\n", "tree view / find -printf", $1, $2, $1 / $2
  printf "%-28s %10.1f %10.1f %8.2f\n", "sizes / du -s each", $3, $4, $3 / $4 }'
echo "tree view entries: $entries"
