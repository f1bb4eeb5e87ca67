#!/usr/bin/env bash
# The time from Cancel to the end of a copy to a slow disk, beside cp ending on SIGINT in the
# same setting: a FUSE passthrough whose writes wait (scripts/e2e/slowfs.py, 25 MB/s) inside
# drive C:, one 400 MB file copied onto it. Ours: Esc in "Transferring Files" once 20 MB are
# on the slow disk, to the dialog gone (polled every few ms with xdotool in a private Xvfb);
# cp: SIGINT at the same point, to cp's exit. ROUNDS rounds (at least five), the order of the
# two alternated; prints each sample, the median and the range, and the load (uptime) before
# and after. Other work on the machine moves these figures: say so beside them.
#   bench/cancel-vs-cp.sh BUILD_DIR [ROUNDS]
# Needs what scripts/e2e/cancel.sh needs (Xvfb, xdotool, xset, fusermount3, /dev/fuse,
# python3-fusepy); exits 77 without it.
set -euo pipefail
build=${1:?usage: cancel-vs-cp.sh BUILD_DIR [ROUNDS]}
rounds=${2:-5}
program=$build/app/ostrel32
e2e=$(cd "$(dirname "$0")/../scripts/e2e" && pwd)
. "$e2e/lib.sh"
need_tools xset fusermount3 fallocate
[ -c /dev/fuse ] || { echo "SKIP: /dev/fuse is missing"; exit 77; }
/usr/bin/python3 -c 'import fusepy' 2>/dev/null || { echo "SKIP: python3-fusepy is missing"; exit 77; }

make_workdir cancel-bench
backing="$work/backing"
slow="$work/c/SLOW"
mkdir -p "$backing" "$slow" "$work/d/ONE"
fallocate -l 400M "$work/d/ONE/BIG.BIN"
/usr/bin/python3 "$e2e/slowfs.py" "$backing" "$slow" 25000000 >"$work/slowfs.log" 2>&1 &
fuse_pid=$!
trap 'fusermount3 -u "$slow" 2>/dev/null || true; kill "$fuse_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do mountpoint -q "$slow" && break; sleep 0.05; done
mountpoint -q "$slow" || fail "the slow file system was not mounted"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Waits until the file or directory $1 holds more than 20 MB.
wait_20mb() {
    for _ in $(seq 600); do
        [ "$(find "$1" -type f -printf '%s\n' 2>/dev/null | awk '{ s += $1 } END { print s + 0 }')" -gt 20000000 ] && return 0
        sleep 0.02
    done
    fail "nothing reached the slow disk"
}

ours() {  # one cancelled copy in the running program; prints the milliseconds
    local round=$1 chooser progress start
    focus "$main"
    xdotool key ctrl+a
    sleep 0.2
    xdotool key ctrl+c
    chooser=$(window_titled 'Choose Destination')
    [ -n "$chooser" ] || fail "no 'Choose Destination' dialog"
    eval "$(xdotool getwindowgeometry --shell "$chooser")"
    xdotool mousemove "$((X + WIDTH * 200 / 280))" "$((Y + HEIGHT * 31 / 180))" click 1
    sleep 0.2
    xdotool key ctrl+a
    xdotool type --delay 20 "C:\\SLOW\\R$round"
    xdotool key Return
    progress=$(window_titled 'Transferring Files')
    [ -n "$progress" ] || fail "no 'Transferring Files' dialog"
    wait_20mb "$backing/R$round"
    start=$(now_ms)
    xdotool key Escape
    while [ -n "$(window_titled_now 'Transferring Files')" ]; do :; done
    echo $(($(now_ms) - start))
    rm -rf "${backing:?}/R$round"
}

theirs() {  # cp of the same file, ended by SIGINT at the same point; prints the milliseconds
    local round=$1 pid start
    # A job started in the background of a script ignores SIGINT: cp gets it back as a shell
    # in a terminal gives it.
    env --default-signal=INT cp "$work/d/ONE/BIG.BIN" "$slow/cp$round" &
    pid=$!
    wait_20mb "$backing/cp$round"
    start=$(now_ms)
    kill -INT "$pid"
    wait "$pid" 2>/dev/null || true
    echo $(($(now_ms) - start))
    rm -f "$backing/cp$round"
}

start_xvfb --no-repeat
launch bench 'D:\ONE'
find_main 'Ostrel/PM - D:\ONE\*' "no main window on D:\\ONE"
echo "load before: $(uptime)"
ourTimes=()
cpTimes=()
for round in $(seq 1 "$rounds"); do
    if [ $((round % 2)) = 1 ]; then
        ourTimes+=("$(ours "$round")")
        cpTimes+=("$(theirs "$round")")
    else
        cpTimes+=("$(theirs "$round")")
        ourTimes+=("$(ours "$round")")
    fi
    echo "round $round: ostrel32 ${ourTimes[-1]} ms, cp ${cpTimes[-1]} ms"
done
echo "load after: $(uptime)"
summary() {  # summary NAME TIMES...: median and range
    local name=$1
    shift
    printf '%s\n' "$@" | sort -n | awk -v name="$name" '
        { t[NR] = $1 }
        END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
              printf "%-9s cancel to end: median %d ms, range %d-%d ms, %d rounds\n", name, m, t[1], t[NR], NR }'
}
summary ostrel32 "${ourTimes[@]}"
summary cp "${cpTimes[@]}"
echo "ours: the dialog gone, the temporary removed; cp: its process ended, its partial target left behind"
