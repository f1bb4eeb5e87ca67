#!/bin/sh
# Deleting a tree of 200,000 files in 20,220 directories with the Delete command beside
# rm -rf, in interleaved rounds (bench/rounds.py: the order alternates, medians with ranges,
# the ratio of their speeds taken within each round, the load; the goal is at least 0.9).
# Each contender deletes its own copy of the tree, made with cp -a and written out with sync
# before the clock, so that both start from the same state of the disk and the cache.
#   bench/delete-vs-rm.sh BUILD_DIR TMPDIR      (ROUNDS, default 5, sets the rounds)
# The template tree is made by bench/make-tree-walk.sh inside TMPDIR and kept.
set -eu
build=${1:?usage: delete-vs-rm.sh BUILD_DIR TMPDIR}
tmp=${2:?usage: delete-vs-rm.sh BUILD_DIR TMPDIR}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target delete_bench >/dev/null
bench=$build/bench/delete_bench

rounds=${ROUNDS:-5}
template=$("$here/make-tree-walk.sh" "$tmp")
work=$tmp/delete-vs-rm
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
# step.sh rm|ours: a fresh copy of the tree, synced and read into the cache, then the timed delete.
step=$work/step.sh
cat >"$step" <<STEP
#!/bin/sh
set -e
rm -rf "$work/tree"; cp -a "$template" "$work/tree"; sync; find "$work/tree" >/dev/null
start=\$(date +%s%N)
if [ "\$1" = rm ]; then rm -rf "$work/tree"; else "$bench" "$work" tree >/dev/null 2>&1; fi
end=\$(date +%s%N)
[ ! -e "$work/tree" ] || { echo "\$1 left $work/tree" >&2; exit 1; }
echo "figure ms \$(echo "\$start \$end" | awk '{ printf "%.1f", (\$2 - \$1) / 1e6 }')"
STEP
chmod +x "$step"
"$here/rounds.py" --rounds "$rounds" --title "== Delete of $(find "$template" | wc -l) entries beside rm -rf" \
  --ratio "speed x rm -rf=rm.ms/ours.ms" "rm=$step rm" "ours=$step ours"
