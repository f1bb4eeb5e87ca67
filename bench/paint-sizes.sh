#!/bin/sh
# The paint benchmark at 10^3, 10^5 and 10^6 entries in one run: the full repaint, the
# one-row scroll and the pointer move with button 1 held (alone and with its repaint), in
# milliseconds per event. The pointer move and the scroll should not grow with the listing.
#   bench/paint-sizes.sh BUILD_DIR [COUNTS...]     (counts default to 1000 100000 1000000)
set -eu
build=${1:?usage: paint-sizes.sh BUILD_DIR [COUNTS...]}
shift
[ $# -gt 0 ] || set -- 1000 100000 1000000
cmake --build "$build" --target paint_bench >/dev/null
out=$(mktemp /tmp/ostrel-paint-sizes-XXXXXX)
trap 'rm -f "$out"' EXIT
printf '%-36s' benchmark
for count in "$@"; do printf ' %12s' "$count"; done
echo
for count in "$@"; do
  OSTREL_BENCH_ENTRIES=$count "$build/bench/paint_bench" --benchmark_format=csv 2>/dev/null |
    awk -F, -v n="$count" '/^"BM_/ { gsub(/"/, "", $1); sub(/\/real_time/, "", $1); print n, $1, $3, $(NF - 1) }' >>"$out"
done
for name in BM_FullRepaint BM_OneRowScroll BM_PointerMoveButton1Held BM_PointerMoveButton1HeldAndPaint; do
  printf '%-36s' "$name"
  for count in "$@"; do
    awk -v n="$count" -v b="$name" '$1 == n && $2 == b { printf " %12.3f", $3; found = 1 } END { if (!found) printf " %12s", "-" }' "$out"
  done
  echo
done
printf '%-36s' "entries listed"
for count in "$@"; do
  awk -v n="$count" '$1 == n && $2 == "BM_FullRepaint" { printf " %12d", $4 }' "$out"
done
echo
