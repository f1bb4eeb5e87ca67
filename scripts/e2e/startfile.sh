#!/usr/bin/env bash
# End-to-end check in a real X server of a start on what is no directory: ostrel32 started on
# an existing file shows "Cannot Change to Directory D:\SRC\MAIN.C" once its window is up and
# then lists the directory the process was started in; started on a missing path, it says so
# in the same way.
#   scripts/e2e/startfile.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb or xdotool is missing (skipped), 1 on failure.
set -euo pipefail

program=$(realpath "${1:?usage: $0 path/to/ostrel32}")
. "$(dirname "$0")/lib.sh"
need_tools

make_workdir startfile
mkdir -p "$work/d/SRC" "$work/d/Work"
echo "int main;" >"$work/d/SRC/MAIN.C"
# The process's current directory is D:\Work.
cd "$work/d/Work"
start_xvfb

for start in 'D:\SRC\MAIN.C' 'D:\SRC\MISSING.C'; do
    launch "ostrel-${start##*\\}" "$start"
    box=$(window_titled "Cannot Change to Directory $start" 10)
    [ -n "$box" ] || fail "started on $start: no box 'Cannot Change to Directory $start'"
    echo "ok: started on $start, the box says it cannot be changed to"
    xdotool key Return
    gone "Cannot Change to Directory $start" || fail "the box did not close"
    find_main 'Ostrel/PM - D:\Work\*' "started on $start: the window does not show the process's directory D:\\Work"
    echo "ok: then the window shows D:\\Work, where the process was started"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    untrack "$app_pid"
done
echo "PASS: a start on a file or a missing path says so and shows the process's directory"
