#!/bin/sh
# The actions a user waits for, each beside its anchor, in one run, with the ratios and the
# goals: a pointer move with button 1 held and a one-row scroll at 10^3, 10^5 and 10^6
# entries (one 16 ms frame); the tree view, Ctrl+X to the painted listing of 2*10^5 files in
# 2*10^4 directories and of 2*10^6 files in 2*10^5 directories (find -printf); the full rescan to the sorted, laid-out listing at 10^5
# and 10^6 entries, wall and CPU time (find -printf); the start to the first painted listing
# of 100 and of 10^5 entries (nnn and mc in tmux, when installed). Our walks and the rescan
# read on several threads where the anchors use one; the CPU columns count every thread. The trees are made inside TMPDIR by bench/make-tree.sh and make-tree-walk.sh and
# kept for the next run (about 2 GB of directory entries at 10^6).
#   bench/user-actions.sh BUILD_DIR TMPDIR [RUNS]     (RUNS of each start-up, default 7)
set -eu
build=${1:?usage: user-actions.sh BUILD_DIR TMPDIR [RUNS]}
tmp=${2:?usage: user-actions.sh BUILD_DIR TMPDIR [RUNS]}
runs=${3:-7}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d /tmp/ostrel-user-actions-XXXXXX)
trap 'rm -rf "$out"' EXIT

echo "== pointer and scroll (bench/paint-sizes.sh)"
"$here/paint-sizes.sh" "$build" 1000 100000 1000000 | tee "$out/paint"
echo "== tree view (bench/walks-vs-find.sh)"
"$here/walks-vs-find.sh" "$build" "$tmp" | tee "$out/walks"
echo "== tree view at 2*10^6 files (bench/walks-vs-find.sh, scale 10)"
"$here/walks-vs-find.sh" "$build" "$tmp" 10 | tee "$out/walks2m"
echo "== full rescan (bench/scan-vs-find.sh)"
"$here/scan-vs-find.sh" "$build" "$tmp" 100000 1000000 | tee "$out/scan"
echo "== start-up, 100 entries (bench/startup-time.sh)"
"$here/startup-time.sh" "$build" "$runs" | tee "$out/start100"
echo "== start-up, 10^5 entries"
"$here/startup-time.sh" "$build" "$runs" "$("$here/make-tree.sh" "$tmp" 100000)" | tee "$out/start100k"

row() { awk -v k="$2" '$1 == k' "$1"; }  # row FILE FIRST_FIELD
median_of() { row "$1" "$2" | awk '{ print $3 }'; }
echo
echo "== the table (medians; ratios are ours / anchor)"
printf '%-52s %12s %12s %8s  %s\n' action ours anchor ratio goal
for name in BM_PointerMoveButton1HeldAndPaint BM_OneRowScroll; do
  row "$out/paint" "$name" | awk -v n="$name" '{
    label = n == "BM_OneRowScroll" ? "one-row scroll and its paint, ms" : "pointer move, button 1 held, and its paint, ms"
    printf "%-52s %12.3f %12.3f %8.3f  %s\n", label " (10^6)", $4, 16, $4 / 16, "under 2 ms"
    printf "%-52s %12.3f %12.3f %8.2f  %s\n", "  the same at 10^6 beside 10^3", $4, $2, $4 / $2, "about 1" }'
done
for size in walks walks2m; do
  grep '^tree view (Ctrl+X' "$out/$size" | awk -v s="$size" '{ n = NF
    label = s == "walks" ? "2*10^5" : "2*10^6"
    printf "%-52s %12.1f %12.1f %8.2f  %s\n", "tree view (" label "), Ctrl+X to painted, ms (wall)", $(n - 5), $(n - 3), $(n - 1), "at most 1.0"
    printf "%-52s %12.1f %12.1f %8.2f  %s\n", "  its CPU, ms (all threads)", $(n - 4), $(n - 2), $n, "-" }'
done
for count in 100000 1000000; do
  row "$out/scan" "$count" | awk -v c="$count" '{
    label = c == 100000 ? "10^5" : "10^6"
    printf "%-52s %12.1f %12.1f %8.2f  %s\n", "full rescan to sorted, laid out (" label "), ms wall", $6, $2, $6 / $2, "at most 0.8"
    printf "%-52s %12.1f %12.1f %8.2f  %s\n", "  its CPU, ms (all threads)", $7, $3, $7 / $3, "at most 1.2" }'
done
ours=$(median_of "$out/start100" ostrel32)
for anchor in nnn mc; do
  theirs=$(median_of "$out/start100" "$anchor")
  [ -n "$theirs" ] || continue
  echo "$ours $theirs $anchor" | awk '{
    printf "%-52s %12.1f %12.1f %8.2f  %s\n", "start to first painted listing (100) beside " $3 ", ms", $1, $2, $1 / $2, "under 50 ms" }'
done
ours=$(median_of "$out/start100k" ostrel32)
theirs=$(median_of "$out/start100k" nnn)
[ -z "$theirs" ] || echo "$ours $theirs" | awk '{
  printf "%-52s %12.1f %12.1f %8.2f  %s\n", "start to first painted listing (10^5) beside nnn, ms", $1, $2, $1 / $2, "at most 1.0" }'
