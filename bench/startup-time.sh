#!/usr/bin/env bash
# Start-up time: from starting ostrel32 on a directory of 100 entries in Xvfb to the first
# painted listing, measured from outside the program. The clock starts just before the
# program is started; it stops when the main window (titled "Ostrel/PM - D:\*") is viewable
# and its listing area holds the ink of entry names (a capture of the window is examined).
# Each poll costs a few milliseconds, which bounds the resolution. Best and median of RUNS.
#   bench/startup-time.sh BUILD_DIR [RUNS]      (runs default to 7)
# KEEP_SHOT=FILE keeps the last capture (an XWD image) to see what was taken for the listing.
set -euo pipefail

build=${1:?usage: startup-time.sh BUILD_DIR [RUNS]}
runs=${2:-7}
program=$build/app/ostrel32
for tool in Xvfb xdotool xwininfo xwd python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "missing: $tool"; exit 2; }
done
cmake --build "$build" --target ostrel32 >/dev/null

work=$(mktemp -d /tmp/ostrel-startup-XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    [ -n "${KEEP_SHOT:-}" ] && cp "$work/shot.xwd" "$KEEP_SHOT" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/d" "$work/home" "$work/run"
chmod 700 "$work/run"
for i in $(seq 1 95); do printf 'entry %d\n' "$i" >"$work/d/$(printf 'FILE%03d.TXT' "$i")"; done
for i in $(seq 1 5); do mkdir "$work/d/$(printf 'DIR%02d' "$i")"; done

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# Whether the capture's lower part (below the drive row) holds dark pels: entry names drawn.
cat >"$work/ink.py" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
if len(data) < 100:
    sys.exit(1)
fields = struct.unpack('>25I', data[:100])
header, width, height = fields[0], fields[4], fields[5]
bits, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
if bits != 32:
    sys.exit(1)
pixels = data[header + 12 * ncolors:]
ink = 0
for y in range(min(height, 60), height):
    row = pixels[y * bytes_per_line:(y * bytes_per_line) + 4 * width]
    for x in range(0, len(row) - 3, 4):
        b, g, r = row[x], row[x + 1], row[x + 2]
        if r + g + b < 240:
            ink += 1
sys.exit(0 if ink > 200 else 1)
EOF

now_ns() { date +%s%N; }
want='Ostrel/PM - D:\*'
times=()
for run in $(seq 1 "$runs"); do
    start=$(now_ns)
    env -u HELP QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/run" OSTREL_RUNTIME_DIR="$work/run" \
        XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" OSTREL_PATH='C:\' \
        OSTREL_DRIVES="C=$work/c,D=$work/d" "$program" 'D:\' >"$work/ostrel.log" 2>&1 &
    app_pid=$!
    window=""
    painted=""
    for _ in $(seq 4000); do
        if [ -z "$window" ]; then
            for candidate in $(xdotool search --onlyvisible --name 'Ostrel/PM - D:' 2>/dev/null); do
                [ "$(xdotool getwindowname "$candidate")" = "$want" ] && window=$candidate
            done
        fi
        if [ -n "$window" ] && xwd -id "$window" -silent >"$work/shot.xwd" 2>/dev/null; then
            stamp=$(now_ns)
            if python3 "$work/ink.py" "$work/shot.xwd"; then
                painted=$stamp
                break
            fi
        fi
        kill -0 "$app_pid" 2>/dev/null || break
    done
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    [ -n "$painted" ] || { echo "run $run: no painted listing"; cat "$work/ostrel.log"; exit 1; }
    ms=$(( (painted - start) / 1000000 ))
    times+=("$ms")
    echo "run $run: ${ms} ms"
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
best=$(echo "$sorted" | head -n1)
median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
echo "start-up to first painted listing (100 entries): best ${best} ms, median ${median} ms of ${runs}"
