#!/usr/bin/env bash
# Every number and text of the system has one home, and this check keeps it so:
#  - message numbers, command ids, control and dialog ids, string ids and help panels are
#    defined only in their headers (resources/messages.h, resources/commandids.h, resources/dialogids.h,
#    resources/stringids.h, resources/helptables.h), each name once;
#  - a record of control ids names them instead of writing bare numbers;
#  - no call that shows a box (WinMessageBox, ShowBox, ShowErrorCodeBox, ...) writes its text
#    or title as a literal: a text with an id is the string table's, one without is
#    resources/texts.h's, and a text written there appears nowhere else as a literal;
#  - no text a user sees is defined as a constant (a ...Title, ...Text, ...Format) twice.
# Usage: check-one-home.sh SOURCE_ROOT. Exits 1 and names every offending line.
set -u
root=${1:?usage: check-one-home.sh SOURCE_ROOT}
cd "$root" || exit 2

folders=(app core items files operations commands config dragdrop resources)
homes=" resources/messages.h resources/commandids.h resources/dialogids.h resources/stringids.h resources/helptables.h "
texts=resources/texts.h
id_name='(IDM|IDS|DLG|ID|DID|WM|UM|PANEL|HELPTABLE|HELPSUBTABLE|MENU)_[A-Z0-9_]+'

files=()
for folder in "${folders[@]}"; do
    [ -d "$folder" ] || continue
    while IFS= read -r -d '' file; do files+=("$file"); done < <(find "$folder" -type f \( -name '*.h' \
        -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.cxx' -o -name '*.inc' \) -print0 | sort -z)
done
[ ${#files[@]} -gt 0 ] || { echo "no source files below $root" >&2; exit 2; }

# One awk pass over every file; comments are blanked first (line and block comments, outside
# string literals), so that a comment may quote a text or name an id.
awk -v homes="$homes" -v texts="$texts" -v idname="$id_name" '
function strip(line,    out, i, c, n, instr) {
    out = ""; n = length(line); instr = 0
    for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        if (incomment) {
            if (c == "*" && substr(line, i + 1, 1) == "/") { incomment = 0; i++ }
            continue
        }
        if (instr) {
            out = out c
            if (c == "\\") { out = out substr(line, i + 1, 1); i++ }
            else if (c == "\"") instr = 0
            continue
        }
        if (c == "\"") { instr = 1; out = out c; continue }
        if (c == "/" && substr(line, i + 1, 1) == "/") break
        if (c == "/" && substr(line, i + 1, 1) == "*") { incomment = 1; i++; continue }
        out = out c
    }
    return out
}
function fail(where, what) { print where ": " what > "/dev/stderr"; failures++ }
FNR == 1 { incomment = 0; call = ""; depth = 0 }
{
    code = strip($0)
    where = FILENAME ":" FNR
    # Ids defined outside their homes, and names defined twice.
    rest = code
    while (match(rest, "(^|[^A-Za-z0-9_.>])" idname "[ \t]*=[ \t]*[^= \t]") ||
           match(rest, "#[ \t]*define[ \t]+" idname)) {
        token = substr(rest, RSTART, RLENGTH)
        match(token, idname); name = substr(token, RSTART, RLENGTH)
        if (index(homes, " " FILENAME " ") == 0)
            fail(where, name " is defined outside the ids headers")
        else if (name in defined && defined[name] != where)
            fail(where, name " is defined again (first at " defined[name] ")")
        else
            defined[name] = where
        rest = substr(rest, index(rest, name) + length(name))
    }
    # Records of control ids take names.
    if (code ~ /CopyMoveRadioIds[ \t]*[A-Za-z0-9_]*[ \t]*\{([^}]*,)?[ \t]*[0-9]/)
        fail(where, "a record of control ids written with bare numbers")
    # Literal texts in calls that show a box (WinMessageBox, ShowBox, ShowErrorCodeBox, ...),
    # followed over the lines of the call.
    if (depth == 0 && match(code, /[A-Za-z_]*Box\(/) && substr(code, RSTART, RLENGTH) != "ShowBoxOnWindowThread(") {
        at = RSTART
        call = ""; callwhere = where; depth = 0; code = substr(code, at)
        for (;;) {
            for (i = 1; i <= length(code); i++) {
                c = substr(code, i, 1)
                if (c == "(") depth++
                else if (c == ")") { depth--; if (depth == 0) break }
            }
            call = call substr(code, 1, i)
            break
        }
        if (depth == 0) { if (call ~ /"/) fail(callwhere, "a box shown with a literal text: " call); call = "" }
    } else if (depth > 0) {
        for (i = 1; i <= length(code); i++) {
            c = substr(code, i, 1)
            if (c == "(") depth++
            else if (c == ")") { depth--; if (depth == 0) break }
        }
        call = call " " substr(code, 1, i)
        if (depth == 0) { if (call ~ /"/) fail(callwhere, "a box shown with a literal text: " call); call = "" }
    }
    # Every literal of the line, for the texts home and for texts defined twice.
    rest = code
    while (match(rest, /"([^"\\]|\\.)*"/)) {
        lit = substr(rest, RSTART, RLENGTH)
        before = substr(rest, 1, RSTART - 1)
        rest = substr(rest, RSTART + RLENGTH)
        if (code ~ /^[ \t]*#[ \t]*include/) continue
        if (FILENAME == texts) { home[lit] = where; continue }
        seen[lit] = seen[lit] (seen[lit] == "" ? "" : " ") where
        if (before ~ /(constexpr|const)[^=]*(Title|Text|Format|Caption|Message)[^=]*=[ \t]*$/) {
            if (lit in constant && constant[lit] != where)
                fail(where, "the text " lit " is defined again (first at " constant[lit] ")")
            else
                constant[lit] = where
        }
    }
}
END {
    # A bit of punctuation (" ?") is no text of its own; it may stand anywhere.
    for (lit in home)
        if (lit in seen && length(lit) > 5)
            fail(seen[lit], "writes " lit ", whose home is " texts " (" home[lit] ")")
    exit failures > 0
}' "${files[@]}"
rc=$?
if [ $rc -ne 0 ]; then
    echo "a number or text has left its home" >&2
    exit 1
fi
echo "every id is defined in its header once; box texts come from the string table or $texts"
