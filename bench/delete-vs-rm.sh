#!/bin/sh
# Deleting a tree of 200,000 files in 20,220 directories with the Delete command beside
# rm -rf, in one run, with the ratio of their speeds (the goal is at least 0.9). Each
# contender deletes its own copy of the tree, made with cp -a and written out with sync
# first, so that both start from the same state of the disk and the cache. Two rounds, the
# second in the other order (a delete leaves the journal busy for the next one); the best
# time of each contender counts.
#   bench/delete-vs-rm.sh BUILD_DIR TMPDIR
# The template tree is made by bench/make-tree-walk.sh inside TMPDIR and kept.
set -eu
build=${1:?usage: delete-vs-rm.sh BUILD_DIR TMPDIR}
tmp=${2:?usage: delete-vs-rm.sh BUILD_DIR TMPDIR}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target delete_bench >/dev/null
bench=$build/bench/delete_bench

now() { date +%s.%N; }
template=$("$here/make-tree-walk.sh" "$tmp")
work=$tmp/delete-vs-rm

prepare() {
  rm -rf "$work"
  mkdir -p "$work"
  cp -a "$template" "$work/ForRm"
  cp -a "$template" "$work/ForUs"
  sync
  find "$work" >/dev/null  # the same warm cache for both
}
time_rm() {
  start=$(now)
  rm -rf "$work/ForRm"
  end=$(now)
  echo "$start $end" | awk '{ printf "%.1f", ($2 - $1) * 1000 }'
}
time_ours() {
  "$bench" "$work" ForUs 2>/dev/null
  [ ! -e "$work/ForUs" ] || { echo "the Delete command left $work/ForUs" >&2; exit 1; }
}
best() { echo "$1 $2" | awk '{ print ($1 < $2) ? $1 : $2 }'; }

prepare
rm1=$(time_rm)
ours1=$(time_ours)
prepare
ours2=$(time_ours)
rm2=$(time_rm)
rm_ms=$(best "$rm1" "$rm2")
ours_ms=$(best "$ours1" "$ours2")
entries=$(find "$template" | wc -l)
printf '%-24s %10s %10s %8s\n' delete ours_ms rm_ms speed
echo "$ours_ms $rm_ms" | awk '{ printf "%-24s %10.1f %10.1f %8.2f\n", "Delete / rm -rf", $1, $2, $2 / $1 }'
echo "rounds: rm -rf $rm1 then ours $ours1; ours $ours2 then rm -rf $rm2 (ms)"
echo "entries: $entries"
rm -rf "$work"
