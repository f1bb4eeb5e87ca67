#!/bin/sh
# The paint benchmark at 10^3, 10^5 and 10^6 entries in one run: the full repaint, the
# one-row scroll and the pointer move with button 1 held (alone and with its repaint), in
# milliseconds per event. The pointer move and the scroll should not grow with the listing.
# The sizes run in interleaved rounds (bench/rounds.py: one process a size, the order
# alternating, medians with ranges, each size's figures beside the first size's, the load).
# ROUNDS (default 5) sets the rounds.
#   bench/paint-sizes.sh BUILD_DIR [COUNTS...]     (counts default to 1000 100000 1000000)
set -eu
build=${1:?usage: paint-sizes.sh BUILD_DIR [COUNTS...]}
shift
[ $# -gt 0 ] || set -- 1000 100000 1000000
cmake --build "$build" --target paint_bench >/dev/null
rounds=${ROUNDS:-5}
here=$(cd "$(dirname "$0")" && pwd)
figures="full_repaint_ms=BM_FullRepaint/:real_time one_row_scroll_ms=BM_OneRowScroll/:real_time"
figures="$figures pointer_move_ms=BM_PointerMoveButton1Held/:real_time"
figures="$figures pointer_move_and_paint_ms=BM_PointerMoveButton1HeldAndPaint/:real_time entries=BM_FullRepaint/:entries"
for count in "$@"; do
  set -- "$@" "n$count=OSTREL_BENCH_ENTRIES=$count '$build/bench/paint_bench' --benchmark_format=csv 2>/dev/null | '$here/csvfigures.py' $figures"
  shift
done
"$here/rounds.py" --rounds "$rounds" --title "== paint (ms an event) by entries listed" "$@"
