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

// The end of a question that names a path or two before it.
inline constexpr char kQuestionEnd[] = " ?";

// Delete asks once more for every directory tree when the setting says so (the directory's
// path follows the text, then kQuestionEnd), and refuses a second Delete while one runs.
inline constexpr char kDeleteTreeTitle[] = "DELETE SUB-DIRECTORY ?";
inline constexpr char kDeleteTreeText[] = "Delete All Files and Sub-directories under ";
inline constexpr char kDeleteBusyTitle[] = "DELETE IN PROGRESS";
inline constexpr char kDeleteBusyText[] = "A Delete is in Progress, Try Again When it has Finished";

// Delete to the trash, when the trash cannot take an entry: the path stands between the two
// parts of the question.
inline constexpr char kTrashTitle[] = "DELETE TO TRASH";
inline constexpr char kCannotTrashText[] = "Cannot move ";
inline constexpr char kCannotTrashTextEnd[] = " to the trash. Delete it permanently ?";

// An emptied directory that cannot be removed: the path, then the return code.
inline constexpr char kDeleteAccessDeniedFormat[] =
    "Access was denied in deleting %s : The directory may be in use by another process";
inline constexpr char kCannotDeleteCodeFormat[] = "Cannot Delete %s (%d)";

// Clone and Rename, and a copy onto an existing file: the target's path follows "File "
// (Clone) or comes first (a copy), then kOverwriteQuestion.
inline constexpr char kFileExistsTitle[] = "FILE EXISTS";
inline constexpr char kFileText[] = "File ";
inline constexpr char kOverwriteQuestion[] = " Already Exists, Overwrite It ?";
inline constexpr char kCloneErrorTitle[] = "CLONE ERROR";
inline constexpr char kCannotWriteText[] = "Cannot Write ";
inline constexpr char kRenameErrorTitle[] = "RENAME ERROR";
inline constexpr char kCannotRenameText[] = "Cannot Rename to ";

// A copy or move that meets a file where a directory goes ("Replace " target " with " source
// kQuestionEnd, the title's spelling as users know it), and a copy that failed (its return
// code in the title, the target after the text).
inline constexpr char kReplaceWithDirectoryTitle[] = "Relpace file with Directory ?";
inline constexpr char kReplaceText[] = "Replace ";
inline constexpr char kReplaceWithText[] = " with ";
inline constexpr char kCopyErrorFormat[] = "COPY ERROR (%d)";
inline constexpr char kCannotCopyToText[] = "Cannot Copy to ";
// A mount point inside a tree that a job left alone (our own texts): "Left <path> alone: ...".
inline constexpr char kLeftText[] = "Left ";
inline constexpr char kMountLeftTransferTextEnd[] = " alone: another file system is mounted there";
inline constexpr char kMountLeftDeleteTextEnd[] =
    " alone: another file system is mounted there, and nothing on it was deleted";
// A file the desktop's default application could not open (our own text: the box is new).
inline constexpr char kCannotOpenText[] = "Cannot Open ";

// The current directory that cannot be found or entered (the path in the format).
inline constexpr char kCannotLocateDirectoryTitle[] = "Cannot Locate Current Directory";
inline constexpr char kCannotChangeDirectoryFormat[] = "Cannot Change to Directory %s";

// The display font and the window title.
inline constexpr char kFontInUseText[] = "Font already being used by Ostrel/PM";
inline constexpr char kCannotSetFontText[] = "Could Not Set Font";
inline constexpr char kFontNotFoundText[] = "Could Not Find Font specified in OSTREL.INI";
inline constexpr char kCannotQueryFontText[] = "Could Query Font Metrics";
inline constexpr char kCannotSetTitleText[] = "Cannot Set Window Title";

// The profile's placement: a directory named by OSTREL_PATH on a remote or removable drive
// (the 32-bit program stops, the 16-bit one looks further; the path in the format), and a
// directory typed in the placement dialog that will not do.
inline constexpr char kPlacementErrorText[] =
    "OSTRELPM.INI is used to store configuration information.  It should be placed in a directory that "
    "resides on a local non-removable drive. The The path currently specified for OSTREL_PATH ( %s ) specifies "
    "a directory on a remote or removable drive.  Please correct this specificacition and re-start Ostrel/PM";
inline constexpr char kPlacementIgnoredText[] =
    "OSTRELPM.INI is used to store configuration information.  It should be placed in a directory that "
    "resides on a local non-removable drive. The The path currently specified for OSTREL_PATH ( %s ) specifies "
    "a directory on a remote or removable drive.  The OSTREL_PATH specification will be ignored.";
inline constexpr char kUnacceptableDirectoryText[] =
    "OSTRELPM.INI is used to store configuration information.  It should be placed in a directory specified "
    "in OSTREL_PATH= in CONFIG.SYS, or in a directory specified in PATH= in CONFIG.SYS.  This directory MUST "
    "be located on a local, non-removable drive.  Please specify a directory that meets these requirements";

// Create New Directory: the directory's path follows the text.
inline constexpr char kDirectoryErrorTitle[] = "DIRECTORY ERROR";
inline constexpr char kCannotCreateDirectoryText[] = "Cannot Create Directory ";
