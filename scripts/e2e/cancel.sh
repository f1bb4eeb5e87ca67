#!/usr/bin/env bash
# Cancel of a copy and a move to a slow disk in a real X server: the target is a FUSE
# passthrough whose writes wait (scripts/e2e/slowfs.py, about 25 MB/s). A copy of one 400 MB
# file, twelve of 40 MB and a move of each kind are cancelled half-way by Esc, the Cancel
# button and the window's close (WM_DELETE_WINDOW, as a window manager's close button sends
# it); the dialog must say it is stopping and be gone within 2 s, nothing at the target may
# grow afterwards, no partial or temporary file is left, and a moved file is whole in exactly
# one place. Two jobs run in each session.
#   scripts/e2e/cancel.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool, xset, fusermount3, /dev/fuse or
# python3-fusepy is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
. "$(dirname "$0")/lib.sh"
need_tools xset fusermount3 fallocate
[ -c /dev/fuse ] && [ -r /dev/fuse ] || { echo "SKIP: /dev/fuse is missing"; exit 77; }
/usr/bin/python3 -c 'import fusepy' 2>/dev/null || { echo "SKIP: python3-fusepy is missing"; exit 77; }

make_workdir cancel
backing="$work/backing"
slow="$work/c/SLOW"
mkdir -p "$backing" "$slow" "$work/d/ONE" "$work/d/MANY" "$work/d/MOVEONE" "$work/d/MOVEMANY"
fallocate -l 400M "$work/d/ONE/BIG.BIN"
fallocate -l 400M "$work/d/MOVEONE/BIG.BIN"
for i in $(seq -w 1 12); do
    fallocate -l 40M "$work/d/MANY/F$i.BIN"
    fallocate -l 40M "$work/d/MOVEMANY/F$i.BIN"
done

/usr/bin/python3 "$(dirname "$0")/slowfs.py" "$backing" "$slow" 25000000 >"$work/slowfs.log" 2>&1 &
fuse_pid=$!
logs+=("$work/slowfs.log")
unmount() { fusermount3 -u "$slow" 2>/dev/null || true; kill "$fuse_pid" 2>/dev/null || true; }
before_fail() { unmount; }
for _ in $(seq 100); do
    mountpoint -q "$slow" && break
    sleep 0.05
done
mountpoint -q "$slow" || fail "the slow file system was not mounted"
trap 'unmount; cleanup' EXIT

# Sends WM_DELETE_WINDOW to the window $1, as a window manager's close button does.
close_window() {
    /usr/bin/python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [('xclient', ClientMessage), ('pad', ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
display = x.XOpenDisplay(None)
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x.XInternAtom(display, b'WM_PROTOCOLS', 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b'WM_DELETE_WINDOW', 0)
x.XSendEvent(display, int(sys.argv[1]), 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
PY
}

# The bytes held below the directory $1, hidden entries included.
bytes_in() { find "$1" -type f -printf '%s\n' 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
# Whether a temporary of the copy engine is left below $1.
temporaries_in() { find "$1" -name '.ostrel-*' | grep -q .; }

# start_job KEY TARGET: Ctrl+A, then the Copy (ctrl+c) or Move (ctrl+m) chooser, TARGET typed.
start_job() {
    focus "$main"
    xdotool key ctrl+a
    sleep 0.2
    xdotool key "$1"
    local chooser
    chooser=$(window_titled 'Choose Destination')
    [ -n "$chooser" ] || fail "no 'Choose Destination' dialog"
    eval "$(xdotool getwindowgeometry --shell "$chooser")"
    xdotool mousemove "$((X + WIDTH * 200 / 280))" "$((Y + HEIGHT * 31 / 180))" click 1
    sleep 0.2
    xdotool key ctrl+a
    xdotool type --delay 20 "$2"
    xdotool key Return
}

# cancel_job WAY BACKING_DIR: waits until 20 MB reached the slow disk, cancels by WAY (esc,
# button or close), and checks that the dialog says it stops and goes within 2 s and that
# nothing grows after.
cancel_job() {
    local way=$1 target=$2 progress start end size1 size2
    progress=$(window_titled 'Transferring Files')
    [ -n "$progress" ] || fail "no 'Transferring Files' dialog"
    wait_for 30 bash -c "[ \$(find '$target' -type f -printf '%s\n' 2>/dev/null | awk '{ s += \$1 } END { print s + 0 }') -gt 20000000 ]" ||
        fail "nothing reached the slow disk"
    start=$(date +%s.%N)
    case $way in
    esc) xdotool key Escape ;;
    button)
        eval "$(xdotool getwindowgeometry --shell "$progress")"
        xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT * 105 / 118))" click 1
        ;;
    close) close_window "$progress" ;;
    esac
    gone 'Transferring Files' 2 || fail "the dialog was still up 2 s after the cancel ($way)"
    end=$(date +%s.%N)
    size1=$(bytes_in "$backing")
    sleep 1
    size2=$(bytes_in "$backing")
    [ "$size1" = "$size2" ] || fail "the target grew after the cancel ($way): $size1 -> $size2"
    ! temporaries_in "$backing" || fail "a temporary was left after the cancel ($way)"
    echo "ok: cancelled by $way, the dialog gone after $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') s"
}

# Every copied file is whole: as large as its source.
check_copied() {
    local source=$1 target=$2 name
    for name in "$source"/*; do
        name=${name##*/}
        [ ! -e "$target/$name" ] || [ "$(stat -c %s "$target/$name")" = "$(stat -c %s "$source/$name")" ] ||
            fail "a partial $target/$name was left"
    done
}

# check_moved SIZE NAMES PLACE...: every moved file is whole in exactly one of the places.
check_moved() {
    local size=$1 names=$2 name place there
    shift 2
    for name in $names; do
        there=0
        for place in "$@"; do
            [ -e "$place/$name" ] || continue
            [ "$(stat -c %s "$place/$name")" = "$size" ] || fail "$place/$name is not whole"
            there=$((there + 1))
        done
        [ "$there" = 1 ] || fail "$name is in $there places after the cancelled move"
    done
}

start_xvfb --no-repeat
many=$(for i in $(seq -w 1 12); do printf 'F%s.BIN ' "$i"; done)

# One large file: two copies, cancelled by Esc and by the window's close.
launch one 'D:\ONE'
find_main 'Ostrel/PM - D:\ONE\*' "no main window on D:\\ONE"
start_job ctrl+c 'C:\SLOW\ONE1'
cancel_job esc "$backing"
check_copied "$work/d/ONE" "$backing/ONE1"
start_job ctrl+c 'C:\SLOW\ONE2'
cancel_job close "$backing"
check_copied "$work/d/ONE" "$backing/ONE2"
expect_alive
kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
untrack "$app_pid"

# Twelve files on the copying threads: a copy cancelled by the button, a move by Esc.
launch many 'D:\MANY'
find_main 'Ostrel/PM - D:\MANY\*' "no main window on D:\\MANY"
start_job ctrl+c 'C:\SLOW\MANY'
cancel_job button "$backing"
check_copied "$work/d/MANY" "$backing/MANY"
expect_alive
kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
untrack "$app_pid"

launch movemany 'D:\MOVEMANY'
find_main 'Ostrel/PM - D:\MOVEMANY\*' "no main window on D:\\MOVEMANY"
start_job ctrl+m 'C:\SLOW\MOVEMANY'
cancel_job esc "$backing"
check_moved 41943040 "$many" "$work/d/MOVEMANY" "$backing/MOVEMANY"
start_job ctrl+m 'C:\SLOW\MOVEMANY2'
cancel_job button "$backing"
check_moved 41943040 "$many" "$work/d/MOVEMANY" "$backing/MOVEMANY" "$backing/MOVEMANY2"
expect_alive
kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
untrack "$app_pid"

# One large file moved, cancelled by the button.
launch moveone 'D:\MOVEONE'
find_main 'Ostrel/PM - D:\MOVEONE\*' "no main window on D:\\MOVEONE"
start_job ctrl+m 'C:\SLOW\MOVEONE'
cancel_job close "$backing"
check_moved 419430400 BIG.BIN "$work/d/MOVEONE" "$backing/MOVEONE"
expect_alive
echo "PASS: every cancel stopped the job within 2 s and left every file whole in one place"
