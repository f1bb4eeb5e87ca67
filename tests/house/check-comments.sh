#!/usr/bin/env bash
# Comments speak in this program's own voice: a file opens by saying what it owns, and a
# comment says what the code does and why. Module banners ("// Module FILES: ...") and bare
# step numbers ("// Step 10.") tell a reader nothing of that, so none may come back.
# Usage: check-comments.sh SOURCE_ROOT. Exits 1 and names every such line.
set -u
root=${1:?usage: check-comments.sh SOURCE_ROOT}
cd "$root" || exit 2
found=$(find app core items files operations commands config dragdrop resources platform tests bench \
    -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.cc' -o -name '*.hpp' \) -print0 2>/dev/null |
    xargs -0 grep -nE '^[[:space:]]*//[[:space:]]*(Module [A-Z]+[:/ ]|Steps? [0-9]+[.:, ])' 2>/dev/null)
if [ -n "$found" ]; then
    echo "$found" >&2
    echo "comments above are module banners or step numbers; say what the code does instead" >&2
    exit 1
fi
echo "no module banners or step numbers in comments"
