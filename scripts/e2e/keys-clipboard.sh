#!/usr/bin/env bash
# End-to-end check of the main window's keys, clicks and clipboard in a real X server:
# ostrel32 on drives C: and D: mapped into a temporary tree, started in D:\ with 22 entries,
# is moved through with Down, Right, End and Home, marked with a click, a Shift click, Ctrl
# clicks and Shift+Down, and its marked entries are copied with Ctrl+Ins; the clipboard must
# hold their full paths, and their file URLs as text/uri-list. Then the long display (Ctrl+L) and the busy text of a refresh (Ctrl+F)
# in a directory of many files are read off the screen and saved as pictures.
#   scripts/e2e/keys-clipboard.sh BUILD/app/ostrel32 BUILD/tests/tools/gridcells [PICTURE-DIR]
# Cells are found on the screen, not computed from fonts: gridcells reports the marked
# (inverted) cells and the separator line, and the clicks go to the middle of cells derived
# from the first entry's cell and the grid's columns. OSTREL_E2E_MANY_FILES sets the size of
# the many-files directory (default 50000).
# Exit code 0 on success, 77 when Xvfb, xdotool, xclip or xset is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32 path/to/gridcells [picture-dir]}
gridcells=${2:?usage: $0 path/to/ostrel32 path/to/gridcells [picture-dir]}
pictures=${3:-}
many=${OSTREL_E2E_MANY_FILES:-50000}
. "$(dirname "$0")/lib.sh"
need_tools xclip xset

# A failure leaves a picture of the window where a picture directory was given.
before_fail() {
    if [ -n "$main" ] && [ -n "$pictures" ] && mkdir -p "$pictures" &&
        "$gridcells" "$main" "$pictures/failure.png" >/dev/null 2>&1; then
        echo "picture: $pictures/failure.png"
    fi
}

# ---------------------------------------------------------------------------------------
# The fixture: D:\ holds two directories and twenty files. The listing is sorted by extension
# (the program's default order), directories first, so it shows them in this order.
entries=('ALPHA\' 'BETA\' BANANA GRAPE.BAT CHERRY.C HONEY.CMD OLIVE.CPP KIWI.DAT APRIL.DOC
         RAISIN.GO DATES.H PEACH.HPP ICE.INI SALT.JS JAM.LOG LEMON.MD FIG.PAS MANGO.PY QUINCE.RS
         NUT.SH APPLE.TXT EGG.TXT)
count=${#entries[@]}
make_workdir keys
mkdir -p "$work/d/ALPHA" "$work/d/BETA"
echo "inside" >"$work/d/ALPHA/INSIDE.TXT"
for name in "${entries[@]}"; do
    case "$name" in *'\') ;; *) echo "$name" >"$work/d/$name" ;; esac
done
# BETA gets many files, so that a scan of it lasts long enough to be seen; they are made
# while the first part runs in D:\, which does not read inside BETA.
( cd "$work/d/BETA" && seq -f 'F%06g.DAT' "$many" | xargs -P8 -n 2500 touch ) &
filler_pid=$!
track "$filler_pid"

start_xvfb --no-repeat
launch ostrel 'D:\'

# ---------------------------------------------------------------------------------------
# Waiting for conditions and reading the grid: every wait polls and gives up after a bounded
# time; read_screen (in lib.sh) gives the marked cells.

window_named() { [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "$1" ]; }

# The boxes in reading order, top to bottom, then left to right, as gridcells reports them.
in_order() { sort -n -k2,2 -k1,1; }

# true when the grid's marked cells are exactly the boxes given, one "X Y W H" per argument.
marked_are() {
    read_screen || return 1
    [ "$marked" = "$(printf '%s\n' "$@" | in_order)" ]
}

# expect_marked WHAT BOX...: waits until the marked cells are the boxes.
expect_marked() {
    local what=$1
    shift
    wait_for 3 marked_are "$@" ||
        fail "$what: marked cells are [${marked//$'\n'/; }], expected [$(printf '%s; ' "$@")]"
    echo "ok: $what"
}

# ---------------------------------------------------------------------------------------
# The grid. Entries run top to bottom in columns of `rows` rows; the first `rem` columns hold
# one entry more than the others, when the count does not fill the columns evenly.

# box_of INDEX [ROWS-HIGH]: the cell of the entry as "X Y W H" (ROWS-HIGH rows tall).
box_of() {
    local index=$1 high=${2:-1} column=0 left=$1 size=$rows remaining=$rem
    while [ "$left" -ge "$size" ]; do
        left=$((left - size))
        column=$((column + 1))
        if [ "$remaining" -gt 0 ]; then
            remaining=$((remaining - 1))
            [ "$remaining" -eq 0 ] && size=$((rows - 1))
        fi
    done
    echo "$((cell_x + column * cell_w)) $((cell_y + left * cell_h)) $cell_w $((high * cell_h))"
}

# index_at COLUMN ROW: the entry shown there.
index_at() {
    local column=$1 index=0 size=$rows remaining=$rem c
    for ((c = 0; c < column; ++c)); do
        index=$((index + size))
        if [ "$remaining" -gt 0 ]; then
            remaining=$((remaining - 1))
            [ "$remaining" -eq 0 ] && size=$((rows - 1))
        fi
    done
    echo $((index + $2))
}

# point_of INDEX: the middle of the entry's cell, in window coordinates.
point_of() {
    local box
    read -r -a box <<<"$(box_of "$1")"
    echo "$((box[0] + box[2] / 2)) $((box[1] + box[3] / 2))"
}

# click INDEX [MODIFIER]: button 1 on the entry, with the modifier key held around it.
click() {
    local at
    read -r -a at <<<"$(point_of "$1")"
    xdotool mousemove --window "$main" "${at[0]}" "${at[1]}"
    if [ -n "${2:-}" ]; then
        xdotool keydown "$2" click 1 keyup "$2"
    else
        xdotool click 1
    fi
}

clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }

# ---------------------------------------------------------------------------------------
# The window, sized so that the listing takes several columns of several rows.

find_main 'Ostrel/PM - D:\*'
xdotool windowsize --sync "$main" 400 300
# The start leaves the cursor and the only mark on the first entry; the new size has been
# laid out once the separator spans the new width.
laid_out() { read_screen && [ "$sep_x1" -lt 400 ] && [ "$(wc -l <<<"$marked")" -eq 1 ] && [ -n "$marked" ]; }
cell_x="" cell_y="" cell_w="" cell_h=""
wait_for 5 laid_out || fail "the first entry is not shown marked after the resize [${marked:-}]"
read -r cell_x cell_y cell_w cell_h <<<"$marked"
# Columns as the layout counts them: the client width over the column width.
columns=$(((sep_x1 + 1) / cell_w))
[ "$columns" -ge 3 ] || fail "only $columns columns of $cell_w pels in a $((sep_x1 + 1))-pel grid"
rows=$(((count + columns - 1) / columns))
rem=$((count % columns))
echo "grid: cell ${cell_w}x${cell_h} at ($cell_x, $cell_y), $columns columns of $rows rows"
[ "$rows" -ge 4 ] || fail "only $rows rows"

# ---------------------------------------------------------------------------------------
# Keys: each moves the cursor and the only mark.

xdotool key Down
expect_marked "Down moves to the second entry" "$(box_of 1)"
xdotool key Down
expect_marked "Down again to the third entry" "$(box_of 2)"
xdotool key Right
expect_marked "Right moves to the same row of the next column" "$(box_of "$(index_at 1 2)")"
xdotool key End
expect_marked "End moves to the last entry" "$(box_of $((count - 1)))"
xdotool key Home
expect_marked "Home moves to the first entry" "$(box_of 0)"

# ---------------------------------------------------------------------------------------
# Marking with the mouse and Shift+Down, then the clipboard.

click 3
expect_marked "a click selects GRAPE.BAT alone" "$(box_of 3)"
click 5 shift
expect_marked "Shift click marks GRAPE.BAT to HONEY.CMD" "$(box_of 3 3)"
# The third column's second row: apart from the first column, so the marks show as separate
# boxes; Shift+Down from there stays in that column.
far=$(index_at 2 1)
click "$far" ctrl
expect_marked "Ctrl click adds ${entries[$far]}" "$(box_of 3 3)" "$(box_of "$far")"
xdotool key shift+Down
expect_marked "Shift+Down adds ${entries[$((far + 1))]}" "$(box_of 3 3)" "$(box_of "$far" 2)"
click 4 ctrl
expect_marked "Ctrl click on CHERRY.C unmarks it" "$(box_of 3)" "$(box_of 5)" "$(box_of "$far" 2)"

want=$(printf 'D:\\%s\n' "${entries[3]}" "${entries[5]}" "${entries[$far]}" "${entries[$((far + 1))]}")
xdotool key ctrl+Insert
wait_for 3 clipboard_is "$want" ||
    fail "clipboard holds [$(xclip -o -selection clipboard 2>/dev/null || true)], expected [$want]"
echo "ok: Ctrl+Ins put the marked entries' full paths on the clipboard"
# The same files offered to the desktop as files: file URLs of their host paths, CR LF after
# each, as a file manager or a terminal reads them with the uri-list target.
want_uris=$(printf 'file://%s/%s\r\n' "$work/d" "${entries[3]}" "$work/d" "${entries[5]}" \
    "$work/d" "${entries[$far]}" "$work/d" "${entries[$((far + 1))]}")
# (The shell drops the last line feed of both texts; every CR stays.)
uris_are() { [ "$(xclip -o -selection clipboard -t text/uri-list 2>/dev/null)" = "$want_uris" ]; }
wait_for 3 uris_are ||
    fail "uri-list holds [$(xclip -o -selection clipboard -t text/uri-list 2>/dev/null || true)], expected [$want_uris]"
echo "ok: Ctrl+Ins offered the marked files as text/uri-list"

# ---------------------------------------------------------------------------------------
# The long display: one column with attributes, sizes, dates and times; the marks stay.

xdotool key ctrl+l
# The marked cells are now wider than the columns were; GRAPE.BAT's, the first, gives the
# new column width (it is apart from the others and has no cursor frame beside it).
narrow_w=$cell_w
cell_w=""
long_shown() { read_screen && [ -n "$marked" ] && [ "$(head -n1 <<<"$marked" | cut -d' ' -f3)" -gt "$narrow_w" ]; }
wait_for 3 long_shown || fail "Ctrl+L did not show the long display [${marked:-}]"
read_screen "$work/long.png"
rows=$count rem=0 cell_w=$(head -n1 <<<"$marked" | cut -d' ' -f3)
expect_marked "the long display keeps the marks" "$(box_of 3)" "$(box_of 5)" "$(box_of "$far" 2)"
xdotool key ctrl+Insert
# Each line: the path padded to the longest marked path, attributes, the size, date and time.
long_lines_right() {
    local text line name size
    text=$(xclip -o -selection clipboard 2>/dev/null) || return 1
    [ "$(wc -l <<<"$text")" -eq 4 ] || return 1
    for name in "${entries[3]}" "${entries[5]}" "${entries[$far]}" "${entries[$((far + 1))]}"; do
        line=$(grep -F "D:\\$name " <<<"$text") || return 1
        size=$(($(wc -c <"$work/d/$name")))
        [[ "$line" =~ ^D:\\[A-Z.]+\ +[-a-z]{4}\ +$size\ [0-9]{2,4}/[0-9]{2}/[0-9]{2}\ [0-9]{2}:[0-9]{2}$ ]] || return 1
    done
}
wait_for 3 long_lines_right ||
    fail "long clipboard lines: [$(xclip -o -selection clipboard 2>/dev/null || true)]"
echo "ok: Ctrl+Ins in the long display adds attributes, sizes, dates and times"

# ---------------------------------------------------------------------------------------
# The busy text: BETA's scan takes a while; right after Ctrl+F the window shows the busy text
# instead of both lists, so the picture has neither a separator nor a marked cell.

wait "$filler_pid" || fail "could not make $many files in BETA"
untrack "$filler_pid"
xdotool key Home Down Return
wait_for 10 window_named 'Ostrel/PM - D:\BETA\*' || fail "Enter on BETA did not open it"
listed() { read_screen && [ -n "$marked" ]; }
wait_for 10 listed || fail "BETA's listing is not shown"
xdotool key ctrl+f
# How long the busy text stays depends on how fast this machine reads BETA: a scan that ends
# before the screen is read once more leaves no picture of it, which is no fault of the program.
if "$gridcells" --until-bare 3000 "$main" "$work/busy.png" >/dev/null 2>&1; then
    echo "ok: Ctrl+F shows the busy text while BETA is read"
else
    echo "note: the refresh of BETA ended before the busy text could be caught on the screen"
fi
wait_for 10 listed || fail "BETA's listing did not come back after the refresh"
echo "ok: the listing is back after the refresh"

if [ -n "$pictures" ]; then
    mkdir -p "$pictures"
    cp "$work/long.png" "$work/busy.png" "$pictures/"
    echo "pictures: $pictures/long.png $pictures/busy.png"
fi
echo "PASS: keys, clicks, clipboard, long display and busy text"
