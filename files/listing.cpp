// Pieces shared by the directory passes; see listing.h.
#include "files/listing.h"

#include "core/diagnostics.h"
#include "files/wildcard.h"
#include "items/fileitem.h"
#include "platform/doscalls.h"

bool MatchesAnyPattern(const ItemList* patterns, const std::string& name)
{
    for (const Item* pattern = patterns->first; pattern != nullptr; pattern = pattern->next) {
        if (WildcardMatch(name, pattern->text))
            return true;
    }
    return false;
}

void AppendFileEntry(ItemList* list, Item* item)
{
    if (item == nullptr) {
        CheckReturnCode("FILES", __LINE__, "FileItemCreate", ERROR_NOT_ENOUGH_MEMORY, NO_ERROR);
        RaiseInternalError();
        return;
    }
    ItemListAppend(list, item);
}

void MarkFirstEntry(ItemList* list)
{
    Item* first = list->first;
    if (first == nullptr)
        return;
    if (!(first->flags & ITEM_CURSOR))
        first->flags |= ITEM_CURSOR | ITEM_REPAINT;
    if (!(first->flags & ITEM_MARKED))
        first->flags |= ITEM_MARKED | ITEM_REPAINT;
}

APIRET EnterDirectory(const std::string& path)
{
    if (path.size() >= 2 && path[1] == ':') {
        const char letter = static_cast<char>(path[0] & ~0x20);
        APIRET rc = DosSetDefaultDisk(static_cast<ULONG>(letter - 64));
        if (rc != NO_ERROR)
            return rc;
    }
    return DosSetCurrentDir(PathWithoutTrailingSlash(path));
}
