#!/usr/bin/env bash
# End-to-end check in a real X server that the listing follows another program's changes:
# ostrel32 shows D:\ while this script creates, renames and deletes files there with the
# shell; the listing is read back through the program's own clipboard command (Ctrl+A marks
# every entry, Ctrl+Ins copies the marked entries' paths), and the marks made before a change
# must still be the marks after it.
#   scripts/e2e/follow.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool, xclip or xset is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
for tool in Xvfb xdotool xclip xset; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-e2e-follow-XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- ostrel32 output"
    cat "$work/ostrel.log" 2>/dev/null || true
    exit 1
}

mkdir -p "$work/c" "$work/d" "$work/home" "$work/run"
chmod 700 "$work/run"
for name in APPLE.TXT BANANA.TXT CHERRY.TXT; do echo "$name" >"$work/d/$name"; done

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
    OSTREL_DRIVES="C=$work/c,D=$work/d" "$program" 'D:\' >"$work/ostrel.log" 2>&1 &
app_pid=$!

# wait_for SECONDS COMMAND...: true once the command succeeds.
wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    while :; do
        "$@" && return 0
        kill -0 "$app_pid" 2>/dev/null || fail "ostrel32 ended"
        [ "$SECONDS" -ge "$end" ] && return 1
        sleep 0.05
    done
}

window=""
find_window() {
    local id
    for id in $(xdotool search --name 'Ostrel/PM - D:' 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id")" = 'Ostrel/PM - D:\*' ]; then
            window=$id
            return 0
        fi
    done
    return 1
}

# The paths of the marked entries as the program copies them, sorted.
copied() {
    xclip -selection clipboard -i </dev/null
    xdotool key ctrl+Insert
    local text=""
    for _ in $(seq 60); do
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        [ -n "$text" ] && break
        sleep 0.05
    done
    printf '%s\n' "$text" | tr -d '\r' | sort
}
paths() { printf 'D:\\%s\n' "$@" | sort; }
# every_entry_is NAME...: Ctrl+A and Ctrl+Ins give exactly these entries.
every_entry_is() {
    xdotool key ctrl+a
    [ "$(copied)" = "$(paths "$@")" ]
}

wait_for 10 find_window || fail "no window titled 'Ostrel/PM - D:\\*'"
xdotool windowfocus --sync "$window"
wait_for 5 every_entry_is APPLE.TXT BANANA.TXT CHERRY.TXT || fail "the first listing is [$(copied)]"

# Created, renamed and deleted by another program: the listing follows within a second.
touch "$work/d/NEW.TXT"
sleep 1
every_entry_is APPLE.TXT BANANA.TXT CHERRY.TXT NEW.TXT || fail "a created file: [$(copied)]"
echo "ok: a file created by another program is listed"
mv "$work/d/NEW.TXT" "$work/d/RENAMED.TXT"
sleep 1
every_entry_is APPLE.TXT BANANA.TXT CHERRY.TXT RENAMED.TXT || fail "a renamed file: [$(copied)]"
echo "ok: a renamed file is listed under its new name"
rm "$work/d/RENAMED.TXT"
sleep 1
every_entry_is APPLE.TXT BANANA.TXT CHERRY.TXT || fail "a deleted file: [$(copied)]"
echo "ok: a deleted file is gone"

# The marks survive a rescan caused by a file nobody marked.
xdotool key ctrl+a
touch "$work/d/ZEBRA.TXT"
sleep 1
[ "$(copied)" = "$(paths APPLE.TXT BANANA.TXT CHERRY.TXT)" ] || fail "the marks after a change: [$(copied)]"
every_entry_is APPLE.TXT BANANA.TXT CHERRY.TXT ZEBRA.TXT || fail "the unrelated file: [$(copied)]"
echo "ok: the marks survive a rescan for an unrelated file"

kill -0 "$app_pid" 2>/dev/null || fail "ostrel32 ended"
echo "PASS: the listing follows changes on disk"
