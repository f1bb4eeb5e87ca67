#!/bin/sh
# Takes a picture of every dialog template of the program under a private Xvfb server, so the
# layout can be looked at: texts must fit their controls and no two controls may overlap.
# Each dialog is shown by the showdialog tool (tests/tools) with long sample texts and cropped
# from the screen into BUILD/shots/<id>.png; the 16-bit program's own templates
# (resources/ostrelpm/*.dlg16) go to BUILD/shots/16-<file>.png.
#
#   scripts/screenshot-dialogs.sh [BUILD-DIR] [DIALOG-ID ...]
#
# Needs Xvfb, xwd and ImageMagick (apt-get install -y xvfb x11-apps imagemagick); uses
# openbox for window frames with titles when it is installed.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-resources}
[ $# -gt 0 ] && shift
ids=${*:-"300 307 314 323 332 337 343 349 357 364 385 397 461 469 484 502 509 523 549 600"}
# The first "convert" on PATH may not be ImageMagick's.
convert=/usr/bin/convert

cmake --build "$build" --target showdialog >/dev/null
tool="$build/tests/tools/showdialog"
shots="$build/shots"
mkdir -p "$shots"

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wm=""
trap 'kill $xvfb ${wm:-} 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
if command -v openbox >/dev/null 2>&1; then
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
fi

# shoot ID PNG [SCRIPT]: shows the dialog and crops the screen to it (it sits near the top
# left on a black screen).
shoot() {
    "$tool" "$1" 2500 ${3:-} &
    shown=$!
    sleep 1.5
    xwd -root -silent | "$convert" xwd:- -crop 900x700+0+0 +repage -trim +repage "png:$2"
    wait $shown || echo "dialog $1: showdialog failed" >&2
    echo "$2"
}

for id in $ids; do
    shoot "$id" "$shots/$id.png"
done
if [ $# -eq 0 ]; then
    for script in "$top"/resources/ostrelpm/*.dlg16; do
        id=$(sed -n 's/^DIALOG \([0-9]*\).*/\1/p' "$script" | head -n 1)
        shoot "$id" "$shots/16-$(basename "$script" .dlg16).png" "$script"
    done
fi
