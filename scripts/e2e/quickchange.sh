#!/usr/bin/env bash
# End-to-end check in a real X server that quick change keeps a directory's case: ostrel32 is
# started in D:\src, which sits beside D:\SRC on a file system that tells case apart. Ctrl+V
# saves the directory for quick change (its box is closed with Enter), Enter on the parent
# entry goes up to D:\, and Ctrl+W must come back to D:\src, not to D:\SRC; the title says
# where the window is.
#   scripts/e2e/quickchange.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool or xset is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
for tool in Xvfb xdotool xset; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/ostrel-e2e-quick-XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/d/src" "$work/d/SRC" "$work/home" "$work/run"
chmod 700 "$work/run"
echo "lower" >"$work/d/src/lower.txt"
echo "upper" >"$work/d/SRC/UPPER.TXT"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
xset r off

env -u HELP QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/run" OSTREL_RUNTIME_DIR="$work/run" \
    XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" OSTREL_PATH='C:\' \
    OSTREL_DRIVES="C=$work/c,D=$work/d" "$program" 'D:\src' >"$work/ostrel.log" 2>&1 &
app_pid=$!

fail() {
    echo "FAIL: $*"
    echo "--- titles:"
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w"; done
    echo "--- ostrel32 output"
    cat "$work/ostrel.log"
    exit 1
}

# The id of the visible window titled exactly $1, waiting up to five seconds; empty if none.
window_titled() {
    local window
    for _ in $(seq 100); do
        for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            if [ "$(xdotool getwindowname "$window")" = "$1" ]; then
                echo "$window"
                return
            fi
        done
        kill -0 "$app_pid" 2>/dev/null || return
        sleep 0.05
    done
}

main=$(window_titled 'Ostrel/PM - D:\src\*')
[ -n "$main" ] || fail "the main window did not open in D:\\src"
xdotool windowfocus --sync "$main"

# Ctrl+V: saved, and the box that says so is answered.
xdotool key ctrl+v
sleep 0.3
xdotool key Return
sleep 0.3
xdotool windowfocus --sync "$main"
# The cursor starts on the parent entry; Enter goes up.
xdotool key Return
[ -n "$(window_titled 'Ostrel/PM - D:\*')" ] || fail "Enter on the parent entry did not go up to D:\\"
xdotool key ctrl+w
[ -n "$(window_titled 'Ostrel/PM - D:\src\*')" ] || fail "Ctrl+W did not come back to D:\\src"
echo "PASS: quick change came back to D:\\src beside D:\\SRC"
