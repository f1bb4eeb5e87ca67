# The set-up every end-to-end script shares, sourced after the script has read $program: the
# tools it needs (exit 77, skipped, when one is missing), a temporary tree with the isolated home
# and drives C: and D:, an Xvfb of its own on a display the server picks itself, the program
# started in that isolation, and the waits, checks and screenshots that find its windows. Every
# process started here or tracked is ended, and the tree removed, when the script exits.

work=""      # the temporary tree: c/ and d/ (drives C: and D:), home/, run/
xvfb_pid=""
app_pid=""   # the instance started last; the waits give up once it has ended
main=""      # the main window found by find_main
pids=()      # the processes ended at exit, the last started first
logs=()      # the files shown after a failure

# Exits 77 (skipped) unless Xvfb, xdotool and every tool named are on PATH.
need_tools() {
    local tool
    for tool in Xvfb xdotool "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}

# Whether ImageMagick's import and convert are there (the first convert on PATH need not be theirs).
have_imagemagick() {
    local tool
    for tool in /usr/bin/import /usr/bin/convert; do
        "$tool" -version 2>/dev/null | grep -q ImageMagick || return 1
    done
}

# Exits 77 (skipped) unless ImageMagick's import and convert are there.
need_imagemagick() {
    have_imagemagick || { echo "SKIP: ImageMagick's import or convert is missing"; exit 77; }
}

# Makes the tree ostrel-e2e-$1-* with c/, d/, home/ and run/ (0700), cleaned up at exit.
make_workdir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-e2e-$1-XXXXXX")
    trap cleanup EXIT
    mkdir -p "$work/c" "$work/d" "$work/home" "$work/run"
    chmod 700 "$work/run"
}

# Ends the tracked processes (the last started first, Xvfb after them) and removes the tree.
cleanup() {
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    if [ -n "$work" ]; then rm -rf "$work"; fi
}

# Ends the processes $@ when the script exits.
track() { pids+=("$@"); }

# Forgets the process $1, one the script has waited for itself (its id may be reused).
untrack() {
    local kept=() pid
    for pid in "${pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
    pids=("${kept[@]}")
}

# Starts Xvfb on a display it picks itself (-displayfd) and exports DISPLAY; with --no-repeat a
# key gives one press and one release however long xdotool holds it (xset r off).
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
    if [ "${1:-}" = --no-repeat ]; then xset r off; fi
}

# launch LOG START [VAR=VALUE...]: starts $program in START with its home, runtime and data
# directories in the tree, C:\ as its path and drives C: and D: on c/ and d/; VAR=VALUE add to
# that environment or replace a part of it. Its output goes to LOG.log; it becomes app_pid.
launch() {
    local log="$work/$1.log" start=$2
    shift 2
    env -u HELP QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/run" OSTREL_RUNTIME_DIR="$work/run" \
        XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" OSTREL_PATH='C:\' \
        OSTREL_DRIVES="C=$work/c,D=$work/d" "$@" "$program" "$start" >"$log" 2>&1 &
    app_pid=$!
    track "$app_pid"
    logs+=("$log")
}

# Prints FAIL and $*, runs the script's own before_fail where it has one, shows the visible
# windows' titles and the logs, and exits 1.
fail() {
    local window log
    echo "FAIL: $*"
    if declare -F before_fail >/dev/null; then before_fail || true; fi
    if [ -n "$xvfb_pid" ]; then
        echo "--- visible windows"
        for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            xdotool getwindowname "$window" 2>/dev/null || true
        done
    fi
    for log in "${logs[@]}"; do
        echo "--- ${log##*/}"
        cat "$log" 2>/dev/null || true
    done
    exit 1
}

# Whether app_pid still runs (true before anything is launched).
app_alive() { [ -z "$app_pid" ] || kill -0 "$app_pid" 2>/dev/null; }

# Fails unless app_pid still runs.
expect_alive() { app_alive || fail "${program##*/} ended"; }

# wait_for SECONDS COMMAND...: true once the command succeeds, false after SECONDS; fails at
# once where app_pid has ended.
wait_for() {
    local end=$((SECONDS + $1))
    shift
    while :; do
        "$@" && return 0
        expect_alive
        [ "$SECONDS" -ge "$end" ] && return 1
        sleep 0.05
    done
}

# Whether the file $1 holds the text $2.
holds() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }

# The id of the visible window titled exactly $1 now; empty if none. (xdotool takes a name as a
# pattern, so every visible window's title is compared instead.)
window_titled_now() {
    local window
    for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        if [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; then
            echo "$window"
            return 0
        fi
    done
    return 0
}

# The id of the visible window titled exactly $1, waiting up to $2 seconds (5); empty if none
# comes, or as soon as app_pid has ended.
window_titled() {
    local window
    for _ in $(seq $((${2:-5} * 20))); do
        window=$(window_titled_now "$1")
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        app_alive || return 0
        sleep 0.05
    done
    return 0
}

# Waits up to $2 seconds (5) until no visible window is titled $1; false if one still is.
gone() {
    for _ in $(seq $((${2:-5} * 20))); do
        [ -z "$(window_titled_now "$1")" ] && return 0
        sleep 0.05
    done
    return 1
}

# Gives the window $1 the input focus and waits for it (a window that cannot take it is passed over).
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }

# Waits up to ten seconds for the main window titled $1, keeps it in main and gives it the
# focus; fails with $2, or a message naming the title, where it does not come.
find_main() {
    local why="no window titled '$1'"
    main=$(window_titled "$1" 10)
    [ -n "$main" ] || fail "${2:-$why}"
    focus "$main"
}

# The text the program puts on the clipboard for Ctrl+Ins (the marked entries' paths), CRs
# dropped, waiting up to three seconds for it; the clipboard is emptied first so that no
# earlier text is taken for it.
copied() {
    local text=""
    xclip -selection clipboard -i </dev/null
    xdotool key ctrl+Insert
    for _ in $(seq 60); do
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        [ -n "$text" ] && break
        sleep 0.05
    done
    printf '%s\n' "$text" | tr -d '\r'
}

# read_screen [PICTURE]: the main window's grid read off the screen by $gridcells (saved as
# PICTURE where given): the separator in sep_y and sep_x1, the marked cells below it in marked,
# one "X Y W H" line each. Once the first cell is known (cell_x, cell_y, cell_w, cell_h), boxes
# are snapped to the grid's cells: the cursor's dotted frame beside a marked cell can add a pel.
read_screen() {
    local out
    out=$("$gridcells" "$main" "$@" 2>/dev/null) || return 1
    sep_y=$(awk '$1 == "separator" { print $2 }' <<<"$out")
    sep_x1=$(awk '$1 == "separator" { print $4 }' <<<"$out")
    [ -n "$sep_y" ] || return 1
    marked=$(awk -v top="$sep_y" -v cx="${cell_x:-}" -v cy="${cell_y:-}" -v cw="${cell_w:-}" -v ch="${cell_h:-}" '
        function snap(v, unit) { return int(v / unit + (v < 0 ? -0.5 : 0.5)) * unit }
        $1 == "cell" && $3 > top {
            if (cw == "") { print $2, $3, $4, $5; next }
            print cx + snap($2 - cx, cw), cy + snap($3 - cy, ch), snap($4, cw), snap($5, ch)
        }' <<<"$out")
}

# The whole screen as the PNG file $1. It is read with ImageMagick's import (a plain GetImage of
# the root window), not with `xwd -root`: on these machines xwd -root (also with -screen or
# -icmap) shows a Qt window opened over another Qt window as a black rectangle, even a plain Qt
# program's, while a raw GetImage of the root, import, and `xwd -id` of the window itself all
# show its pixels. xwd reads the root region by region per window visual and colormap, and Qt
# gives each window a colormap of its own; that is the likely cause, not confirmed.
grab_screen() { /usr/bin/import -window root "png:$1"; }

# Saves the whole screen as the PNG file $1 after a pause for the last paint; only a note where
# ImageMagick is missing.
screenshot() {
    sleep 0.5
    if have_imagemagick; then
        grab_screen "$1"
        echo "screenshot: $1"
    else
        echo "no screenshot: ImageMagick's import or convert is missing"
    fi
}

# check_drawn WINDOW TITLE NAME: fails unless the window's area of the screen holds more than a
# handful of colours (text, frames and buttons give dozens, an unpainted window one or two); the
# area is saved as NAME.png in $shots where the script was given a directory for screenshots.
check_drawn() {
    local window=$1 name=$2 file=$3 X Y WIDTH HEIGHT SCREEN colours
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    grab_screen "$work/screen.png"
    colours=$(/usr/bin/convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format %k info:)
    if [ -n "${shots:-}" ]; then
        /usr/bin/convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "png:$shots/$file.png"
    fi
    [ "$colours" -gt 8 ] || fail "'$name' ${WIDTH}x${HEIGHT}+${X}+${Y} shows only $colours colour(s)"
    echo "ok: '$name' drawn ($colours colours)"
}
