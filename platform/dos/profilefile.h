// Internal interface of the profile functions: the text form of a profile file and its safe
// replacement on disk. The Prf calls (profile.cpp) build on it; only platform/dos and its
// tests include it.
//
// The file is text, one line per item:
//   [OSTRELPM]              a section: every key line below it belongs to that application
//   SORT=hex:0100           a value of raw bytes, two hex digits per byte ("hex:" is empty)
//   MASK="*.C *.H"          a text: the bytes between the quotes, stored with a NUL after them
//   TRASH=1                 a number 0..65535 typed by hand: the same two bytes as hex:0100,
//                           written back as a number as long as the value keeps two bytes
// Inside quotes a backslash escapes: \\ \" \n \r \t, and \xHH any byte; the writer escapes
// every byte below 0x20 and 0x7F, and leaves bytes from 0x80 up as they are, so any byte
// survives while ordinary texts stay readable. Names (application and key) are written bare,
// with \xHH for the bytes that would end or confuse them: \ = [ ] " # ; and every byte up to
// the blank, and 0x7F. A value keeps the form it was written in: data in hex, a text quoted
// (a text whose bytes are not one NUL-terminated string goes in hex, which holds anything).
// Reading never fails: a line that does not parse (a hand edit gone wrong, a line cut short
// by a truncated copy, a comment) is kept verbatim in its place and written back unchanged,
// so no write of ours loses what it could not read. A key given twice keeps its first place
// and its last value; a section given twice is one section. A key written replaces a bare
// word typed by hand for it ("TRASH=yes"), so the key has one line; a line of our forms cut
// short stays.
// A file is parsed in one pass, its sections and keys found through hash maps, so a profile
// of many thousands of keys loads in milliseconds; the lines keep their order for writing.
// Only a regular file of at most kProfileMaxSize bytes is read: a pipe or device in its place
// (or a link to one) is refused without waiting on it, and so is a file too large to be ours.
#pragma once

#include "platform/os2def.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

// How a value was stored, and so how it is written.
// Data: hex bytes; Text: quoted; Number: a bare decimal number, as a user types a numeric
// key by hand ("TRASH=1"), read as the two bytes (low byte first) every numeric key holds.
enum class ProfileForm { Data, Text, Number };

// One line of a section: a value, or a line kept as it was read.
struct ProfileLine {
    bool kept = false;  // true: `text` is a line that did not parse, written back verbatim
    std::string text;   // kept: the line without its line end; else: the key
    std::string value;  // the value's bytes (a text with its NUL)
    ProfileForm form = ProfileForm::Data;
};

// The lines and the sections are in file order; the maps find a key's line and a section by
// name. The functions below keep the maps; code that edits `lines` or `sections` itself must
// call ReindexProfile afterwards.
struct ProfileSection {
    std::string application;                            // the section's name
    std::vector<ProfileLine> lines;                     // in file order
    std::unordered_map<std::string, std::size_t> keys;  // key -> its index in lines
};

struct ProfileText {
    std::vector<std::string> preamble;                          // kept lines before the first section
    std::vector<ProfileSection> sections;                       // in file order
    std::unordered_map<std::string, std::size_t> applications;  // name -> index in sections
};

// Rebuilds the maps of a text whose lines or sections were edited directly.
void ReindexProfile(ProfileText& profile);

// The largest profile file read: far above any profile of ours (tens of thousands of keys
// take a few MB), far below what would exhaust memory.
constexpr unsigned long long kProfileMaxSize = 16ull << 20;

ProfileText ParseProfile(std::string_view text);
std::string FormatProfile(const ProfileText& profile);

// The value's bytes, or null when the application or key is absent.
const std::string* FindProfileValue(const ProfileText& profile, std::string_view application, std::string_view key);
// Sets a value (appending the key, and the section, when they are new) or, with a null value,
// deletes the key. True when the text changed.
bool SetProfileValue(ProfileText& profile, std::string_view application, std::string_view key, const std::string* value,
                     ProfileForm form = ProfileForm::Data);
// Deletes a whole section, its kept lines too. True when there was one.
bool DeleteProfileApplication(ProfileText& profile, std::string_view application);

// What tells one version of a file from another: a replacement gets a new inode, an edit in
// place a new size or modification time.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file as it is now (exists false when it is absent).
FileStamp StampOfFile(const std::string& hostPath);
// Reads and parses the file; an absent file is an empty profile. Answers NO_ERROR or the
// code of the read failure: ERROR_ACCESS_DENIED for what is not a regular file (a directory,
// pipe, device, socket) and for a file larger than kProfileMaxSize.
APIRET ReadProfileFile(const std::string& hostPath, ProfileText& profile, FileStamp& stamp);

// How long a write waits for another writer's lock by default.
inline constexpr std::chrono::milliseconds kProfileLockWait{3000};

// The one way a profile file is written: under an exclusive lock on the lock file beside it,
// the file is read afresh, `change` edits that text (false: nothing to write), and the result
// replaces the file atomically — a temporary file in the same directory is written and synced,
// renamed over the file, and the directory is synced. `profile` and `stamp` receive the text
// and stamp of the file as left. An absent file is created (mode 0600); an existing one keeps
// its mode, and one without write permission for the user is refused (ERROR_ACCESS_DENIED).
// The lock is waited for at most `lockWait` (another process may hold it for as long as it
// likes, a stopped one forever); then the update answers ERROR_LOCK_VIOLATION and nothing is
// written. `known`, when given, is the text of the file whose stamp is `knownStamp`: when the
// file is still that version it is not read again.
APIRET UpdateProfileFile(const std::string& hostPath, const std::function<bool(ProfileText&)>& change,
                         ProfileText& profile, FileStamp& stamp, std::chrono::milliseconds lockWait = kProfileLockWait,
                         const ProfileText* known = nullptr, const FileStamp& knownStamp = FileStamp{});

// The lock file beside a profile file, and the temporary file its writes are made in.
std::string ProfileLockPath(const std::string& hostPath);
std::string ProfileTemporaryPath(const std::string& hostPath);

// Removes the temporary file a writer killed before its rename left beside the profile file,
// when no writer holds the lock now (one that does may be writing it). Opening the profile
// calls it, so the next start leaves nothing of a killed write behind.
void RemoveStaleProfileTemporary(const std::string& hostPath);

// Test seam: called after the temporary file is written and synced, just before the rename.
// When it answers false the write stops there as a crash would stop it: the temporary file
// stays, the profile file is untouched, and the update answers ERROR_INTERRUPT.
std::function<bool()>& ProfileBeforeRename();

}  // namespace dos
