#!/bin/sh
# The copy/move engine beside coreutils, in one run: four files of 512 MiB, 50,000 files of
# 4 KiB in one directory, and a tree of 200,000 files in 20,000 directories, each copied by
# build/bench/transfer_bench (the real worker and progress dialog, write verification on, so
# every copy is on disk when the job ends) beside cp -r, and beside cp -r followed by a sync
# of the target (what the durability costs cp); the small files also moved across two file
# systems (a tmpfs mounted as root) beside mv. Prints seconds, throughput and the ratios
# (goal: at least 1.0 times cp -r on the large files, 0.8 times on the small files and the tree).
# The engine copies files on up to four threads beside its worker; cp and mv use one.
#   bench/copy-vs-cp.sh BUILD_DIR TMPDIR
# The sources are made inside TMPDIR/copy-bench and kept for the next run; the copies go.
set -eu
build=${1:?usage: copy-vs-cp.sh BUILD_DIR TMPDIR}
tmp=${2:?usage: copy-vs-cp.sh BUILD_DIR TMPDIR}
cmake --build "$build" --target transfer_bench >/dev/null
bench=$build/bench/transfer_bench
base=$tmp/copy-bench
mkdir -p "$base/src" "$base/out"

# ---- the sources
if [ ! -f "$base/src/large.complete" ]; then
  rm -rf "$base/src/large"; mkdir -p "$base/src/large"
  for i in 1 2 3 4; do head -c 536870912 /dev/urandom >"$base/src/large/part$i.bin"; done
  touch "$base/src/large.complete"
fi
if [ ! -f "$base/src/small.complete" ]; then
  rm -rf "$base/src/small"; mkdir -p "$base/src/small"
  head -c 4096 /dev/urandom >"$base/block"
  seq 1 50000 | awk -v d="$base/src/small" '{ printf "%s/f%05d.dat\n", d, $1 }' |
    xargs -n 1000 sh -c 'tee "$@" <"$0" >/dev/null' "$base/block"
  touch "$base/src/small.complete"
fi
if [ ! -f "$base/src/tree.complete" ]; then
  rm -rf "$base/src/tree"; mkdir -p "$base/src/tree"
  head -c 1024 /dev/urandom >"$base/leaf"
  for a in $(seq 1 200); do
    for b in $(seq 1 100); do mkdir -p "$base/src/tree/d$a/e$b"; done
  done
  # One tee per directory writes its ten files.
  find "$base/src/tree" -mindepth 2 -type d | while read -r d; do
    tee "$d/f01.txt" "$d/f02.txt" "$d/f03.txt" "$d/f04.txt" "$d/f05.txt" "$d/f06.txt" "$d/f07.txt" \
        "$d/f08.txt" "$d/f09.txt" "$d/f10.txt" <"$base/leaf" >/dev/null
  done
  touch "$base/src/tree.complete"
fi
cat "$base/src/large"/* >/dev/null  # the same warm cache for every contender
find "$base/src" -type f -exec cat {} + >/dev/null

now() { date +%s.%N; }
clean() { rm -rf "$base/out"; mkdir -p "$base/out"; sync; }
seconds() {  # seconds COMMAND...: wall time of the command
  start=$(now); "$@" >/dev/null 2>&1; end=$(now)
  echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }'
}
cp_sync() { cp -r "$1" "$2" && sync -f "$2"; }

report() {  # report NAME UNITS UNIT
  name=$1; units=$2; unit=$3
  clean; t_cp=$(seconds cp -r "$base/src/$name" "$base/out/")
  clean; t_cps=$(seconds cp_sync "$base/src/$name" "$base/out/")
  clean; t_ours=$(seconds "$bench" copy "$base/src/$name" "$base/out")
  [ -e "$base/out/$name" ] || { echo "FAIL: the engine made no $base/out/$name"; exit 1; }
  echo "$name $units $unit $t_cp $t_cps $t_ours" | awk '{
    printf "%-6s cp -r %7.3f s (%9.1f %s/s)   cp -r + sync %7.3f s (%9.1f %s/s)   ostrel %7.3f s (%9.1f %s/s)   ratio %.2f (%.2f to cp + sync)\n",
      $1, $4, $2 / $4, $3, $5, $2 / $5, $3, $6, $2 / $6, $3, $4 / $6, $5 / $6 }'
}

echo "copy, write verification on (the sources warm in the page cache)"
report large 2048 MiB
report small 50000 files
report tree 200000 files

# A move across two file systems: from TMPDIR onto a tmpfs, beside mv.
mnt=$base/tmpfs
mkdir -p "$mnt"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=2g tmpfs "$mnt" 2>/dev/null; then
  cp -r "$base/src/small" "$base/move-src-1"; sync
  t_mv=$(seconds mv "$base/move-src-1" "$mnt/")
  rm -rf "$mnt"/*; cp -r "$base/src/small" "$base/move-src-2"; sync
  mkdir -p "$base/move-src-2-parent"; mv "$base/move-src-2" "$base/move-src-2-parent/small"
  t_ours=$(seconds "$bench" move "$base/move-src-2-parent/small" "$mnt")
  [ -e "$mnt/small" ] && [ ! -e "$base/move-src-2-parent/small" ] || { echo "FAIL: the move did not happen"; umount "$mnt"; exit 1; }
  echo "$t_mv $t_ours" | awk '{ printf "move small across file systems: mv %.3f s (%.1f files/s)   ostrel %.3f s (%.1f files/s)   ratio %.2f\n",
    $1, 50000 / $1, $2, 50000 / $2, $1 / $2 }'
  umount "$mnt"
  rm -rf "$base/move-src-2-parent"
else
  echo "move across file systems: skipped (needs root to mount a tmpfs)"
fi
clean
