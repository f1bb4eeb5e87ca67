// The texts of the string table, keyed by the ids of stringids.h. The texts are kept exactly
// as the program has always shown them, spelling and double blanks included, because users
// and support know them in this form.
#include "resources/stringtable.h"

#include <cstddef>

// The support contact named in the internal-error box is set when the program is built; its
// "%" signs arrive doubled, since the box text is a format.
#ifndef OSTREL_SUPPORT_CONTACT
#define OSTREL_SUPPORT_CONTACT "the Ostrel/PM maintainers"
#endif

namespace {

struct StringEntry {
    ULONG id;          // the string id
    const char* name;  // the id's constant name
    const char* text;  // the text, NUL-terminated
};

#define STRING_ENTRY(id, text)                                                                                         \
    {                                                                                                                  \
        id, #id, text                                                                                                  \
    }

constexpr StringEntry kStrings[] = {
    STRING_ENTRY(IDS_BUILDING_LIST, "Building File List (one moment, please) ..."),
    STRING_ENTRY(IDS_HELP_NOT_FOUND_TITLE, "Help File Not Found"),
    STRING_ENTRY(IDS_CLIPBOARD_ERROR_TITLE, "Clipboard Error"),
    STRING_ENTRY(IDS_CLIPBOARD_ERROR_TEXT, "Cannot Copy to the Clipboard"),
    STRING_ENTRY(IDS_DEBUG_FILE, "C:\\OSTRELPM.DBG"),
    STRING_ENTRY(IDS_NO_DRAG_TITLE, "No Objects to Drag"),
    STRING_ENTRY(IDS_NO_DRAG_TEXT,
                 "No Files/Directories are Selected for Dragging or no files in the selected directory "
                 "match the mask specifications, Select Files/Directories before Dragging"),
    STRING_ENTRY(IDS_SAVE_DIR_TITLE, "Save Directory"),
    STRING_ENTRY(IDS_SAVE_DIR_TEXT, "Current Directory is saved; Switch back using Ctrl-Q"),
    STRING_ENTRY(IDS_INI_PLACEMENT_ERROR, "Ostrel/PM INI File Placement Error"),
    STRING_ENTRY(IDS_INI_FILE_NAME, "OSTRELPM.INI"),
    STRING_ENTRY(IDS_INI_PATH_VARIABLE, "OSTREL_PATH"),
    STRING_ENTRY(IDS_INTERNAL_ERROR_TITLE, "Internal Program Error"),
    // The contact is a name ("the Ostrel/PM maintainers"), so a blank joins it to "to".
    STRING_ENTRY(IDS_INTERNAL_ERROR_TEXT,
                 "An internal error was encountered in Ostrel/PM.  Please send the file %s to"
                 " " OSTREL_SUPPORT_CONTACT " for resolution"),
    STRING_ENTRY(IDS_TRANSFER_BUSY_TITLE, "File Transfer In Progress"),
    STRING_ENTRY(IDS_TRANSFER_BUSY_TEXT, "Cannot copy/move more files until current operation is completed"),
    STRING_ENTRY(IDS_CONFIG_OPEN_ERROR,
                 "Cannot open configuration file %s: Customized options cannot be read and will not be saved"),
    STRING_ENTRY(IDS_HELP_NOT_FOUND_TEXT,
                 "Please ensure that OSTREL32.HLP is in a Directory Specified in HELP= in CONFIG.SYS"),
    STRING_ENTRY(IDS_DRAG_SET_ITEM_ERROR, "Error setting drag item."),
    STRING_ENTRY(IDS_DRAG_ACCESS_ERROR, "Error accessing drag information."),
    STRING_ENTRY(IDS_DRAG_MANIPULATION_ERROR, "A direct manipulation error occurred."),
    STRING_ENTRY(IDS_DRAG_FREE_ERROR, "Error freeing drag information."),
    STRING_ENTRY(IDS_DRAG_QUERY_EMPTY, "Drag query string is empty."),
    STRING_ENTRY(IDS_DRAG_QUERY_ITEM_ERROR, "Error querying drag item."),
    STRING_ENTRY(IDS_RENAME_SHARING, "Sharing Violation, Rename not done"),
    STRING_ENTRY(IDS_RENAME_ACCESS, "Access Violation, Rename not done"),
};

// Where the 16-bit program's texts differ from the common ones, or exist only there.
constexpr StringEntry kOstrelPmStrings[] = {
    STRING_ENTRY(IDS_DOS_BOX_TITLE, "Cannot Run DOS Command"),
    STRING_ENTRY(IDS_DOS_BOX_BUSY, "A Program is Already Executing in the DOS Box"),
    STRING_ENTRY(IDS_DOS_BOX_ERROR, "Unknown OS/2 Error in Accessing the DOS Box"),
    STRING_ENTRY(IDS_DOS_BOX_MISSING, "DOS Box is not Installed on this System (No DOS.SYS)"),
    STRING_ENTRY(IDS_HELP_LIBRARY, "OSTRELPM.HLP"),
    STRING_ENTRY(IDS_NO_DRAG_TEXT,
                 "No Files/Directories are Selected for Dragging, Select Files/Directories before Dragging"),
    STRING_ENTRY(IDS_HELP_NOT_FOUND_TEXT,
                 "Please ensure that OSTRELPM.HLP is in a Directory Specified in HELP= in CONFIG.SYS"),
};

#undef STRING_ENTRY

template <std::size_t N> const StringEntry* FindIn(const StringEntry (&table)[N], ULONG id)
{
    for (const StringEntry& entry : table) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

const StringEntry* FindString(ULONG id)
{
    return FindIn(kStrings, id);
}

}  // namespace

const char* StringTableText(ULONG id)
{
    const StringEntry* entry = FindString(id);
    return entry != nullptr ? entry->text : nullptr;
}

const char* StringTableName(ULONG id)
{
    const StringEntry* entry = FindString(id);
    return entry != nullptr ? entry->name : nullptr;
}

const char* OstrelPmStringText(ULONG id)
{
    const StringEntry* entry = FindIn(kOstrelPmStrings, id);
    return entry != nullptr ? entry->text : StringTableText(id);
}
