#!/usr/bin/env bash
# End-to-end start-up check in a real X server: ostrel32 on drives C: and D: mapped into a
# temporary tree, started in D:\, must show its main window titled "Ostrel/PM - D:\*" with the
# drive row and the listing. Optionally saves a screenshot (needs xwd and ImageMagick).
#   scripts/e2e/startup.sh BUILD/app/ostrel32 [screenshot.png]
# Exit code 0 on success, 77 when Xvfb or xdotool is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32 [screenshot.png]}
shot=${2:-}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/ostrel-e2e-XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/d/SRC" "$work/d/DOCS" "$work/home" "$work/run"
chmod 700 "$work/run"
echo "read me" >"$work/d/README"
echo "notes" >"$work/d/NOTES.TXT"
echo "int main;" >"$work/d/SRC/MAIN.C"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

env -u HELP QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/run" OSTREL_RUNTIME_DIR="$work/run" \
    XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" OSTREL_PATH='C:\' \
    OSTREL_DRIVES="C=$work/c,D=$work/d" "$program" 'D:\' >"$work/ostrel.log" 2>&1 &
app_pid=$!

want='Ostrel/PM - D:\*'
found=""
for _ in $(seq 200); do
    for window in $(xdotool search --name 'Ostrel/PM - D:' 2>/dev/null); do
        [ "$(xdotool getwindowname "$window")" = "$want" ] && found=$window
    done
    [ -n "$found" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
done
if [ -z "$found" ]; then
    echo "FAIL: no window titled '$want'"
    cat "$work/ostrel.log"
    exit 1
fi
# The start-up dialog has closed once the window had its size.
if xdotool search --onlyvisible --name 'Ostrel/PM Initialization' >/dev/null 2>&1; then
    echo "FAIL: the start-up dialog is still shown"
    exit 1
fi
if [ -n "$shot" ]; then
    sleep 0.5
    if command -v xwd >/dev/null 2>&1 && [ -x /usr/bin/convert ]; then
        xwd -root -silent | /usr/bin/convert xwd:- "png:$shot"
        echo "screenshot: $shot"
    else
        echo "no screenshot: xwd or /usr/bin/convert (ImageMagick) is missing"
    fi
fi
kill -0 "$app_pid" 2>/dev/null || { echo "FAIL: ostrel32 ended"; cat "$work/ostrel.log"; exit 1; }
echo "PASS: window '$want'"
