// DosEditName: the wildcard edit of a name at meta level 1, as the old copy and rename
// commands used it ("*.OLD" -> "*.NEW") and as the program's association test uses it (a
// name matches a pattern when editing the name with the pattern gives the name back).
// Only the name component is edited; paths are the callers' business.
#include "platform/doscalls.h"

#include <cctype>
#include <cstddef>

namespace {

// Case-blind character equality, as names are compared on the old file systems.
bool SameLetter(char a, char b)
{
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// The position just after the n-th "." of the source (n counted from 1), or the source's
// end when it has fewer: the dots of the edit string pair with the source's from the left.
std::size_t AfterNthDot(const std::string& source, std::size_t n)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '.' && ++found == n) {
            return i + 1;
        }
    }
    return source.size();
}

// "*" copies source characters until the source reaches the character that follows the
// "*" in the edit string (a literal or "."). Followed by "?" or "*" it stops at the end of
// the component; at the end of the edit string it takes the rest of the source.
std::size_t StarStop(const std::string& source, std::size_t position, const std::string& edit, std::size_t next)
{
    if (next >= edit.size()) {
        return source.size();
    }
    const char stop = edit[next];
    std::size_t end = position;
    if (stop == '?' || stop == '*') {
        while (end < source.size() && source[end] != '.') {
            ++end;
        }
        return end;
    }
    while (end < source.size() && !SameLetter(source[end], stop)) {
        ++end;
    }
    return end;
}

std::string EditLevelOne(const std::string& source, const std::string& edit)
{
    std::string target;
    std::size_t position = 0;  // next source character to copy or step over
    std::size_t dots = 0;      // dots of the edit string met so far
    for (std::size_t i = 0; i < edit.size(); ++i) {
        const char c = edit[i];
        if (c == '*') {
            const std::size_t end = StarStop(source, position, edit, i + 1);
            target.append(source, position, end - position);
            position = end;
        } else if (c == '?') {
            // "?" copies one character, but never the "." that ends a component.
            if (position < source.size() && source[position] != '.') {
                target += source[position++];
            }
        } else if (c == '.') {
            target += '.';
            position = AfterNthDot(source, ++dots);
        } else {
            // A literal takes the place of the source character under it (the edit
            // string's spelling wins), but it does not step over a component's ".".
            target += c;
            if (position < source.size() && source[position] != '.') {
                ++position;
            }
        }
    }
    return target;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DosEditName

APIRET DosEditName(ULONG metaLevel, const std::string& source, const std::string& edit, std::string& target)
{
    if (metaLevel != 1) {
        return ERROR_INVALID_PARAMETER;
    }
    target = EditLevelOne(source, edit);
    return NO_ERROR;
}
