#!/usr/bin/env bash
# End-to-end check in a real X server of two deletes in one run of the program, as a user gives
# them: in D:\SRC the file README goes first (Home, Down, Down, Del, Yes), then the marked link LINKDIR to the
# directory D:\KEEP (Home, Down, Del, Yes). The link goes as itself, with no "DELETE
# SUB-DIRECTORY ?" box; KEEP and what it holds stay. Run with the link relative and absolute,
# and with the following of the disk off (FOLLOWDISK=0 typed into the profile), since what the
# first job leaves behind (its rescan, the marks) is what the second meets.
#   scripts/e2e/delete-link.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool, xset or xclip is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
. "$(dirname "$0")/lib.sh"
need_tools xset xclip

make_workdir delete-link
start_xvfb --no-repeat

# The marked entries as the clipboard gets them (Ctrl+Ins), one path a line.
marked_now() { copied; }

# one_run LINKTEXT: the two deletes with the link made as LINKTEXT; the program ends after.
one_run() {
    rm -rf "$work/d/SRC" "$work/d/KEEP"
    mkdir -p "$work/d/SRC" "$work/d/KEEP"
    echo "read me" >"$work/d/SRC/README"
    echo "int main;" >"$work/d/SRC/MAIN.C"
    echo "precious" >"$work/d/KEEP/PRECIOUS.TXT"
    ln -s "$1" "$work/d/SRC/LINKDIR"

    launch "ostrel-$run" 'D:\SRC'
    find_main 'Ostrel/PM - D:\SRC\*' "no main window"
    sleep 0.3

    xdotool key Home Down Down
    sleep 0.3
    [ "$(marked_now)" = 'D:\SRC\README' ] || fail "Home Down Down did not mark README (marked: $(marked_now))"
    xdotool key Delete
    [ -n "$(window_titled 'Confirm Delete')" ] || fail "Del showed no 'Confirm Delete' dialog"
    xdotool key Tab Return
    wait_for 5 test ! -e "$work/d/SRC/README" || fail "README is still there"
    gone 'Deleting Files' || fail "the first job's dialog stays"
    sleep 0.5

    focus "$main"
    xdotool key Home Down
    sleep 0.3
    [ "$(marked_now)" = 'D:\SRC\LINKDIR\' ] || fail "Home Down did not mark LINKDIR\\ (marked: $(marked_now))"
    xdotool key Delete
    [ -n "$(window_titled 'Confirm Delete')" ] || fail "the second Del showed no 'Confirm Delete' dialog"
    xdotool key Tab Return
    gone 'Confirm Delete' || fail "'Confirm Delete' stays"
    # A link is no tree: the sub-directory box is not shown for it. Should one come all the same,
    # it is answered Yes, as the user of the report did, so that the loss shows.
    if [ -n "$(window_titled 'DELETE SUB-DIRECTORY ?' 2)" ]; then
        xdotool key Return
        sleep 1
        holds "$work/d/KEEP/PRECIOUS.TXT" "precious" || fail "run $run: the second delete went through the link"
        fail "run $run: 'DELETE SUB-DIRECTORY ?' was asked for a link"
    fi
    wait_for 5 test ! -L "$work/d/SRC/LINKDIR" || fail "run $run: the link is still there"
    sleep 0.5
    holds "$work/d/KEEP/PRECIOUS.TXT" "precious" || fail "run $run: the second delete went through the link"
    [ -f "$work/d/SRC/MAIN.C" ] || fail "run $run: MAIN.C went too"
    expect_alive
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    untrack "$app_pid"
    echo "ok: run $run: README, then the link alone; KEEP stays"
}

run=relative; one_run '../KEEP'
run=absolute; one_run "$work/d/KEEP"
printf '[OSTRELPM]\nFOLLOWDISK=0\n' >"$work/c/OSTRELPM.INI"
run=unfollowed; one_run '../KEEP'
grep -qx 'FOLLOWDISK=0' "$work/c/OSTRELPM.INI" || fail "the hand-typed FOLLOWDISK line was not kept as typed"



echo "PASS: two deletes in one run leave the link's target alone"
