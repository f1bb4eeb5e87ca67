#!/usr/bin/env bash
# End-to-end check in a real X server of the Delete command as a user gives it: the first entry
# of the root (the directory TREE, marked when the listing is read) is deleted with Del, Tab and
# Enter in "Confirm Delete" and Enter in the "DELETE SUB-DIRECTORY ?" box; the tree goes, the files
# beside it and the directory a link inside the tree points to stay. Then Ctrl+R renames a file.
#   scripts/e2e/delete.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool or xset is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
for tool in Xvfb xdotool xset; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/ostrel-e2e-delete-XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/d/TREE/SUB" "$work/home" "$work/run" "$work/outside"
chmod 700 "$work/run"
echo "in the tree" >"$work/d/TREE/SUB/IN.TXT"
echo "precious" >"$work/outside/PRECIOUS.TXT"
ln -s "$work/outside" "$work/d/TREE/LINK"
echo "stays" >"$work/d/STAYS.TXT"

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

fail() {
    echo "FAIL: $*"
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

# Waits up to five seconds for the test $@ to hold.
eventually() {
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

main=$(window_titled 'Ostrel/PM - D:\*')
[ -n "$main" ] || fail "no main window"
xdotool windowfocus --sync "$main" 2>/dev/null || true

xdotool key Delete
[ -n "$(window_titled 'Confirm Delete')" ] || fail "Del showed no 'Confirm Delete' dialog"
# The list has the focus (Enter there takes a line off); Tab goes on to Yes.
xdotool key Tab Return
[ -n "$(window_titled 'DELETE SUB-DIRECTORY ?')" ] || fail "no 'DELETE SUB-DIRECTORY ?' box"
xdotool key Return
eventually test ! -e "$work/d/TREE" || fail "TREE is still there"
[ "$(cat "$work/outside/PRECIOUS.TXT")" = "precious" ] || fail "the link's target was touched"
[ -f "$work/d/STAYS.TXT" ] || fail "STAYS.TXT went too"
echo "ok: the tree went, its link's target and the file beside it stayed"

# The listing is read again: STAYS.TXT is now the first entry, marked; Ctrl+R renames it.
main=$(window_titled 'Ostrel/PM - D:\*')
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.3
xdotool key ctrl+r
[ -n "$(window_titled 'New File Name')" ] || fail "Ctrl+R showed no 'New File Name' dialog"
xdotool key ctrl+a BackSpace
xdotool type 'RENAMED.TXT'
xdotool key Return
eventually test -f "$work/d/RENAMED.TXT" || fail "STAYS.TXT was not renamed"
[ ! -e "$work/d/STAYS.TXT" ] || fail "STAYS.TXT is still there"
kill -0 "$app_pid" 2>/dev/null || fail "ostrel32 ended"
echo "PASS: delete and rename from the keyboard"
