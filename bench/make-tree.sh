#!/bin/sh
# Makes a directory of COUNT entries for the scan benchmark: files with a spread of names,
# extensions, sizes and times, and one directory in a hundred.
#   bench/make-tree.sh TMPDIR COUNT     -> prints the directory made (TMPDIR/entries-COUNT)
set -eu
base=${1:?usage: make-tree.sh TMPDIR COUNT}
count=${2:?usage: make-tree.sh TMPDIR COUNT}
dir=$base/entries-$count
done_mark=$dir.complete  # beside the directory, so that it adds no entry
if [ -f "$done_mark" ]; then
  echo "$dir"
  exit 0
fi
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
dirs=$((count / 100))
files=$((count - dirs))
# Names as a user's directory might hold them: mixed case, several extensions, no dot.
seq 1 "$files" | awk '{
  n = $1; ext[0] = ".c"; ext[1] = ".H"; ext[2] = ".txt"; ext[3] = ""; ext[4] = ".tar.gz"; ext[5] = ".Jpg"
  printf "%s%07d%s\n", (n % 2 ? "file" : "Report"), (n * 7919) % 10000000, ext[n % 6]
}' | xargs touch
# Sizes and times spread over the files, a few hundred at a time.
ls | awk 'NR % 7 == 0' | head -n 2000 | while read -r f; do
  printf '%*s' $(( ($(printf %s "$f" | cksum | cut -d" " -f1) % 5000) + 1 )) '' > "$f"
done
seq 1 "$dirs" | awk '{ printf "Dir%06d\n", $1 }' | xargs mkdir
touch -d '2001-02-03 04:05' $(ls | awk 'NR % 3 == 0' | head -n 1000)
touch "$done_mark"
echo "$dir"
