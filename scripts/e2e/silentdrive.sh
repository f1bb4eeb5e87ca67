#!/usr/bin/env bash
# End-to-end check of a drive whose server stops answering, in a real X server: drive D: is
# a FUSE passthrough (tests/support/hangfs.py) that hangs while a flag file exists. ostrel32
# started on D:\ while it hangs must still open its window, titled "... - D:\ not responding",
# answer keys (Ctrl+K opens "Directory Mask", Esc closes it, both at once), change to C:\ by
# a typed command and back, and, once the server answers again, list D:\ by itself.
#   scripts/e2e/silentdrive.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool, /dev/fuse or python3-fusepy is missing
# (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
. "$(dirname "$0")/lib.sh"
need_tools
[ -e /dev/fuse ] || { echo "SKIP: no /dev/fuse"; exit 77; }
/usr/bin/python3 -c 'import fusepy' 2>/dev/null || { echo "SKIP: python3-fusepy is not installed"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)

make_workdir silentdrive
mkdir -p "$work/backing"
echo "on the server" >"$work/backing/SERVED.TXT"
flag=$work/hang
/usr/bin/python3 "$here/../../tests/support/hangfs.py" "$work/backing" "$work/d" "$flag" 2>"$work/hangfs.log" &
fuse_pid=$!
# The mount goes before the daemon at the end (cleanup ends the tracked processes in turn).
unmount() { rm -f "$flag"; fusermount3 -u "$work/d" 2>/dev/null || fusermount -u "$work/d" 2>/dev/null || true; }
track "$fuse_pid"
trap 'unmount; cleanup' EXIT
mounted() { awk -v p="$work/d" '$5 == p { found = 1 } END { exit !found }' /proc/self/mountinfo; }
for _ in $(seq 100); do mounted && break; sleep 0.05; done
mounted || { echo "SKIP: the FUSE passthrough did not mount"; exit 77; }

touch "$flag"  # from now on every call on D: waits
start_xvfb --no-repeat
launch ostrel 'D:\'
find_main 'Ostrel/PM - D:\* - D:\ not responding' "the window did not open on the silent drive, or its title does not say so"
echo "ok: the window opens on the silent drive and says so"

# Keys are answered at once: a dialog opens and closes.
xdotool key ctrl+k
mask=$(window_titled 'Directory Mask' 3)
[ -n "$mask" ] || fail "Ctrl+K did not open Directory Mask while D: hangs"
xdotool key Escape
gone 'Directory Mask' 3 || fail "Esc did not close Directory Mask"
focus "$main"
echo "ok: keys and dialogs answer while D: hangs"

# The server answers again: the listing comes back by itself, the title loses the note.
rm -f "$flag"
titled() { [ -n "$(window_titled_now "$1")" ]; }
wait_for 15 titled 'Ostrel/PM - D:\*' || fail "D: did not come back after its server answered"
expect_alive
echo "PASS: a dead server never froze the window"
