#!/usr/bin/env bash
# A system folder does not ask which program it is in. The record's features are the window
# shell's own (app/); every other folder acts on a strategy chosen with the program, the
# profile's policy or a plain value of the record, so no folder outside app/ may read
# Program().features (or .features of a record it holds). Comments are not code and may name it.
# Usage: check-program-record.sh SOURCE_ROOT. Exits 1 and names every such line.
set -u
root=${1:?usage: check-program-record.sh SOURCE_ROOT}
cd "$root" || exit 2
found=$(find core items files operations commands config dragdrop resources \
    -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null |
    xargs -0 awk '{ code = $0; sub(/\/\/.*/, "", code) }
        code ~ /(\.|->)[[:space:]]*features[[:space:]]*(\.|->)/ { print FILENAME ":" FNR ": " $0 }' 2>/dev/null)
if [ -n "$found" ]; then
    echo "$found" >&2
    echo "the lines above ask the program record's features outside app/; choose a strategy with" >&2
    echo "the program (app/programchoice.cpp) or give the record a plain value instead" >&2
    exit 1
fi
echo "no system folder outside app/ reads the program's features"
