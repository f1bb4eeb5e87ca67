#!/usr/bin/env bash
# End-to-end check in a real X server that the listing follows another program's changes:
# ostrel32 shows D:\ while this script creates, renames and deletes files there with the
# shell; the listing is read back through the program's own clipboard command (Ctrl+A marks
# every entry, Ctrl+Ins copies the marked entries' paths), and the marks made before a change
# must still be the marks after it.
#   scripts/e2e/follow.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool, xclip or xset is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
. "$(dirname "$0")/lib.sh"
need_tools xclip xset

make_workdir follow
for name in APPLE.TXT BANANA.TXT CHERRY.TXT; do echo "$name" >"$work/d/$name"; done

start_xvfb --no-repeat
launch ostrel 'D:\'

# The paths of the marked entries as the program copies them, sorted.
marked_paths() { copied | sort; }
paths() { printf 'D:\\%s\n' "$@" | sort; }
# every_entry_is NAME...: Ctrl+A and Ctrl+Ins give exactly these entries.
every_entry_is() {
    xdotool key ctrl+a
    [ "$(marked_paths)" = "$(paths "$@")" ]
}

find_main 'Ostrel/PM - D:\*'
wait_for 5 every_entry_is APPLE.TXT BANANA.TXT CHERRY.TXT || fail "the first listing is [$(marked_paths)]"

# Created, renamed and deleted by another program: the listing follows within a second.
touch "$work/d/NEW.TXT"
sleep 1
every_entry_is APPLE.TXT BANANA.TXT CHERRY.TXT NEW.TXT || fail "a created file: [$(marked_paths)]"
echo "ok: a file created by another program is listed"
mv "$work/d/NEW.TXT" "$work/d/RENAMED.TXT"
sleep 1
every_entry_is APPLE.TXT BANANA.TXT CHERRY.TXT RENAMED.TXT || fail "a renamed file: [$(marked_paths)]"
echo "ok: a renamed file is listed under its new name"
rm "$work/d/RENAMED.TXT"
sleep 1
every_entry_is APPLE.TXT BANANA.TXT CHERRY.TXT || fail "a deleted file: [$(marked_paths)]"
echo "ok: a deleted file is gone"

# The marks survive a rescan caused by a file nobody marked.
xdotool key ctrl+a
touch "$work/d/ZEBRA.TXT"
sleep 1
[ "$(marked_paths)" = "$(paths APPLE.TXT BANANA.TXT CHERRY.TXT)" ] || fail "the marks after a change: [$(marked_paths)]"
every_entry_is APPLE.TXT BANANA.TXT CHERRY.TXT ZEBRA.TXT || fail "the unrelated file: [$(marked_paths)]"
echo "ok: the marks survive a rescan for an unrelated file"

expect_alive
echo "PASS: the listing follows changes on disk"
