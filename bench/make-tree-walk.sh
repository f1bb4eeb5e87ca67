#!/bin/sh
# Makes a tree for the tree-walk benchmark: 20 directories at the top, 10 below each and 100
# below each of those (20,220 directories), with 10 files in every directory of the last
# level (200,000 files) of a spread of names and sizes. SCALE (default 1) multiplies the
# directories at the top: 10 makes 2,000,000 files in 202,010 directories. Kept for the next run.
#   bench/make-tree-walk.sh TMPDIR [SCALE]    -> prints the directory made (TMPDIR/tree-walk[-xSCALE])
set -eu
base=${1:?usage: make-tree-walk.sh TMPDIR [SCALE]}
scale=${2:-1}
case $scale in ''|*[!0-9]*|0) echo "make-tree-walk.sh: SCALE must be a positive whole number" >&2; exit 2 ;; esac
dir=$base/tree-walk
[ "$scale" = 1 ] || dir=$base/tree-walk-x$scale
done_mark=$dir.complete  # beside the tree, so that it adds no entry
if [ -f "$done_mark" ]; then
  echo "$dir"
  exit 0
fi
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
# Every leaf path, then the ten files of each; one file in ten gets some contents, from 0 to
# a few kilobytes, the rest stay empty.
awk -v tops=$((20 * scale)) 'BEGIN {
  for (a = 0; a < tops; a++) for (b = 0; b < 10; b++) for (c = 0; c < 100; c++)
    printf "Top%02d/Mid%d/Leaf%03d\n", a, b, c
}' >"$dir.dirs"
xargs mkdir -p <"$dir.dirs"
awk '{
  for (f = 0; f < 10; f++) printf "%s/file%d%s\n", $0, f, f % 3 == 0 ? ".c" : f % 3 == 1 ? ".TXT" : ""
}' "$dir.dirs" | xargs touch
awk '{ printf "%s/file0.c %d\n", $0, (NR * 37) % 4000 }' "$dir.dirs" |
  perl -ne 'chomp; my ($p, $n) = split / /; open(my $h, ">", $p) or die "$p: $!"; print $h "x" x $n; close $h'
rm -f "$dir.dirs"
touch "$done_mark"
echo "$dir"
