#!/bin/sh
# Makes a tree for the tree-walk benchmark: 20 directories at the top, 10 below each and 100
# below each of those (20,220 directories), with 10 files in every directory of the last
# level (200,000 files) of a spread of names and sizes. Kept for the next run.
#   bench/make-tree-walk.sh TMPDIR     -> prints the directory made (TMPDIR/tree-walk)
set -eu
base=${1:?usage: make-tree-walk.sh TMPDIR}
dir=$base/tree-walk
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
awk 'BEGIN {
  for (a = 0; a < 20; a++) for (b = 0; b < 10; b++) for (c = 0; c < 100; c++)
    printf "Top%02d/Mid%d/Leaf%03d\n", a, b, c
}' >"$base/tree-walk.dirs"
xargs mkdir -p <"$base/tree-walk.dirs"
awk '{
  for (f = 0; f < 10; f++) printf "%s/file%d%s\n", $0, f, f % 3 == 0 ? ".c" : f % 3 == 1 ? ".TXT" : ""
}' "$base/tree-walk.dirs" | xargs touch
awk '{ printf "%s/file0.c %d\n", $0, (NR * 37) % 4000 }' "$base/tree-walk.dirs" |
  perl -ne 'chomp; my ($p, $n) = split / /; open(my $h, ">", $p) or die "$p: $!"; print $h "x" x $n; close $h'
rm -f "$base/tree-walk.dirs"
touch "$done_mark"
echo "$dir"
