#!/bin/sh
# The tree walks beside coreutils, in one run: the tree view as the user meets it (Ctrl+X in
# the real window to the painted listing of every file below the root, bench/treeview_bench)
# and the walk alone (bench/tree_bench), beside find -printf (one directory read and one stat
# per entry, with the size, time and path of each); the sizes of the root's sub-directories
# beside du -s on each of them. Wall and CPU time of each: the walks read on several
# threads where find and du use one, so the CPU time (every thread's) is the measure of the
# work done. Interleaved rounds (bench/rounds.py: the order alternates, medians with ranges,
# ratios within each round, the load); a round of ours is one process of each benchmark, its
# mean of five (the view) or three (the walks). ROUNDS (default 5) sets the rounds.
#   bench/walks-vs-find.sh BUILD_DIR TMPDIR [SCALE]
# The tree is made by bench/make-tree-walk.sh inside TMPDIR and kept for the next run; SCALE 10
# makes it 2,000,000 files in 202,010 directories instead of 200,000 in 20,220.
set -eu
build=${1:?usage: walks-vs-find.sh BUILD_DIR TMPDIR}
tmp=${2:?usage: walks-vs-find.sh BUILD_DIR TMPDIR [SCALE]}
scale=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target tree_bench treeview_bench >/dev/null

dir=$("$here/make-tree-walk.sh" "$tmp" "$scale")
find "$dir" >/dev/null  # the same warm cache for every contender
rounds=${ROUNDS:-5}
"$here/rounds.py" --rounds "$rounds" --title "== tree walks on $(basename "$dir")" \
  --ratio "tree view (Ctrl+X to painted) / find=view.view_ms/find.wall_ms" \
  --ratio "  its CPU (all threads) / find's=view.view_cpu_ms/find.cpu_ms" \
  --ratio "tree walk alone / find -printf=walk.tree_ms/find.wall_ms" \
  --ratio "sizes / du -s each=walk.sizes_ms/du.wall_ms" \
  "find=find '$dir' -printf '%s %T@ %p\n' >/dev/null" \
  "du=for sub in '$dir'/*/; do du -s \"\$sub\"; done >/dev/null" \
  "view='$build/bench/treeview_bench' '$dir' --benchmark_format=csv 2>/dev/null | '$here/csvfigures.py' view_ms=BM_CtrlXToPaintedTreeView:real_time view_cpu_ms=BM_CtrlXToPaintedTreeView:cpu_ms entries=BM_CtrlXToPaintedTreeView:entries" \
  "walk='$build/bench/tree_bench' '$dir' --benchmark_format=csv 2>/dev/null | '$here/csvfigures.py' tree_ms=BM_ReadTree:real_time sizes_ms=BM_TallyDirectorySizes:real_time"
