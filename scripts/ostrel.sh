#!/usr/bin/env bash
# Sets up a Debian 12 machine for Ostrel/PM, builds it, and then either starts the program
# ("run", the default) or runs the whole test suite headless ("test").
#   scripts/ostrel.sh run [--16] [start directory]    (--16: the smaller program, ostrelpm)
#   scripts/ostrel.sh dosbox                          (the DOS box that ostrelpm hands DOS commands to)
#   scripts/ostrel.sh test [--sanitize | --tsan]
#     --sanitize: an AddressSanitizer and UndefinedBehaviorSanitizer build (BUILD-asan) runs
#                 the unit and fault tests; --tsan: a ThreadSanitizer build (BUILD-tsan) runs
#                 the engine, platform and fault tests (operations, dos, files, fault).
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-run}
[ $# -gt 0 ] && shift
build=${OSTREL_BUILD_DIR:-$top/build}

packages=(build-essential cmake pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev libxcb1-dev
          libfontconfig-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps xterm xclip x11-xserver-utils imagemagick xdg-utils
          file shared-mime-info dosfstools python3 tmux nnn mc fuse3 python3-fusepy sshfs openssh-server
          openssh-client gvfs gvfs-backends gvfs-fuse libglib2.0-bin dbus)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# A sanitizer form of the test command builds into a directory of its own.
sanitize=""
if [ "$mode" = test ]; then
    case "${1:-}" in
        --sanitize) sanitize=address,undefined; build=$build-asan; shift ;;
        --tsan) sanitize=thread; build=$build-tsan; shift ;;
    esac
fi

configure_and_build() {
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_SANITIZE="$sanitize" >/dev/null
    cmake --build "$build" -j"$(nproc)"
}

install_missing
configure_and_build

case "$mode" in
    run)
        program=ostrel32
        if [ "${1:-}" = "--16" ]; then
            program=ostrelpm
            shift
        fi
        exec "$build/app/$program" "$@"
        ;;
    dosbox)
        exec "$build/app/ostreldos" "$@"
        ;;
    test)
        export QT_QPA_PLATFORM=offscreen
        cd "$build"
        suppressions=$top/tests/sanitizers
        case "$sanitize" in
            address,undefined)
                export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
                export LSAN_OPTIONS=suppressions=$suppressions/lsan.supp:print_suppressions=0
                export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
                ctest -j"$(nproc)" --output-on-failure --timeout 600 -LE e2e
                ;;
            thread)
                export TSAN_OPTIONS=suppressions=$suppressions/tsan.supp:halt_on_error=0:second_deadlock_stack=1
                ctest -j"$(nproc)" --output-on-failure --timeout 900 -L '^(operations|dos|files|fault)$'
                ;;
            *)
                ctest -j"$(nproc)" --output-on-failure --timeout 300
                ;;
        esac
        ;;
    *)
        echo "usage: $0 [run [--16] [directory] | dosbox | test [--sanitize | --tsan]]" >&2
        exit 2
        ;;
esac
