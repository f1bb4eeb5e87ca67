// Opening an entry of the directory window and the argument of a second window.
#include "commands/openentry.h"

#include "core/blanks.h"
#include "core/diagnostics.h"
#include "core/state.h"
#include "commands/command.h"
#include "dragdrop/wpsdrag.h"
#include "files/scan.h"
#include "files/wildcard.h"
#include "items/currentdir.h"
#include "items/diskitem.h"
#include "items/fileitem.h"
#include "items/fonts.h"
#include "platform/dossession.h"

#include <string_view>

namespace {

// Entering a directory rebuilds both lists: the parent button and the current drive's mark
// follow the new directory.
void EnterDirectory(const char* path)
{
    ShowWaitPointer();
    ChangeDirectory(path);
    RequestFullScan();
    ShowArrowPointer();
}

// A file's full path: the tree view's entries carry theirs, the others are in currentPath.
std::string FullPathOf(const Item* entry)
{
    if (App().treeMode)
        return ItemPlainName(entry);  // exact: a name may end in blanks
    return App().currentPath + ItemFileName(entry);
}

// Starts the program again: the one word is its first command-line word, and the argument
// tail is empty.
void StartProgramCopy(const std::string& argument)
{
    std::string failingModule;
    RESULTCODES result;
    std::string arguments = argument;
    arguments.push_back('\0');
    arguments.push_back('\0');
    const APIRET rc = DosExecPgm(failingModule, EXEC_ASYNC, arguments, nullptr, &result, App().programPath);
    if (rc != NO_ERROR)
        LogFormatted("Error %lu from DosExecPgm\n", static_cast<unsigned long>(rc));
}

void OpenFile(const Item* entry)
{
    const std::string name = std::string(TrimBlanks(ItemFileName(entry)));
    const std::string command = AssociationFor(name);
    const std::string fullPath = FullPathOf(entry);
    if (command.empty()) {
        OpenObject(fullPath);
        return;
    }
    AppState& app = App();
    ItemListFree(&app.commandEntries);
    app.commandEntries = ItemListCreate();
    ItemListAppend(app.commandEntries, ItemCreate(fullPath, entry->tag));
    ProcessCommand(command);
}

}  // namespace

void OpenEntry(const Item* entry)
{
    if (entry == nullptr)
        return;
    if (entry->tag == TAG_PARENT) {
        EnterDirectory("..\\");
        return;
    }
    if (entry->tag == TAG_DIRECTORY) {
        const std::string name = ItemFileName(entry);
        EnterDirectory(name.c_str());
        return;
    }
    // The placeholder of an empty listing names no file.
    if (entry->tag == TAG_EMPTY)
        return;
    OpenFile(entry);
}

std::string AssociationFor(const std::string& fileName)
{
    ItemList* associations = App().associationList;
    if (associations == nullptr)
        return {};
    for (const Item* item = associations->first; item != nullptr; item = item->next) {
        const std::string_view text = ItemName(item);
        const size_t tilde = text.find('~');
        if (tilde == std::string_view::npos)
            continue;
        if (WildcardMatch(fileName, std::string(text.substr(0, tilde))))
            return std::string(TrimBlanks(text.substr(tilde + 1)));
    }
    return {};
}

std::string NewWindowArgument(const Item* entry)
{
    if (entry == nullptr)
        return {};
    const AppState& app = App();
    std::string directory;
    if (entry->kind == KIND_DRIVE) {
        const DiskItem* disk = DiskItemOf(entry);
        if (entry->tag == TAG_PARENT || disk == nullptr || disk->letter == 0)
            return {};
        directory = std::string(1, char(disk->letter)) + ":\\";
    } else if (entry->tag == TAG_DIRECTORY) {
        directory = app.currentPath + ItemFileName(entry);
    } else {
        return {};
    }
    return app.programPath + " " + directory + app.fileMask;
}

void StartNewWindow(const Item* entry)
{
    const std::string argument = NewWindowArgument(entry);
    if (!argument.empty())
        StartProgramCopy(argument);
}
