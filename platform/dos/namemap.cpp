// How one name of a host directory is written in drive form and back. The drive form
// separates components with "\", which Linux names may hold (systemd's unit names do); such
// a backslash travels as U+2216 SET MINUS, which looks like one. A host name that holds that
// character itself, or the escape U+E05C, gets the escape in front, so every host name has
// exactly one drive form and comes back from it unchanged.
#include "platform/dos/dosint.h"

#include <string_view>

namespace dos {
namespace {

constexpr std::string_view kBackslashStandIn = "\xE2\x88\x96";  // U+2216
constexpr std::string_view kEscape = "\xEE\x81\x9C";            // U+E05C, private use

bool StartsWithAt(std::string_view text, size_t at, std::string_view what)
{
    return text.compare(at, what.size(), what) == 0;
}

}  // namespace

bool NameNeedsTranslation(std::string_view name)
{
    // One pass over the name for the common case: no backslash and no lead byte of the two.
    if (name.find_first_of("\\\xE2\xEE") == std::string_view::npos)
        return false;
    return name.find('\\') != std::string_view::npos || name.find(kBackslashStandIn) != std::string_view::npos ||
        name.find(kEscape) != std::string_view::npos;
}

std::string DriveNameOf(std::string_view hostName)
{
    if (!NameNeedsTranslation(hostName))
        return std::string(hostName);
    std::string out;
    out.reserve(hostName.size() + 8);
    for (size_t i = 0; i < hostName.size();) {
        if (hostName[i] == '\\') {
            out += kBackslashStandIn;
            ++i;
        } else if (StartsWithAt(hostName, i, kBackslashStandIn) || StartsWithAt(hostName, i, kEscape)) {
            out += kEscape;
            out += hostName.substr(i, 3);
            i += 3;
        } else {
            out += hostName[i++];
        }
    }
    return out;
}

std::string HostNameOf(std::string_view driveName)
{
    if (driveName.find(kBackslashStandIn) == std::string_view::npos &&
        driveName.find(kEscape) == std::string_view::npos) {
        return std::string(driveName);
    }
    std::string out;
    out.reserve(driveName.size());
    for (size_t i = 0; i < driveName.size();) {
        if (StartsWithAt(driveName, i, kEscape) &&
            (StartsWithAt(driveName, i + 3, kBackslashStandIn) || StartsWithAt(driveName, i + 3, kEscape))) {
            out += driveName.substr(i + 3, 3);
            i += 6;
        } else if (StartsWithAt(driveName, i, kBackslashStandIn)) {
            out += '\\';
            i += 3;
        } else {
            out += driveName[i++];  // a lone escape is an ordinary character
        }
    }
    return out;
}

}  // namespace dos
