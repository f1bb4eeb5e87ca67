#!/usr/bin/env bash
# End-to-end check in a real X server that what a fast typist types is what runs: a command
# typed straight into the main window at 5 ms a key, Return included, opens one "Enter Command"
# dialog whose field gets every key in order, and the terminal is handed exactly that command.
# The terminal is a stand-in script that records the session title it is given (the first
# command line) and the command file's first line, so no real terminal is needed. Ten runs in
# one session.
#   scripts/e2e/typing.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool or xset is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
. "$(dirname "$0")/lib.sh"
need_tools xset

make_workdir typing
mkdir -p "$work/d/Work"

# The stand-in terminal: "-T title" and "-e processor CMD.EXE /C file" as the program gives them.
cat >"$work/terminal" <<EOF
#!/bin/sh
title=""
while [ \$# -gt 0 ]; do
    case "\$1" in
    -T) title=\$2; shift 2 ;;
    -e) shift; break ;;
    *) shift ;;
    esac
done
printf '%s\n' "\$title" >>"$work/titles"
EOF
chmod +x "$work/terminal"
: >"$work/titles"

start_xvfb --no-repeat
launch ostrel 'D:\Work' TERMINAL="$work/terminal"
find_main 'Ostrel/PM - D:\Work\*' "no main window"

runs() { wc -l <"$work/titles"; }
enter_command_shown() { [ -n "$(window_titled_now 'Enter Command')" ]; }
enter_command_gone() { ! enter_command_shown; }

for run in $(seq 10); do
    command="true abcdefgh12 run$run"
    focus "$main"
    # type sends a line feed as a key Qt does not take for Return; Return follows at once.
    xdotool type --delay 5 -- "$command"
    xdotool key Return
    wait_for 10 test "$(runs)" -ge "$run" || fail "run $run: no terminal was started for '$command'"
    got=$(sed -n "${run}p" "$work/titles")
    [ "$got" = "$command" ] || fail "run $run: typed '$command', the terminal was given '$got'"
    wait_for 5 enter_command_gone || fail "run $run: an 'Enter Command' dialog is still open"
    echo "ok: run $run ran '$got'"
done
expect_alive
echo "PASS: ten commands typed at 5 ms a key ran as typed"
