#!/usr/bin/env bash
# End-to-end start-up check in a real X server: ostrel32 on drives C: and D: mapped into a
# temporary tree, started in D:\, must show its main window titled "Ostrel/PM - D:\*" with the
# drive row and the listing. Optionally saves a screenshot (needs ImageMagick).
#   scripts/e2e/startup.sh BUILD/app/ostrel32 [screenshot.png]
# Exit code 0 on success, 77 when Xvfb or xdotool is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32 [screenshot.png]}
shot=${2:-}
. "$(dirname "$0")/lib.sh"
need_tools

make_workdir startup
mkdir -p "$work/d/SRC" "$work/d/DOCS"
echo "read me" >"$work/d/README"
echo "notes" >"$work/d/NOTES.TXT"
echo "int main;" >"$work/d/SRC/MAIN.C"

start_xvfb
launch ostrel 'D:\'

want='Ostrel/PM - D:\*'
find_main "$want"
# The start-up dialog has closed once the window had its size.
[ -z "$(window_titled_now 'Ostrel/PM Initialization')" ] || fail "the start-up dialog is still shown"
if [ -n "$shot" ]; then
    screenshot "$shot"
fi
expect_alive
echo "PASS: window '$want'"
