#!/bin/sh
# Deleting a tree of 200,000 files in 20,220 directories with the Delete command beside
# rm -rf, and 10,000 marked files of one directory (4 KiB each) beside rm of the same files
# (rm -f DIRECTORY/*), each in interleaved rounds (bench/rounds.py: the order alternates, medians with ranges,
# the ratio of their speeds taken within each round, the load; the goal is at least 0.9).
# Each contender deletes its own copy of the tree, made with cp -a and written out with sync
# before the clock, so that both start from the same state of the disk and the cache.
#   bench/delete-vs-rm.sh BUILD_DIR TMPDIR      (ROUNDS, default 5, sets the rounds)
# The template tree is made by bench/make-tree-walk.sh inside TMPDIR and kept, as is the
# directory of 10,000 files (TMPDIR/delete-marked).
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

# 10,000 marked files: each contender deletes every file of its own fresh copy of the
# directory (the directory itself stays), written out with sync and read into the cache first.
marked=$tmp/delete-marked
if [ ! -f "$marked.complete" ]; then
  rm -rf "$marked"; mkdir -p "$marked"
  head -c 4096 /dev/urandom >"$marked.block"
  seq 1 10000 | awk -v d="$marked" '{ printf "%s/f%05d.dat\n", d, $1 }' |
    xargs -n 1000 sh -c 'tee "$@" <"$0" >/dev/null' "$marked.block"
  rm -f "$marked.block"
  touch "$marked.complete"
fi
mstep=$work/marked.sh
cat >"$mstep" <<STEP
#!/bin/sh
set -e
rm -rf "$work/files"; cp -a "$marked" "$work/files"; sync; find "$work/files" >/dev/null
start=\$(date +%s%N)
if [ "\$1" = rm ]; then rm -f "$work/files"/*; else "$bench" "$work/files" --all >/dev/null 2>&1; fi
end=\$(date +%s%N)
[ -d "$work/files" ] && [ -z "\$(ls -A "$work/files")" ] || { echo "\$1 left files in $work/files" >&2; exit 1; }
echo "figure ms \$(echo "\$start \$end" | awk '{ printf "%.1f", (\$2 - \$1) / 1e6 }')"
STEP
chmod +x "$mstep"
"$here/rounds.py" --rounds "$rounds" --title "== Delete of 10,000 marked files beside rm" \
  --ratio "speed x rm=rm.ms/ours.ms" "rm=$mstep rm" "ours=$mstep ours"
