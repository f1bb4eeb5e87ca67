// WildcardMatch, built on the control program's wildcard edit (DosEditName): a name fits a
// pattern when editing the name with the pattern gives the name back. That is the meaning the
// old system's copy and rename commands gave to "*" and "?", so a mask means what users expect.
#include "files/wildcard.h"

#include "core/blanks.h"
#include "core/diagnostics.h"
#include "platform/doscalls.h"

#include <cctype>

namespace {

// The longest text either side may hold. A name is far shorter; the limit stands only so that
// a pasted mask of many kilobytes cannot make the edit loop over it for every entry.
constexpr std::size_t kLongestText = QSV_MAX_PATH_VALUE;

std::string TrimmedUpper(const std::string& text)
{
    std::string result(TrimBlanks(text));
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace

int WildcardMatch(const std::string& name, const std::string& pattern)
{
    if (name.size() > kLongestText || pattern.size() > kLongestText) {
        LogFormatted("WildcardMatch: text of %zu characters refused\n",
                     name.size() > kLongestText ? name.size() : pattern.size());
        return 0;
    }
    std::string source = TrimmedUpper(name);
    const std::string edit = TrimmedUpper(pattern);
    const bool dotAdded = source.find('.') == std::string::npos;
    if (dotAdded)
        source += '.';

    std::string target;
    APIRET rc = DosEditName(1, source, edit, target);
    if (rc != NO_ERROR) {
        LogFormatted("Return from DosEditName = %u\n", static_cast<unsigned>(rc));
        RaiseInternalError();
        return 0;
    }
    if (target == source)
        return 1;
    // The edit copies no dot that the pattern does not write, so a pattern without one gives
    // back the name without the dot added above: "README" must still match README.
    return dotAdded && target.size() + 1 == source.size() && source.compare(0, target.size(), target) == 0 ? 1 : 0;
}
