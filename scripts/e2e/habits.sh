#!/usr/bin/env bash
# End-to-end check of the Linux habits in a real X server: ostrel32, started with a host path
# (its drive form D:\SRC\ must be the title), scrolls its listing with the mouse wheel (a notch
# down takes the first entry's row out of view, a notch up brings it back to the same cell),
# and its help window (F1) closes with Esc.
#   scripts/e2e/habits.sh BUILD/app/ostrel32 BUILD/tests/tools/gridcells
# Exit code 0 on success, 77 when Xvfb, xdotool or xset is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32 path/to/gridcells}
gridcells=${2:?usage: $0 path/to/ostrel32 path/to/gridcells}
for tool in Xvfb xdotool xset; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-e2e-habits-XXXXXX")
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

# D:\SRC holds four hundred files: many more rows than the small window shows.
mkdir -p "$work/c" "$work/d/SRC" "$work/home" "$work/run"
chmod 700 "$work/run"
( cd "$work/d/SRC" && seq -f 'F%03g.TXT' 400 | xargs touch )

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
xset r off

# The start directory as a shell hands it over: a host path.
env -u HELP QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/run" OSTREL_RUNTIME_DIR="$work/run" \
    XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" OSTREL_PATH='C:\' \
    OSTREL_DRIVES="C=$work/c,D=$work/d" "$program" "$work/d/SRC" >"$work/ostrel.log" 2>&1 &
app_pid=$!

wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    while :; do
        "$@" && return 0
        kill -0 "$app_pid" 2>/dev/null || fail "ostrel32 ended"
        [ "$SECONDS" -ge "$end" ] && return 1
        sleep 0.03
    done
}

window=""
find_window() {
    local id
    for id in $(xdotool search --name 'Ostrel/PM - ' 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id")" = 'Ostrel/PM - D:\SRC\*' ]; then
            window=$id
            return 0
        fi
    done
    return 1
}
wait_for 10 find_window ||
    fail "no window titled 'Ostrel/PM - D:\\SRC\\*': the host path $work/d/SRC did not start there"
echo "ok: a host path on the command line starts in its drive form"

# The marked cells below the separator, one "X Y W H" line each.
marked_cells() {
    local out sep
    out=$("$gridcells" "$window" 2>/dev/null) || return 1
    sep=$(awk '$1 == "separator" { print $2 }' <<<"$out")
    [ -n "$sep" ] || return 1
    awk -v top="$sep" '$1 == "cell" && $3 > top { print $2, $3, $4, $5 }' <<<"$out"
}

xdotool windowsize --sync "$window" 400 300
xdotool windowfocus --sync "$window"
first=""
one_marked() { first=$(marked_cells) && [ -n "$first" ] && [ "$(wc -l <<<"$first")" -eq 1 ]; }
wait_for 5 one_marked || fail "the first entry is not shown marked [${first:-}]"
read -r cell_x cell_y cell_w cell_h <<<"$first"

# The wheel over the grid: a notch down scrolls three rows, so the first entry's row leaves
# the view; a notch up brings it back where it was.
xdotool mousemove --window "$window" $((cell_x + cell_w / 2)) $((cell_y + 3 * cell_h))
none_marked() { local now; now=$(marked_cells) && [ -z "$now" ]; }
xdotool click 5
wait_for 3 none_marked || fail "a notch down did not scroll the first entry out of view [$(marked_cells || true)]"
echo "ok: the wheel scrolls the listing down"
back_again() { local now; now=$(marked_cells) && [ "$now" = "$first" ]; }
xdotool click 4
wait_for 3 back_again || fail "a notch up did not bring the first entry back to [$first]: [$(marked_cells || true)]"
echo "ok: the wheel scrolls the listing back up"

# Help (F1) in a window of its own; Esc in it closes it.
help_shown() { xdotool search --onlyvisible --name '^Help for Ostrel/PM$' >/dev/null 2>&1; }
help_gone() { ! help_shown; }
xdotool key F1
wait_for 5 help_shown || fail "F1 showed no help window"
help=$(xdotool search --onlyvisible --name '^Help for Ostrel/PM$' | head -n1)
xdotool windowactivate --sync "$help" 2>/dev/null || xdotool windowfocus --sync "$help"
xdotool key Escape
wait_for 3 help_gone || fail "Esc did not close the help window"
echo "ok: Esc closes the help window"
kill -0 "$app_pid" 2>/dev/null || fail "ostrel32 ended"
echo "PASS"
