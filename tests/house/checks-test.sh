#!/usr/bin/env bash
# The house checks, run on small trees made here: a clean tree passes, and each case of the
# table below, one bad line in an otherwise clean tree, makes its check fail and name the file.
# Usage: checks-test.sh DIRECTORY_OF_THE_CHECKS
set -u
here=${1:?usage: checks-test.sh DIRECTORY_OF_THE_CHECKS}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

mkdir -p "$tree"/{app,core,items,files,operations,commands,config,dragdrop,resources,platform}
cat >"$tree/resources/commandids.h" <<'H'
#pragma once
#include "platform/os2def.h"
constexpr USHORT IDM_EXIT = 263;  // a comment may say IDM_EXIT = 263 or "Ostrel/PM"
H
cat >"$tree/resources/dialogids.h" <<'H'
#pragma once
constexpr USHORT ID_DEST_COPY = 533;
H
cat >"$tree/resources/texts.h" <<'H'
#pragma once
inline constexpr char kProgramTitle[] = "Ostrel/PM";
inline constexpr char kQuestionEnd[] = " ?";
H
touch "$tree/platform/os2def.h"
cat >"$tree/app/clean.cpp" <<'H'
// A clean file: standard headers, ours, the platform's, ids and texts from their homes.
#include "resources/commandids.h"
#include "resources/texts.h"
#include <string>
#include <vector>
/* "Ostrel/PM" in a block comment is no text
   WinMessageBox(HWND_DESKTOP, 0, "in a comment", "either", 0, 0); */
void Ask(const std::string& path)
{
    WinMessageBox(HWND_DESKTOP, 0, kProgramTitle + path + kQuestionEnd,
                  kProgramTitle, 0, 0);
    if (id == IDM_EXIT) {}
    const CopyMoveRadioIds radios{ID_DEST_COPY, ID_DEST_COPY, ID_DEST_COPY};
    if (Program().features.subDirectorySizes) {}
}
H
cat >"$tree/items/clean.cpp" <<'H'
// A comment may say that Program().features is the window shell's.
bool Pictures() { return DriveRulesInUse().pictures && Program().pairedSizeValues; }
H

expect() {  # expect CHECK WANT(0|1) CASE
    local out rc
    out=$("$here/$1" "$tree" 2>&1)
    rc=$?
    if [ "$2" = 0 ] && [ $rc -ne 0 ]; then
        echo "FAIL [$3]: $1 refused a clean tree:"; echo "$out"; failures=$((failures + 1))
    elif [ "$2" = 1 ] && { [ $rc -ne 1 ] || ! grep -q "app/bad\.\(cpp\|h\)" <<<"$out"; }; then
        echo "FAIL [$3]: $1 answered $rc without naming app/bad:"; echo "$out"; failures=$((failures + 1))
    fi
}

expect check-layering.sh 0 "clean tree"
expect check-one-home.sh 0 "clean tree"
expect check-comments.sh 0 "clean tree"
expect check-program-record.sh 0 "clean tree"

# check | name | the bad file's text (\n for a new line)
cases=(
    "check-layering.sh|POSIX header|#include <unistd.h>"
    "check-layering.sh|POSIX header with blanks|  #  include   <fcntl.h>  // why not"
    "check-layering.sh|sys header|#include <sys/stat.h>"
    "check-layering.sh|sys header quoted|#include \"sys/stat.h\""
    "check-layering.sh|X11 header|#include <X11/Xlib.h>"
    "check-layering.sh|xcb header|#include <xcb/xcb.h>"
    "check-layering.sh|Qt header|#include <QString>"
    "check-layering.sh|threads header|#include <pthread.h>"
    "check-layering.sh|host files by the standard library|#include <filesystem>"
    "check-layering.sh|a header of ours that does not exist|#include \"app/nothere.h\""
    "check-layering.sh|a computed include|#include HEADER_NAME"
    "check-layering.sh|include_next|#include_next <stdio.h>"
    "check-layering.sh|asking for a header|#if __has_include(<unistd.h>)\n#endif"
    "check-layering.sh|declaring a C function by hand|extern \"C\" int unlink(const char*);"
    "check-comments.sh|a module banner|// Module FILES: the scan."
    "check-comments.sh|a bare step number|void F()\n{\n    // Step 10.\n}"
    "check-one-home.sh|command id outside its header|constexpr USHORT IDM_EXIT = 263;"
    "check-one-home.sh|message number outside its header|#define UM_THING 4200"
    "check-one-home.sh|control ids as bare numbers|const CopyMoveRadioIds r{533, 534, 535};"
    "check-one-home.sh|literal box text|void F() { WinMessageBox(HWND_DESKTOP, 0, \"Cannot Go\", kProgramTitle, 0, 0); }"
    "check-one-home.sh|literal box title on the next line|void F() { WinMessageBox(HWND_DESKTOP, 0, kProgramTitle,\n    \"SOME ERROR\", 0, 0); }"
    "check-one-home.sh|literal text through a box helper|void F() { ShowErrorCodeBox(\"Could Not\", 0); }"
    "check-one-home.sh|a home text written again|const char* t = \"Ostrel/PM\";"
    "check-one-home.sh|a box title defined twice|constexpr const char* kOneTitle = \"TWICE\";\nconstexpr const char* kTwoTitle = \"TWICE\";"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r check name text <<<"$entry"
    printf '%b\n' "$text" >"$tree/app/bad.cpp"
    expect "$check" 1 "$name"
    rm -f "$tree/app/bad.cpp"
done

# A name defined twice among the homes themselves.
printf 'constexpr USHORT IDM_EXIT = 264;\n' >>"$tree/resources/dialogids.h"
out=$("$here/check-one-home.sh" "$tree" 2>&1)
if [ $? -ne 1 ] || ! grep -q "resources/dialogids.h:.*IDM_EXIT is defined again" <<<"$out"; then
    echo "FAIL [an id defined in two headers]:"; echo "$out"; failures=$((failures + 1))
fi

# The program's features asked outside the window shell, directly and through a held record.
for text in 'bool F() { return !Program().features.subDirectorySizes; }' \
            'void F(const ProgramRecord& p) { if (p . features . subDirectorySizes) G(); }'; do
    printf '%s\n' "$text" >"$tree/config/bad.cpp"
    out=$("$here/check-program-record.sh" "$tree" 2>&1)
    if [ $? -ne 1 ] || ! grep -q "config/bad\.cpp:1:" <<<"$out"; then
        echo "FAIL [features read in config/: $text]:"; echo "$out"; failures=$((failures + 1))
    fi
    rm -f "$tree/config/bad.cpp"
done

if [ $failures -gt 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "${#cases[@]} bad lines found, clean trees passed"
