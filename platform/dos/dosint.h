// Internal interface of the control-program services: the drive map and the translation of
// drive-form paths to host paths, and the one table from errno to return codes. Only the
// files of platform/ include it (the clipboard and drag and drop reach host paths through it).
#pragma once

#include "platform/os2def.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace dos {

// One drive of the map: a letter and the host directory that is its root.
struct Drive {
    char letter = 0;       // 'A'..'Z'
    std::string hostRoot;  // absolute host path without trailing slash ("/" for Z:)
};

// How a path's last component is resolved.
enum class Lookup {
    Existing,   // every component must exist (case rule applied to each)
    ForCreate,  // every component but the last must exist; the last is kept as given
                // unless an entry of another case already holds that name
};

// A path resolved against the drive map and the current drive and directories.
struct ResolvedPath {
    char drive = 0;         // the drive letter
    std::string drivePath;  // full drive form, "H:\DOCS\A.TXT", root "H:\"
    std::string hostPath;   // host path, "/home/u/Docs/a.txt"
    // The entry's own status (a link not followed) when the look-up took it on the way, so
    // that a caller asking about the entry next needs no second look-up.
    bool statusKnown = false;
    struct stat status {};
};

// Reads the map again (OSTREL_DRIVES or the default map); tests call it after changing the
// environment. The current drive and its directory become those of the host working directory
// when a drive holds it (else the root of C:), and every other drive's current directory its root.
void ReloadDriveMap();
// The drive for a letter, or null when the map has none.
const Drive* FindDrive(char letter);
// Resolves path (absolute "X:\..", drive-relative "X:..", rooted "\..", or relative).
// Answers ERROR_INVALID_DRIVE, ERROR_PATH_NOT_FOUND, ERROR_FILE_NOT_FOUND,
// ERROR_INVALID_NAME or ERROR_FILENAME_EXCED_RANGE.
APIRET ResolvePath(const std::string& path, Lookup lookup, ResolvedPath& result);
// The drive map's own changes (DosMapDrive, DosUnmapDrive): sets a letter's root, or takes
// the letter away with an empty root. False when nothing could change.
bool SetDriveMapping(char letter, const std::string& hostRoot);
char UpperAsciiLetter(char c);
// The host path a drive-form path names as spelled, without looking at the volume (no case
// rule, no check that it exists): enough to tell which volume a call would reach.
APIRET SpelledHostPath(const std::string& path, std::string& hostPath);
// The two ends of a copy, link or move: the source must exist, the target is resolved for
// creation (its directory exists). Answers the first failing look-up's code.
APIRET ResolveSourceAndTarget(const std::string& source, const std::string& target, ResolvedPath& from,
                              ResolvedPath& to);
// The drive form of a host path, on the drive whose root is its longest prefix; "" when no
// drive holds it.
std::string DriveFormOf(const std::string& hostPath);

// One name of a host directory in drive form and back (namemap.cpp): a backslash inside a
// host name travels as U+2216, so a listed name always leads back to the same host file.
// DriveNameOf(HostNameOf(x)) == x for every drive name the platform hands out, and
// HostNameOf(DriveNameOf(h)) == h for every host name.
std::string DriveNameOf(std::string_view hostName);
std::string HostNameOf(std::string_view driveName);
// Whether DriveNameOf changes the name at all (most names it does not).
bool NameNeedsTranslation(std::string_view hostName);
// Whether a running session's command processor holds the file (its command file), as the
// old system's processors kept theirs open; DosDelete refuses such a file.
bool CommandFileInUse(const struct stat& file);

// Where errno means "not found", the caller says which of 2 or 3 it means.
enum class NotFound { File, Path };
// The one table from errno to return codes.
APIRET ApiretFromErrno(int error, NotFound notFound = NotFound::File);

}  // namespace dos
