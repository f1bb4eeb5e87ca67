// The profile's store layer: opening and closing the profile, single values (a
// 16-bit number, a text, a fixed record), lists stored as one text of line-fed entries, the
// WINDOWPOS record's stored form, and the one report of a profile that cannot be used.
// Where the profile is and which keys the settings use are profilelocate.cpp's and
// profilesettings.cpp's.
#include "config/profile.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "items/item.h"
#include "platform/pmdlg.h"
#include "resources/stringids.h"
#include "resources/texts.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

// Settings are read from and written to an OS/2 profile through one shared handle, which is 0
// while the profile is closed. Each read or write makes a ProfileUse, which opens the profile if
// it is closed and in that case closes it again; a ProfileWriteSet held around several writes
// therefore lets them share one opening. Lists are turned into a single text and back, and the
// window record into bytes at fixed offsets that can be stored as raw data. A failure to open or
// write ends in ReportProfileError, which shows its message once until ProfileStateReset.
HINI profileHandle = 0;

namespace {

bool errorReported = false;  // message 7023 was shown in this run

// Opens the profile for one routine and closes it at the end if it was closed before.
class ProfileUse {
public:
    // The initializer looks at the handle before the body opens the profile; tested afterwards, it
    // would take the handle for a caller's and never close it.
    ProfileUse() : openedHere_(profileHandle == 0) { OpenProfile(); }
    ~ProfileUse()
    {
        if (openedHere_)
            CloseProfile();
    }
    // A copy would run the destructor a second time and could close the profile while the first
    // object still counts on it.
    ProfileUse(const ProfileUse&) = delete;
    ProfileUse& operator=(const ProfileUse&) = delete;
    bool open() const { return profileHandle != 0; }

private:
    bool openedHere_;
};

// A buffer the caller can survive not getting: failures here are reported, not thrown.
std::unique_ptr<char[]> TryAllocate(std::size_t size)
{
    // The bytes are uninitialized, so a caller must fill the buffer before reading it.
    return std::unique_ptr<char[]>(new (std::nothrow) char[size]);
}

// Low byte first whatever the processor's own order: 0x1234 is stored as 34 12.
void PutU16(BYTE* at, USHORT value)
{
    at[0] = static_cast<BYTE>(value & 0xFF);
    at[1] = static_cast<BYTE>(value >> 8);
}

void PutU32(BYTE* at, ULONG value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

USHORT GetU16(const BYTE* at)
{
    return static_cast<USHORT>(at[0] | (at[1] << 8));
}

ULONG GetU32(const BYTE* at)
{
    // Widening each byte to ULONG before the shift keeps a top byte of 0x80 or more out of the
    // sign bit of an int.
    return ULONG(at[0]) | (ULONG(at[1]) << 8) | (ULONG(at[2]) << 16) | (ULONG(at[3]) << 24);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The WINDOWPOS record.

SavedWindowPosBytes SavedWindowPosPack(const SavedWindowPos& position)
{
    // The fields lie back to back without padding: five 16-bit values at 0 to 8, then two 32-bit
    // ones at 10 and 14, 18 bytes in all. SavedWindowPosUnpack must use the same offsets.
    SavedWindowPosBytes bytes{};
    PutU16(&bytes[0], position.fs);
    PutU16(&bytes[2], static_cast<USHORT>(position.cy));
    PutU16(&bytes[4], static_cast<USHORT>(position.cx));
    PutU16(&bytes[6], static_cast<USHORT>(position.y));
    PutU16(&bytes[8], static_cast<USHORT>(position.x));
    PutU32(&bytes[10], position.hwndInsertBehind);
    PutU32(&bytes[14], position.hwnd);
    return bytes;
}

BOOL SavedWindowPosUnpack(const BYTE* bytes, std::size_t length, SavedWindowPos* position)
{
    // The length must match exactly, and a refused record leaves the caller's position untouched.
    if (bytes == nullptr || position == nullptr || length != SAVED_WINDOW_POS_SIZE)
        return FALSE;
    position->fs = GetU16(&bytes[0]);
    // The cast through SHORT brings the sign back: -1 is stored as FF FF, read as 65535 and
    // becomes -1 again.
    position->cy = static_cast<SHORT>(GetU16(&bytes[2]));
    position->cx = static_cast<SHORT>(GetU16(&bytes[4]));
    position->y = static_cast<SHORT>(GetU16(&bytes[6]));
    position->x = static_cast<SHORT>(GetU16(&bytes[8]));
    position->hwndInsertBehind = GetU32(&bytes[10]);
    position->hwnd = GetU32(&bytes[14]);
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Opening, closing, the error report.

int OpenProfile()
{
    // Openings are not counted: a second call only finds the handle set, and a single CloseProfile
    // closes it for everyone. After a failure the handle stays 0, so the next call tries again.
    if (profileHandle != 0)
        return 1;
    AppState& app = App();
    profileHandle = PrfOpenProfile(app.anchorBlock, app.profilePath);
    if (profileHandle != 0)
        return 1;
    LogFormatted("Ini File: %s\n", app.profilePath.c_str());
    CHECK_RC("PrfOpenProfile", FALSE, TRUE);
    ReportProfileError();
    return 0;
}

void CloseProfile()
{
    if (profileHandle == 0)
        return;
    PrfCloseProfile(profileHandle);
    profileHandle = 0;
}

ProfileWriteSet::ProfileWriteSet() : openedHere_(profileHandle == 0)
{
    // While this object holds the profile open, the ProfileUse of each write inside the set finds
    // the handle set and leaves it open.
    if (OpenProfile())
        began_ = PrfBeginWrites(profileHandle) != FALSE;
}

ProfileWriteSet::~ProfileWriteSet()
{
    // The set is ended first because PrfEndWrites needs the handle that CloseProfile sets to 0.
    if (began_ && !PrfEndWrites(profileHandle)) {
        CHECK_RC("PrfEndWrites", FALSE, TRUE);
        ReportProfileError();
    }
    if (openedHere_)
        CloseProfile();
}

void ReportProfileError()
{
    if (errorReported)
        return;
    // Set before the box is shown, since a message box runs its own message loop and another
    // failure during it must not bring up a second box.
    errorReported = true;
    std::string text;
    WinLoadString(App().anchorBlock, 0, IDS_CONFIG_OPEN_ERROR, text);
    // Only the first "%s" is replaced by the path; a text without one is shown as it stands.
    if (std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, App().profilePath);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, kProgramTitle, 1, MB_OK | MB_SYSTEMMODAL);
}

void ProfileStateReset()
{
    CloseProfile();
    errorReported = false;
}

// ---------------------------------------------------------------------------------------
// Single values.

int QueryProfileValue(const char* key, void* destination, ULONG length)
{
    if (key == nullptr || destination == nullptr || length == 0)
        return 0;
    ProfileUse use;
    if (!use.open())
        return 0;
    auto buffer = TryAllocate(length);
    // On the call this is the room in the buffer, on return the number of bytes read. A 2-byte
    // number stored as 1 byte comes back as 1 and is refused.
    ULONG got = length;
    // A value of another length is not this setting's (a record cut short, a number from
    // elsewhere): taking part of it would set the setting to bytes nobody wrote for it.
    if (buffer == nullptr || !PrfQueryProfileData(profileHandle, PROFILE_APPLICATION, key, buffer.get(), &got) ||
        got != length) {
        // This closes the profile even if a caller had opened it; the ProfileUse destructor then
        // finds the handle 0 and does nothing, and the next access opens it again.
        CloseProfile();
        return 0;
    }
    // Copied only after all checks, so on failure the destination keeps its earlier value, such as
    // a default.
    std::copy(buffer.get(), buffer.get() + got, static_cast<char*>(destination));
    return 1;
}

int QueryProfileValue(const char* key, std::string& text, std::size_t maxLength)
{
    if (key == nullptr)
        return 0;
    ProfileUse use;
    if (!use.open())
        return 0;
    ULONG size = 0;
    if (!PrfQueryProfileSize(profileHandle, PROFILE_APPLICATION, key, &size)) {
        CloseProfile();
        return 0;
    }
    // One byte more than the stored size leaves room for the terminating zero.
    auto buffer = TryAllocate(std::size_t(size) + 1);
    if (buffer == nullptr) {
        CloseProfile();
        return 0;
    }
    PrfQueryProfileString(profileHandle, PROFILE_APPLICATION, key, "", buffer.get(), size + 1);
    std::string_view read(buffer.get());
    // The text ends at its first zero byte and is then cut to maxLength: "C:\TEMP" with 3 gives
    // "C:\". A key that is present but empty still returns 1.
    text.assign(read.substr(0, maxLength));
    return 1;
}

int WriteProfileValue(const char* key, const void* source, ULONG length)
{
    ProfileUse use;
    if (!use.open())
        return 0;
    if (PrfWriteProfileData(profileHandle, PROFILE_APPLICATION, key, source, length))
        return 1;
    CHECK_RC("PrfWriteProfileData", FALSE, TRUE);
    ReportProfileError();
    return 0;
}

int WriteProfileValue(const char* key, const std::string& text)
{
    ProfileUse use;
    if (!use.open())
        return 0;
    if (PrfWriteProfileString(profileHandle, PROFILE_APPLICATION, key, text.c_str()))
        return 1;
    CHECK_RC("PrfWriteProfileString", FALSE, TRUE);
    ReportProfileError();
    return 0;
}

// ---------------------------------------------------------------------------------------
// Lists.

void NumberListTags(ItemList* list, LONG base)
{
    if (list == nullptr)
        return;
    // Tags follow the list order: base 500 gives three entries 500, 501 and 502.
    LONG tag = base;
    for (Item* item = list->first; item != nullptr; item = item->next)
        item->tag = tag++;
}

void LoadList(ItemList** list, const char* key)
{
    // The list is replaced before the profile is tried, so a closed profile or an absent key
    // leaves the new list without entries. Pointers to the former items must not be used
    // afterwards.
    ItemListFree(list);
    *list = ItemListCreate();
    ProfileUse use;
    ULONG size = 0;
    if (!use.open() || !PrfQueryProfileSize(profileHandle, PROFILE_APPLICATION, key, &size))
        return;
    auto buffer = TryAllocate(std::size_t(size) + 2);
    if (buffer == nullptr) {
        CHECK_RC("malloc", ERROR_NOT_ENOUGH_MEMORY, NO_ERROR);
        RaiseInternalError();
        return;
    }
    PrfQueryProfileString(profileHandle, PROFILE_APPLICATION, key, "", buffer.get(), size + 2);
    std::string_view text(buffer.get());
    while (!text.empty()) {
        // "A\n\nB" gives the entries A and B: the empty line is skipped, and the last entry needs
        // no line feed because npos makes substr take the rest.
        std::size_t end = text.find('\n');
        std::string_view entry = text.substr(0, end);
        if (!entry.empty())
            ItemListAppend(*list, ItemCreate(entry, 0));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

void SaveList(ItemList* list, const char* key)
{
    ProfileUse use;
    if (!use.open())
        return;
    // No list at all removes the key, as a null text does in PrfWriteProfileString; this differs
    // from a list without entries, which is left alone below.
    if (list == nullptr) {
        if (!PrfWriteProfileString(profileHandle, PROFILE_APPLICATION, key, nullptr))
            ReportProfileError();
        return;
    }
    std::size_t entries = 0;
    std::size_t total = 0;
    for (Item* item = list->first; item != nullptr; item = item->next) {
        ++entries;
        total += item->text.size();
    }
    // An emptied list keeps what the profile held: an editor's "delete all" is not a request
    // to forget the stored list.
    if (entries == 0)
        return;
    // Each entry needs its text and a line feed, and the whole one terminating zero. With at least
    // one entry, two extra bytes per entry cover that: "AB" and "C" get 3 + 4 = 7 bytes and use 6.
    const std::size_t size = total + 2 * entries;
    auto buffer = TryAllocate(size);
    if (buffer == nullptr) {
        LogFormatted("Out Of Memory in Saving List (%d)\n", static_cast<int>(size));
        RaiseInternalError();
        return;
    }
    char* at = buffer.get();
    for (Item* item = list->first; item != nullptr; item = item->next) {
        at = std::copy(item->text.begin(), item->text.end(), at);
        *at++ = '\n';
    }
    *at = '\0';
    if (!PrfWriteProfileString(profileHandle, PROFILE_APPLICATION, key, buffer.get()))
        ReportProfileError();
}
