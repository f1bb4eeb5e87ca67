#!/bin/sh
# The tree walks beside coreutils, in one run: the tree view as the user meets it (Ctrl+X in
# the real window to the painted listing of every file below the root, bench/treeview_bench)
# and the walk alone (bench/tree_bench), beside find -printf (one directory read and one stat
# per entry, with the size, time and path of each); the sizes of the root's sub-directories
# beside du -s on each of them. Wall and CPU time of each: the walks read on several
# threads where find and du use one, so the CPU time (every thread's) is the measure of the
# work done. Tools: median of five runs; ours: mean of five (the view) or three.
#   bench/walks-vs-find.sh BUILD_DIR TMPDIR [SCALE]
# The tree is made by bench/make-tree-walk.sh inside TMPDIR and kept for the next run; SCALE 10
# makes it 2,000,000 files in 202,010 directories instead of 200,000 in 20,220.
set -eu
build=${1:?usage: walks-vs-find.sh BUILD_DIR TMPDIR}
tmp=${2:?usage: walks-vs-find.sh BUILD_DIR TMPDIR [SCALE]}
scale=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target tree_bench treeview_bench >/dev/null

csv_field() {  # csv_field FILE ROW_PREFIX COLUMN
  awk -F, -v row="$2" -v col="$3" 'NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); if ($i == col) c = i }; next }
    index($1, row) { print $c; exit }' "$1"
}

dir=$("$here/make-tree-walk.sh" "$tmp" "$scale")
find "$dir" >/dev/null  # the same warm cache for every contender
find_t=$("$here/timed.py" 5 find "$dir" -printf '%s %T@ %p\n')
du_t=$("$here/timed.py" 5 sh -c "for sub in '$dir'/*/; do du -s \"\$sub\"; done")
view=$tmp/tree-view.csv
"$build/bench/treeview_bench" "$dir" --benchmark_format=csv >"$view" 2>/dev/null
walk=$tmp/tree-walk.csv
"$build/bench/tree_bench" "$dir" --benchmark_format=csv >"$walk" 2>/dev/null
view_ms=$(csv_field "$view" '"BM_CtrlXToPaintedTreeView' real_time)
view_cpu=$(csv_field "$view" '"BM_CtrlXToPaintedTreeView' cpu_ms)
entries=$(csv_field "$view" '"BM_CtrlXToPaintedTreeView' entries)
tree_ms=$(csv_field "$walk" '"BM_ReadTree' real_time)
sizes_ms=$(csv_field "$walk" '"BM_TallyDirectorySizes' real_time)
printf '%-34s %9s %9s %9s %9s %7s %7s\n' action ours_ms ours_cpu tool_ms tool_cpu ratio "cpu x"
echo "$view_ms $view_cpu $find_t $tree_ms $sizes_ms $du_t" | awk '{
  printf "%-34s %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f\n", "tree view (Ctrl+X to painted)/find", $1, $2, $3, $4, $1 / $3, $2 / $4
  printf "%-34s %9.1f %9s %9.1f %9.1f %7.2f %7s\n", "tree walk alone / find -printf", $5, "-", $3, $4, $5 / $3, "-"
  printf "%-34s %9.1f %9s %9.1f %9.1f %7.2f %7s\n", "sizes / du -s each", $6, "-", $7, $8, $6 / $7, "-" }'
echo "tree view entries: $entries"
