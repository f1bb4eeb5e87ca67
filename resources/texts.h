// The texts the program shows that carry no string id: its title and the titles and texts of
// the message boxes it composes in code, each written here once and nowhere else. Texts with
// an id are the string table's (stringids.h, stringtable.cpp); a dialog's texts are its
// template's. A text that ends in a blank is followed by a path; "%s" and "%lu" make a format.
#pragma once

// The program's title: the main window's title starts with it, the instance count looks for it
// in the switch list, and the boxes that speak for the whole program carry it.
inline constexpr char kProgramTitle[] = "Ostrel/PM";

// Exit asks first.
inline constexpr char kExitBoxTitle[] = "Exit Ostrel/PM";
inline constexpr char kExitBoxText[] = "Do you really want to exit ?";

// The clipboard placeholder of a command found no text.
inline constexpr char kClipboardEmptyTitle[] = "Clipboard Empty";
inline constexpr char kClipboardEmptyText[] = "Clipboard Does not Contain any Text";

// A command could not be started.
inline constexpr char kCommandErrorTitle[] = "COMMAND ERROR";

// Change Attributes: the name and the return code follow.
inline constexpr char kAttributeErrorTitle[] = "ATTRIBUTE ERROR";
inline constexpr char kGetAttributesFormat[] = "Cannot Get Attributes for %s (%lu)";
inline constexpr char kSetAttributesFormat[] = "Cannot SET Attributes for %s (%lu)";

// Delete: the entry's path follows the text.
inline constexpr char kDeleteErrorTitle[] = "DELETE ERROR";
inline constexpr char kCannotDeleteText[] = "Cannot Delete ";

// Delete asks once more for every directory tree when the setting says so: the directory's
// path stands between the two parts of the text.
inline constexpr char kDeleteTreeTitle[] = "DELETE SUB-DIRECTORY ?";
inline constexpr char kDeleteTreeText[] = "Delete All Files and Sub-directories under ";
inline constexpr char kDeleteTreeTextEnd[] = " ?";

// Create New Directory: the directory's path follows the text.
inline constexpr char kDirectoryErrorTitle[] = "DIRECTORY ERROR";
inline constexpr char kCannotCreateDirectoryText[] = "Cannot Create Directory ";
