#!/bin/sh
# The copy/move engine beside coreutils, in one run: four files of 512 MiB, 50,000 files of
# 4 KiB in one directory, and a tree of 200,000 files in 20,000 directories, each copied by
# build/bench/transfer_bench (the real worker and progress dialog, write verification on, so
# every copy is on disk when the job ends) beside cp -r, and beside cp -r followed by a sync
# of the target (what the durability costs cp); the small files also moved across two file
# systems (a tmpfs mounted as root) beside mv; and a small job, 1,000 files of 4 KiB. Each
# figure comes from interleaved rounds (bench/rounds.py: the order alternates, medians with
# ranges, the ratio taken within each round, the load): cp -r + sync varies by seconds between
# rounds on these machines, so one sample gives any ratio. Every contender starts on an empty,
# synced target. The speed ratios are cp's time over ours (above 1: faster than cp).
# Goals: large files at least 1.2 times cp -r + sync; 1,000 small files at least 0.8 times cp.
# The engine copies files on up to four threads beside its worker; cp and mv use one.
#   bench/copy-vs-cp.sh BUILD_DIR TMPDIR        (ROUNDS, default 5, sets the rounds)
# The sources are made inside TMPDIR/copy-bench and kept for the next run; the copies go.
set -eu
build=${1:?usage: copy-vs-cp.sh BUILD_DIR TMPDIR}
rounds=${ROUNDS:-5}
here=$(cd "$(dirname "$0")" && pwd)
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
if [ ! -f "$base/src/few.complete" ]; then
  rm -rf "$base/src/few"; mkdir -p "$base/src/few"
  head -c 4096 /dev/urandom >"$base/block"
  seq 1 1000 | awk -v d="$base/src/few" '{ printf "%s/f%04d.dat\n", d, $1 }' |
    xargs -n 1000 sh -c 'tee "$@" <"$0" >/dev/null' "$base/block"
  touch "$base/src/few.complete"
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

# One timed step, as bench/rounds.py reads it: empties and syncs its target first (untimed),
# then times the command; it fails when the command made no TARGET/NAME. A command that
# prints its own seconds (transfer_bench: the job alone, from its start to its end, without
# the process's and Qt's start and exit, which a running program does not pay per job) gives
# them as the figure job_s beside the whole process's s.
step=$base/step.sh
cat >"$step" <<'STEP'
#!/bin/sh
# step.sh TARGET NAME COMMAND...
target=$1; name=$2; shift 2
rm -rf "$target"; mkdir -p "$target"; sync
start=$(date +%s%N)
own=$("$@" 2>/dev/null | tail -n 1)
end=$(date +%s%N)
[ -e "$target/$name" ] || { echo "no $target/$name" >&2; exit 1; }
echo "figure s $(echo "$start $end" | awk '{ printf "%.4f", ($2 - $1) / 1e9 }')"
case $own in [0-9]*.[0-9]*) echo "figure job_s $own" ;; esac
STEP
chmod +x "$step"
trap 'rm -rf "$base/out" "$step"' EXIT

report() {  # report NAME
  name=$1
  "$here/rounds.py" --rounds "$rounds" --title "== copy $name ($(find "$base/src/$name" -type f | wc -l) files)" \
    --ratio "speed x cp -r=cp.s/ours.s" --ratio "speed x cp -r + sync=cp_sync.s/ours.s" \
    --ratio "speed x cp -r, the job alone=cp.s/ours.job_s" \
    "cp=$step '$base/out/cp' $name cp -r '$base/src/$name' '$base/out/cp/'" \
    "cp_sync=$step '$base/out/cps' $name sh -c 'cp -r \"\$0\" \"\$1\" && sync -f \"\$1\"' '$base/src/$name' '$base/out/cps/'" \
    "ours=$step '$base/out/ours' $name '$bench' copy '$base/src/$name' '$base/out/ours'"
  rm -rf "$base/out"; mkdir -p "$base/out"
}

echo "copy, write verification on (the sources warm in the page cache)"
report large
report few
report small
report tree

# A move across two file systems: from TMPDIR onto a tmpfs, beside mv. Each round moves a
# fresh copy of the small files (made and synced before the clock).
mnt=$base/tmpfs
mkdir -p "$mnt"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=2g tmpfs "$mnt" 2>/dev/null; then
  mover=$base/move.sh
  cat >"$mover" <<MOVE
#!/bin/sh
# move.sh mv|ours: a fresh source, then the timed move onto the tmpfs
rm -rf "$mnt/small" "$base/move-src"; mkdir -p "$base/move-src"; cp -r "$base/src/small" "$base/move-src/"; sync
start=\$(date +%s%N)
if [ "\$1" = mv ]; then mv "$base/move-src/small" "$mnt/"; else "$bench" move "$base/move-src/small" "$mnt" >/dev/null 2>&1; fi
end=\$(date +%s%N)
[ -e "$mnt/small" ] && [ ! -e "$base/move-src/small" ] || { echo "the move did not happen" >&2; exit 1; }
echo "figure s \$(echo "\$start \$end" | awk '{ printf "%.4f", (\$2 - \$1) / 1e9 }')"
MOVE
  chmod +x "$mover"
  "$here/rounds.py" --rounds "$rounds" --title "== move small (50,000 files) across file systems" \
    --ratio "speed x mv=mv.s/ours.s" "mv=$mover mv" "ours=$mover ours" || true
  umount "$mnt"
  rm -rf "$base/move-src" "$mover"
else
  echo "move across file systems: skipped (needs root to mount a tmpfs)"
fi
