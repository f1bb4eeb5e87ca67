// The one blank-trimming rule.
#include "core/blanks.h"

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // For "  ab " first is 2 and the last non-blank 3, giving length 2.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
