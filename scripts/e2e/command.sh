#!/usr/bin/env bash
# End-to-end check in a real X server of a typed command: Ctrl+I opens "Enter Command", the
# command typed there runs in a real terminal (xterm) in the current directory and writes its
# output into a file there; while it runs its title is in the switch list and a switch away and
# back keeps its command file; once it has ended, switching back to the program deletes the file.
# Then a double-click with mouse button 2 on the drive button C starts a second window on C:\.
#   scripts/e2e/command.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool, xset or xterm is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
for tool in Xvfb xdotool xset xterm; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/ostrel-e2e-command-XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/d/Work" "$work/home" "$work/run"
chmod 700 "$work/run"
echo "read me" >"$work/d/Work/README"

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
    XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" OSTREL_PATH='C:\' TERMINAL=xterm \
    OSTREL_DRIVES="C=$work/c,D=$work/d" "$program" 'D:\Work' >"$work/ostrel.log" 2>&1 &
app_pid=$!

fail() {
    echo "FAIL: $*"
    cat "$work/ostrel.log"
    exit 1
}

# The id of the visible window titled exactly $1, waiting up to ten seconds; empty if none.
window_titled() {
    local window
    for _ in $(seq 200); do
        for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            if [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; then
                echo "$window"
                return
            fi
        done
        sleep 0.05
    done
}

# Whether a switch-list entry carries the title $1.
in_switch_list() {
    grep -qxF "title $1" "$work/run/switchlist"/sw-* 2>/dev/null
}

command_file() {
    ls "$work/c" | grep -E '^\$\$OST[0-9]+\.CMD$' || true
}

# Switching away from the program and back: the focus change runs the clean-up.
switch_away_and_back() {
    local other=$1
    xdotool windowfocus --sync "$other" 2>/dev/null || true
    sleep 0.3
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    sleep 0.5
}

main=$(window_titled 'Ostrel/PM - D:\Work\*')
[ -n "$main" ] || fail "no main window"
xdotool windowfocus --sync "$main" 2>/dev/null || true

title='echo hello >out.txt; sleep 3'
xdotool key ctrl+i
dialog=$(window_titled 'Enter Command')
[ -n "$dialog" ] || fail "Ctrl+I showed no 'Enter Command' dialog"
xdotool type --delay 5 -- "-$title"
xdotool key Return

terminal=$(window_titled "$title")
[ -n "$terminal" ] || fail "no terminal titled '$title'"
echo "ok: the command runs in xterm window $terminal"
in_switch_list "$title" || fail "the session is not in the switch list"
echo "ok: its title is in the switch list"
for _ in $(seq 100); do
    [ -s "$work/d/Work/out.txt" ] && break
    sleep 0.05
done
[ "$(cat "$work/d/Work/out.txt" 2>/dev/null)" = "hello" ] || fail "out.txt holds '$(cat "$work/d/Work/out.txt" 2>/dev/null)'"
echo "ok: its output is in D:\\Work\\out.txt"
file=$(command_file)
[ -n "$file" ] || fail "no command file in C:"
[ "$(head -n1 "$work/c/$file")" = "$title" ] || fail "$file starts with '$(head -n1 "$work/c/$file")'"
switch_away_and_back "$terminal"
[ -e "$work/c/$file" ] || fail "$file was deleted while its session ran"
echo "ok: $file is kept while the session runs"

for _ in $(seq 200); do
    [ -z "$(xdotool search --name "^$title\$" 2>/dev/null)" ] && break
    sleep 0.05
done
[ -z "$(xdotool search --name "^$title\$" 2>/dev/null)" ] || fail "the terminal did not end"
for _ in $(seq 100); do
    in_switch_list "$title" || break
    sleep 0.05
done
in_switch_list "$title" && fail "the ended session is still in the switch list"
desktop=$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n1 || true)
switch_away_and_back "${desktop:-$main}"
[ ! -e "$work/c/$file" ] || fail "$file is still there after the session ended and the program was switched back to"
echo "ok: $file is gone once the session has ended"
kill -0 "$app_pid" 2>/dev/null || fail "ostrel32 ended"

# The drive row's first button (C) lies below the menu bar at the window's left.
xdotool mousemove --window "$main" 30 30
sleep 0.2
xdotool click --repeat 2 --delay 80 3
second=$(window_titled 'Ostrel/PM - C:\*')
[ -n "$second" ] || fail "a button-2 double-click on the drive button C started no second window"
second_pid=$(xdotool getwindowpid "$second" 2>/dev/null || true)
[ -n "$second_pid" ] && [ "$second_pid" != "$app_pid" ] || fail "the second window is not another process"
kill "$second_pid" 2>/dev/null || true
echo "ok: a second window shows C:\\"
echo "PASS: a typed command ran in a terminal and its command file was cleaned up; a second window started"
