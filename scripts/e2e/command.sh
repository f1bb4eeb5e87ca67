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
. "$(dirname "$0")/lib.sh"
need_tools xset xterm

make_workdir command
mkdir -p "$work/d/Work"
echo "read me" >"$work/d/Work/README"

start_xvfb --no-repeat
launch ostrel 'D:\Work' TERMINAL=xterm

# Whether a switch-list entry carries the title $1.
in_switch_list() {
    grep -qxF "title $1" "$work/run/switchlist"/sw-* 2>/dev/null
}
out_of_switch_list() { ! in_switch_list "$1"; }

command_file() {
    ls "$work/c" | grep -E '^\$\$OST[0-9]+\.CMD$' || true
}

# Whether no window at all, shown or not, is titled $1.
no_window_named() { [ -z "$(xdotool search --name "^$1\$" 2>/dev/null)" ]; }

# Switching away from the program and back: the focus change runs the clean-up.
switch_away_and_back() {
    focus "$1"
    sleep 0.3
    focus "$main"
    sleep 0.5
}

find_main 'Ostrel/PM - D:\Work\*' "no main window"

title='echo hello >out.txt; sleep 3'
xdotool key ctrl+i
dialog=$(window_titled 'Enter Command' 10)
[ -n "$dialog" ] || fail "Ctrl+I showed no 'Enter Command' dialog"
xdotool type --delay 5 -- "-$title"
xdotool key Return

terminal=$(window_titled "$title" 10)
[ -n "$terminal" ] || fail "no terminal titled '$title'"
echo "ok: the command runs in xterm window $terminal"
in_switch_list "$title" || fail "the session is not in the switch list"
echo "ok: its title is in the switch list"
wait_for 5 holds "$work/d/Work/out.txt" hello || fail "out.txt holds '$(cat "$work/d/Work/out.txt" 2>/dev/null)'"
echo "ok: its output is in D:\\Work\\out.txt"
file=$(command_file)
[ -n "$file" ] || fail "no command file in C:"
[ "$(head -n1 "$work/c/$file")" = "$title" ] || fail "$file starts with '$(head -n1 "$work/c/$file")'"
switch_away_and_back "$terminal"
[ -e "$work/c/$file" ] || fail "$file was deleted while its session ran"
echo "ok: $file is kept while the session runs"

wait_for 10 no_window_named "$title" || fail "the terminal did not end"
wait_for 5 out_of_switch_list "$title" || fail "the ended session is still in the switch list"
desktop=$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n1 || true)
switch_away_and_back "${desktop:-$main}"
[ ! -e "$work/c/$file" ] || fail "$file is still there after the session ended and the program was switched back to"
echo "ok: $file is gone once the session has ended"
expect_alive

# The drive row's first button (C) lies below the menu bar at the window's left.
xdotool mousemove --window "$main" 30 30
sleep 0.2
xdotool click --repeat 2 --delay 80 3
second=$(window_titled 'Ostrel/PM - C:\*' 10)
[ -n "$second" ] || fail "a button-2 double-click on the drive button C started no second window"
second_pid=$(xdotool getwindowpid "$second" 2>/dev/null || true)
[ -n "$second_pid" ] && [ "$second_pid" != "$app_pid" ] || fail "the second window is not another process"
kill "$second_pid" 2>/dev/null || true
echo "ok: a second window shows C:\\"
echo "PASS: a typed command ran in a terminal and its command file was cleaned up; a second window started"
