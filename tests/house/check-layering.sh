#!/usr/bin/env bash
# The system's folders may include the C++ standard library, their own headers and the
# platform's headers, nothing else: Qt, X11, xcb, fontconfig and the POSIX headers
# (<unistd.h>, <fcntl.h>, <sys/*.h>, <dirent.h>, <pthread.h>, ...) are the platform's alone.
# The build already keeps Qt out through the libraries' include paths; this check keeps out
# what the compiler would find anyway. Usage: check-layering.sh SOURCE_ROOT. Exits 1 and names
# every offending line when one is found.
set -u
root=${1:?usage: check-layering.sh SOURCE_ROOT}
cd "$root" || exit 2

folders=(app core items files operations commands config dragdrop resources)
# The headers of the C++ standard library these folders may use. <filesystem> and <fstream>
# are left out on purpose: every file the system touches is reached through the platform.
std_headers=" algorithm any array atomic barrier bit bitset charconv chrono compare complex
  concepts condition_variable coroutine deque exception execution format forward_list
  functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits
  list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
  ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream
  stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal
  cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype "
std_headers=$(echo $std_headers)" "

own_prefix='^(app|core|items|files|operations|commands|config|dragdrop|resources|platform)/'
failures=0
fail() {
    echo "$1: $2" >&2
    failures=$((failures + 1))
}

for folder in "${folders[@]}"; do
    [ -d "$folder" ] || continue
    while IFS= read -r -d '' file; do
        lineno=0
        while IFS= read -r line || [ -n "$line" ]; do
            lineno=$((lineno + 1))
            case "$line" in
            *__has_include*) fail "$file:$lineno" "asks for a header by __has_include: $line" ;;
            *'extern "C"'*) fail "$file:$lineno" "declares a C function itself, around the platform: $line" ;;
            esac
            [[ $line =~ ^[[:space:]]*#[[:space:]]*(include|include_next|import)([^a-z_]|$)(.*)$ ]] || continue
            what=${BASH_REMATCH[3]}
            what=${what%%//*}
            what=$(echo $what)
            if [[ $what =~ ^\<([^>]+)\>$ ]]; then
                header=${BASH_REMATCH[1]}
                [[ " $std_headers" == *" $header "* ]] ||
                    fail "$file:$lineno" "includes <$header>, which is neither the C++ standard library nor ours; only platform/ may"
            elif [[ $what =~ ^\"([^\"]+)\"$ ]]; then
                header=${BASH_REMATCH[1]}
                if ! [[ $header =~ $own_prefix ]]; then
                    fail "$file:$lineno" "includes \"$header\"; our headers are named from the source root (folder/name.h)"
                elif [ ! -f "$header" ]; then
                    fail "$file:$lineno" "includes \"$header\", which is not a file of this source tree"
                fi
            else
                fail "$file:$lineno" "includes something that is not a plain header name: $line"
            fi
        done <"$file"
    done < <(find "$folder" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \
        -o -name '*.cxx' -o -name '*.inc' -o -name '*.inl' \) -print0 | sort -z)
done

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) reach past the platform layer" >&2
    exit 1
fi
echo "the system's folders include only the standard library, their own headers and platform/"
