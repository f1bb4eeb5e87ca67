#!/usr/bin/env bash
# The options every Linux program takes: --help and --version of each program print their
# text on standard output and exit 0 without a window (no display is set), and
# `cmake --install` puts a manual page for each program beside the programs.
#   tests/cli/options.sh BUILD_DIR
# Exit code 0 on success, 1 on failure.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-options-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for program in ostrel32 ostrelpm ostreldos ostrelcmd; do
    binary="$build/app/$program"
    [ -x "$binary" ] || fail "$binary was not built"
    for option in --help --version; do
        rc=0
        out=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_RUNTIME_DIR="$work" \
            timeout 10 "$binary" "$option" 2>"$work/err") || rc=$?
        [ "$rc" -eq 0 ] || fail "$program $option exited $rc: $(cat "$work/err")"
        case "$option" in
        --help) grep -q "^Usage: $program" <<<"$out" || fail "$program --help printed '$out'" ;;
        --version) grep -qE "^$program \(Ostrel/PM\) [0-9]+\.[0-9]+$" <<<"$out" || fail "$program --version printed '$out'" ;;
        esac
        echo "ok: $program $option"
    done
done

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(tail -5 "$work/install.log")"
for program in ostrel32 ostrelpm ostreldos ostrelcmd; do
    page=$(find "$work/prefix" -path "*/man1/$program.1" | head -n1)
    [ -n "$page" ] || fail "no manual page $program.1 was installed"
    if command -v man >/dev/null 2>&1; then
        MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "$program" || fail "man cannot show $page"
    fi
    echo "ok: $page"
done
echo "PASS: --help and --version of each program, and their manual pages installed"
