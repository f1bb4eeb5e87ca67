// Collecting the entries of a drag or a drop from fileList. The files below a dragged
// directory are read level by level with the listing's own rules (mask, pattern list, search
// attributes), never through a symbolic link to a directory.
#include "dragdrop/dragentries.h"

#include "core/state.h"
#include "files/listing.h"
#include "files/walklevel.h"
#include "items/fileitem.h"

#include <deque>
#include <string>

namespace {

bool IsParentEntry(const Item* entry)
{
    const char* name = ItemFileName(entry);
    return name != nullptr && TrimBlanks(name) == "..\\";
}

bool Skipped(const Item* entry)
{
    return entry->tag == TAG_EMPTY || IsParentEntry(entry);
}

// The entries taken: the marked ones when the cursor entry is marked, else the cursor entry.
template <typename Visit> void ForEachTaken(Visit visit)
{
    ItemList* list = App().fileList;
    if (list == nullptr)
        return;
    Item* cursor = ItemListCursorItem(list);
    if (cursor != nullptr && !(cursor->flags & ITEM_MARKED)) {
        if (!Skipped(cursor))
            visit(cursor);
        return;
    }
    for (Item* entry = list->first; entry != nullptr; entry = entry->next) {
        if ((entry->flags & ITEM_MARKED) && !Skipped(entry) && !visit(entry))
            return;
    }
}

// Counts or collects what the files below one directory add, until the limit.
struct Collect {
    ItemList** into;
    ULONG limit;
    ULONG count = 0;

    bool Full() const { return into == nullptr && count >= limit; }

    void Add(const std::string& path)
    {
        ++count;
        if (into != nullptr)
            ItemListAppend(*into, ItemCreate(path, TAG_FILE));
    }

    void Below(const std::string& top)
    {
        const AppState& app = App();
        const std::string pattern = WalkPattern(app.fileMask, app.maskPatterns);
        const ULONG directories = (app.searchAttributes & FILE_SYSTEM) ? kDirectoriesOnlyWithHidden : kDirectoriesOnly;
        std::deque<std::string> waiting{top};
        while (!waiting.empty() && !Full()) {
            const std::string directory = waiting.front();
            waiting.pop_front();
            WalkLevel(directory, pattern, app.searchAttributes, app.maskPatterns, directories,
                      [&](const FILEFINDBUF& find, WalkEntry kind) {
                          if (kind == WalkEntry::Directory)
                              waiting.push_back(directory + find.achName + '\\');
                          else if (!Full())
                              Add(directory + find.achName);
                      });
        }
    }
};

}  // namespace

std::string EntryFullPath(const Item* entry)
{
    const char* plain = ItemPlainName(entry);
    std::string name(TrimBlanks(plain != nullptr ? plain : ItemName(entry)));
    if (App().treeMode)
        return name;
    const char* file = ItemFileName(entry);
    return App().currentPath + std::string(TrimBlanks(file != nullptr ? file : name.c_str()));
}

ULONG CollectDragEntries(ItemList** into, ULONG limit)
{
    if (into != nullptr && *into == nullptr)
        *into = ItemListCreate();
    Collect collect{into, limit};
    ForEachTaken([&](const Item* entry) {
        const std::string path = EntryFullPath(entry);
        if (entry->tag == TAG_DIRECTORY)
            collect.Below(path.back() == '\\' ? path : path + '\\');
        else
            collect.Add(path);
        return !collect.Full();
    });
    return collect.count;
}

ItemList* DropEntries()
{
    ItemList* list = nullptr;
    ForEachTaken([&](const Item* entry) {
        if (list == nullptr)
            list = ItemListCreate();
        std::string path = EntryFullPath(entry);
        if (entry->tag == TAG_DIRECTORY && path.back() != '\\')
            path += '\\';
        ItemListAppend(list, ItemCreate(path, entry->tag == TAG_DIRECTORY ? TAG_DIRECTORY : TAG_FILE));
        return true;
    });
    return list;
}
