// InstallFileMask (see filemask.h), called by whoever sets a new mask. The mask text is kept
// as the user typed it and only the pattern list is derived from it, so a mask read back from
// the profile installs to the same list as the one typed.
#include "files/filemask.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "items/item.h"

#include <string_view>

namespace {

constexpr std::string_view kSeparators = " ;,";

}  // namespace

void InstallFileMask(const std::string& mask)
{
    AppState& app = App();
    app.fileMask = mask;
    ItemListFree(&app.maskPatterns);

    // A text without a separator is one mask, which the directory search applies itself.
    if (mask.find_first_of(kSeparators) == std::string::npos)
        return;

    app.maskPatterns = ItemListCreate();
    ASSERT(app.maskPatterns != nullptr);
    std::size_t start = 0;
    while (start <= mask.size()) {
        std::size_t end = mask.find_first_of(kSeparators, start);
        if (end == std::string::npos)
            end = mask.size();
        if (end > start) {
            Item* pattern = ItemCreate(std::string_view(mask).substr(start, end - start), 0);
            ASSERT(pattern != nullptr);
            ItemListAppend(app.maskPatterns, pattern);
        }
        start = end + 1;
    }
}
