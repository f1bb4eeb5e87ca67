#!/bin/bash
# The actions a user waits for, each beside its anchor, in one run, as one table with the
# ratios and the goals. Every figure comes from interleaved rounds (bench/rounds.py: the order
# alternates, the median of the rounds with their range, a ratio taken within each round, the
# load before and after): a pointer move with button 1 held and a one-row scroll at 10^3, 10^5
# and 10^6 entries (one 16 ms frame); the tree view, Ctrl+X to the painted listing of 2*10^5
# files in 2*10^4 directories and of 2*10^6 files in 2*10^5 directories (find -printf); the
# first scan and the full rescan to the sorted, laid-out listing at 10^5 and 10^6 entries, wall
# and CPU time (find -printf), the re-sort and the layout alone, the memory kept per entry;
# the start to the first painted listing of 100 and of 10^5 entries, with and without a
# session bus (nnn and mc in tmux, when installed); with JOBS=1 also the copy, move and delete
# engines beside cp, mv and rm (bench/copy-vs-cp.sh, bench/delete-vs-rm.sh: long, and about
# 30 GB written). Our walks and scans read on several threads where the anchors use one; the
# CPU columns count every thread. The trees are made inside TMPDIR by bench/make-tree.sh and
# make-tree-walk.sh and kept for the next run (about 2 GB of directory entries at 10^6).
#   bench/user-actions.sh BUILD_DIR TMPDIR [RUNS]     (RUNS rounds of each, default 5)
set -eu
build=${1:?usage: user-actions.sh BUILD_DIR TMPDIR [RUNS]}
tmp=${2:?usage: user-actions.sh BUILD_DIR TMPDIR [RUNS]}
export ROUNDS=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d /tmp/ostrel-user-actions-XXXXXX)
trap 'rm -rf "$out"' EXIT

echo "== pointer and scroll (bench/paint-sizes.sh)"
"$here/paint-sizes.sh" "$build" 1000 100000 1000000 | tee "$out/paint"
echo "== tree view (bench/walks-vs-find.sh)"
"$here/walks-vs-find.sh" "$build" "$tmp" | tee "$out/walks"
echo "== tree view at 2*10^6 files (bench/walks-vs-find.sh, scale 10)"
"$here/walks-vs-find.sh" "$build" "$tmp" 10 | tee "$out/walks2m"
echo "== first scan and full rescan (bench/scan-vs-find.sh)"
"$here/scan-vs-find.sh" "$build" "$tmp" 100000 | tee "$out/scan5"
"$here/scan-vs-find.sh" "$build" "$tmp" 1000000 | tee "$out/scan6"
echo "== start-up, 100 entries (bench/startup-time.sh)"
"$here/startup-time.sh" "$build" "$ROUNDS" | tee "$out/start100"
echo "== start-up, 10^5 entries"
"$here/startup-time.sh" "$build" "$ROUNDS" "$("$here/make-tree.sh" "$tmp" 100000)" | tee "$out/start100k"
if [ "${JOBS:-0}" = 1 ]; then
  echo "== copy and move (bench/copy-vs-cp.sh)"
  "$here/copy-vs-cp.sh" "$build" "$tmp" | tee "$out/copy"
  echo "== delete (bench/delete-vs-rm.sh)"
  "$here/delete-vs-rm.sh" "$build" "$tmp" | tee "$out/delete"
fi

med() { awk -v n="$2" -v f="$3" '$1 == n && $2 == f { print $4; exit }' "$1"; }  # med FILE NAME FIGURE
xr() { awk -v n="$2" -v f="$3" '$1 == n && $2 == f && NF > 9 { print $(NF - 1), $NF; exit }' "$1"; }  # its ratio to the anchor
ratio() { grep -F -- "$2" "$1" | grep ' ratio ' | head -n1 | sed 's/.* ratio *//'; }  # ratio FILE LABEL
line() { printf '%-56s %11s %11s  %-20s %s\n' "$@"; }

echo
echo "== the table: medians of $ROUNDS interleaved rounds; ratio = ours / anchor, its range over the rounds"
echo "   (a shared machine: other helpers' builds and tests ran beside; loads as printed above)"
line action ours anchor "ratio (range)" goal
for n in 1000000; do
  for f in pointer_move_and_paint_ms one_row_scroll_ms; do
    ours=$(med "$out/paint" "n$n" "$f")
    line "$f at 10^6 beside one 16 ms frame" "$ours" 16 "$(echo "$ours" | awk '{ printf "%.3f", $1 / 16 }')" "under 2 ms"
    line "  the same at 10^6 beside 10^3" "$ours" "$(med "$out/paint" n1000 "$f")" "$(xr "$out/paint" "n$n" "$f")" "about 1"
  done
done
for size in walks walks2m; do
  label=$([ $size = walks ] && echo "2*10^5" || echo "2*10^6")
  line "tree view ($label), Ctrl+X to painted, wall" "$(med "$out/$size" view view_ms)" "$(med "$out/$size" find wall_ms)" \
    "$(ratio "$out/$size" "tree view (Ctrl+X")" "at most 1.0"
  line "  its CPU (all threads)" "$(med "$out/$size" view view_cpu_ms)" "$(med "$out/$size" find cpu_ms)" \
    "$(ratio "$out/$size" "its CPU")" "-"
done
for n in 5 6; do
  f=$out/scan$n
  line "full rescan to sorted, laid out (10^$n), wall" "$(med "$f" ours rescan_ms)" "$(med "$f" find wall_ms)" \
    "$(ratio "$f" "rescan / find, wall")" "at most 0.8"
  line "  its CPU (all threads)" "$(med "$f" ours rescan_cpu_ms)" "$(med "$f" find cpu_ms)" "$(ratio "$f" "rescan / find, CPU")" "at most 1.2"
  line "first scan (10^$n) beside the rescan, wall" "$(med "$f" ours first_ms)" "$(med "$f" ours rescan_ms)" \
    "$(ratio "$f" "first scan / rescan ")" "at most 1.5"
  line "  its CPU (all threads)" "$(med "$f" ours first_cpu_ms)" "$(med "$f" ours rescan_cpu_ms)" \
    "$(ratio "$f" "first scan / rescan, CPU")" "-"
  line "memory kept per entry (10^$n), B" "$(med "$f" ours kept_bytes_per_entry)" "-" "-" "at most 120 at 10^6"
done
for step in rescan resort layout; do
  a=$(med "$out/scan5" ours ${step}_ms); b=$(med "$out/scan6" ours ${step}_ms)
  line "$step, 10^6 beside 10^5 (10 x the entries)" "$b" "$a" "$(echo "$a $b" | awk '{ printf "%.1f", $2 / $1 }')" "at most 13"
done
for file in start100 start100k; do
  label=$([ $file = start100 ] && echo 100 || echo "10^5")
  for anchor in nnn mc; do
    theirs=$(med "$out/$file" "$anchor" start_ms)
    [ -n "$theirs" ] || continue
    line "start to painted listing ($label) beside $anchor" "$(med "$out/$file" ostrel32 start_ms)" "$theirs" \
      "$(ratio "$out/$file" "ours / $anchor")" "under 50 ms; 2 x mc; 1.0 x nnn at 10^5"
    line "  the same in a session bus" "$(med "$out/$file" ostrel32_bus start_ms)" "$theirs" \
      "$(ratio "$out/$file" "ours, session bus / $anchor")" ""
  done
done
if [ "${JOBS:-0}" = 1 ]; then
  for name in large few small tree; do
    line "copy $name, speed x cp -r + sync (x cp -r)" "$(awk -v t="== copy $name" 'index($0, t) == 1 { on = 1 } on && $1 == "ours" { print $4; exit }' "$out/copy")" "" \
      "$(awk -v t="== copy $name" 'index($0, t) == 1 { on = 1 } on && /cp -r \+ sync/ && / ratio / { sub(/.* ratio */, ""); print; exit }' "$out/copy")" \
      "large 1.2; 1,000 files 0.8 x cp"
  done
  line "move 50,000 files onto a tmpfs, speed x mv" "" "" "$(ratio "$out/copy" "speed x mv")" "1.0"
  line "Delete of a tree, speed x rm -rf" "$(med "$out/delete" ours ms)" "$(med "$out/delete" rm ms)" "$(ratio "$out/delete" "speed x rm")" "speed at least 0.9"
  sed -n '/10,000 marked files/,$p' "$out/delete" >"$out/delete-marked"
  line "Delete of 10,000 marked files, speed x rm" "$(med "$out/delete-marked" ours ms)" "$(med "$out/delete-marked" rm ms)" \
    "$(ratio "$out/delete-marked" "speed x rm")" "speed at least 0.9"
fi
