// The profile file OSTRELPM.INI: where it is (OSTREL_PATH, the PATH, or the placement dialog on
// a first start), its creation with the default lists, the keys every setting and list is
// stored under, and the small store layer (QueryProfileValue, WriteProfileValue, LoadList,
// SaveList) the rest reads and writes through. The list editors, the preferences dialog and
// the window position are files of their own. Window thread only.
#pragma once

#include "resources/commandids.h"
#include "platform/os2def.h"
#include "platform/pmdef.h"
#include "platform/pmprf.h"
#include "resources/dialogids.h"

#include <array>
#include <string>

struct ItemList;

// ---------------------------------------------------------------------------------------
// Names and numbers of the profile.

inline constexpr const char* PROFILE_APPLICATION = "OSTRELPM";

inline constexpr const char* KEY_ASSOCLIST = "ASSOCLIST";
inline constexpr const char* KEY_QDLIST = "QDLIST";
inline constexpr const char* KEY_FCMDLIST = "FCMDLIST";
inline constexpr const char* KEY_CMDLIST = "CMDLIST";
inline constexpr const char* KEY_DROPLIST = "DROPLIST";
inline constexpr const char* KEY_SORT = "SORT";
inline constexpr const char* KEY_REMEMBERDIR = "REMEMBERDIR";
inline constexpr const char* KEY_SHORTDISPLAY = "SHORTDISPLAY";
inline constexpr const char* KEY_HOSTCOPYCOMMAND = "HOSTCOPYCOMMAND";
inline constexpr const char* KEY_CFPREFIX = "CFPREFIX";
inline constexpr const char* KEY_FONT = "FONT";
inline constexpr const char* KEY_MASK = "MASK";
inline constexpr const char* KEY_FILEATTRIB = "FILEATTRIB";
inline constexpr const char* KEY_FONT32 = "FONT32";
inline constexpr const char* KEY_WINDOWPOS = "WINDOWPOS";
inline constexpr const char* KEY_DDDEFAULT = "DDDEFAULT";
inline constexpr const char* KEY_SORTTBDEFAULT = "SORTTBDEFAULT";
inline constexpr const char* KEY_DDACTDEFAULT = "DDACTDEFAULT";
inline constexpr const char* KEY_REPEXISTDEFAULT = "REPEXISTDEFAULT";
inline constexpr const char* KEY_REPOLDERDEFAULT = "REPOLDERDEFAULT";
inline constexpr const char* KEY_REPRODEFAULT = "REPRODEFAULT";
inline constexpr const char* KEY_DELRODEFAULT = "DELRODEFAULT";
inline constexpr const char* KEY_DIRDELDEFAULT = "DIRDELDEFAULT";
inline constexpr const char* KEY_FOLLOWDISK = "FOLLOWDISK";
inline constexpr const char* KEY_TRASH = "TRASH";  // deletes go to the desktop's trash

// Item tags of the lists that carry numbers: custom menu command ids (the menu's own ids, from
// IDM_CUSTOM_FIRST on) and drop target codes.
constexpr LONG TAG_BASE_FCMDLIST = IDM_CUSTOM_FIRST;
constexpr LONG TAG_BASE_DROPLIST = 100;

// The longest texts the settings take from the profile; a longer stored text is cut.
constexpr std::size_t MASK_TEXT_MAX = 259;           // the mask dialog's entry field
constexpr std::size_t FONT_TEXT_MAX = 80;            // the font text the 16-bit build's dialog keeps
constexpr std::size_t PROFILE_PATH_TEXT_MAX = 4095;  // prefix and host copy command: a path

// The window-position record WINDOWPOS holds, 18 bytes little-endian in this order; the two
// handles are stored as they come and never used on reading.
struct SavedWindowPos {
    USHORT fs = 0;               // the low 16 bits of the SWP_* flags
    SHORT cy = 0;                // height, pels
    SHORT cx = 0;                // width, pels
    SHORT y = 0;                 // lower edge, pels
    SHORT x = 0;                 // left edge, pels
    ULONG hwndInsertBehind = 0;  // z-order neighbour when saved
    ULONG hwnd = 0;              // the frame when saved
};
constexpr std::size_t SAVED_WINDOW_POS_SIZE = 18;
using SavedWindowPosBytes = std::array<BYTE, SAVED_WINDOW_POS_SIZE>;
SavedWindowPosBytes SavedWindowPosPack(const SavedWindowPos& position);
// FALSE unless length is exactly the record's.
BOOL SavedWindowPosUnpack(const BYTE* bytes, std::size_t length, SavedWindowPos* position);

// ---------------------------------------------------------------------------------------
// Finding, creating, loading and saving (profilelocate.cpp, profilesettings.cpp).

// Finds or chooses the profile path, then loads the settings (LoadSettings) or makes the
// profile (CreateProfile), and closes it. Called once during the main window's creation, with
// that window (its menu gets the sort mark, it receives the remember-directories command).
// Ends the program with exit code 99 when OSTREL_PATH names a remote or removable drive, the
// PATH cannot be read, or the placement dialog is cancelled.
void LocateProfile(HWND client);
// Reads the five lists, the eight general keys and FOLLOWDISK into the state and builds the
// custom menu.
void LoadSettings(HWND client);
// Writes the five lists and the eight general keys.
void SaveSettings();
// First start: the installation dialog, the default lists, SaveSettings, the custom menu.
void CreateProfile(HWND client);
// The eight preference keys into the state (window creation, after LocateProfile); an absent
// key leaves its setting.
void LoadPreferences();
// Writes FOLLOWDISK from the state (the Preferences dialog's OK).
void SaveFollowDisk();
// FONT32 into fontAttrs; sets customFont when it was read (window creation).
void LoadDisplayFont();
// Save Current Options (command 413): SaveSettings, DDDEFAULT, FONT32 when a font is held,
// under the wait pointer.
void SaveCurrentOptions();
// The main window's close: QDLIST and CMDLIST.
void SaveListsOnClose();

// The placement dialog's proposal: the first PATH directory on a local fixed drive, as the
// PATH writes it ("." is the current directory); "" when there is none.
std::string ProposeIniDirectory();
// Whether a typed directory is one the profile may live in: it is OSTREL_PATH, or a PATH
// entry, on a local fixed drive. 1 or 0.
int AcceptIniDirectory(const std::string& text);

// The custom menu is built from customMenuList by the list editors' module, which installs
// its builder here; LoadSettings and CreateProfile call it (nothing while none is installed).
void SetCustomMenuBuilder(void (*builder)());

// ---------------------------------------------------------------------------------------
// The store (profilestore.cpp).

// The open profile, 0 while it is closed.
extern HINI profileHandle;

// Opens the profile at App().profilePath unless it is open; 1 when it is open afterwards. A
// failure is logged and reported once (ReportProfileError).
int OpenProfile();
void CloseProfile();

// The profile writes made while one lives are made at its end in one replacement of the file
// (PrfBeginWrites, PrfEndWrites): a kill in between leaves the old set of keys or the new
// one, never some of each. Opens the profile when it was closed and closes it again at the
// end; sets nest. A failed end is logged and reported as a failed write is.
class ProfileWriteSet {
public:
    ProfileWriteSet();
    ~ProfileWriteSet();
    ProfileWriteSet(const ProfileWriteSet&) = delete;
    ProfileWriteSet& operator=(const ProfileWriteSet&) = delete;
    bool open() const { return began_; }

private:
    bool openedHere_;
    bool began_ = false;
};
// A raw value of exactly `length` bytes into destination: 1 when read, else 0 and the
// destination is untouched. Opens and closes the profile when it was closed.
int QueryProfileValue(const char* key, void* destination, ULONG length);
// A text, cut to maxLength characters: 1 when read, else 0 and the text is untouched.
int QueryProfileValue(const char* key, std::string& text, std::size_t maxLength);
// length bytes with PrfWriteProfileData; 1 on success. A failure is logged and reported.
int WriteProfileValue(const char* key, const void* source, ULONG length);
// A text with PrfWriteProfileString.
int WriteProfileValue(const char* key, const std::string& text);
// Replaces *list (an existing one is freed) with the entries of the key, tags 0.
void LoadList(ItemList** list, const char* key);
// Writes the list as the key: a missing list removes the key, an empty one leaves it.
void SaveList(ItemList* list, const char* key);
// Gives the list's items the tags base, base + 1, ... in list order.
void NumberListTags(ItemList* list, LONG base);
// Message 7023 naming the profile, once per run.
void ReportProfileError();
// Forgets the open handle and that the error was reported, as at the start of a run.
void ProfileStateReset();
