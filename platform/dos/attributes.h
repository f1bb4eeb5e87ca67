// File attributes on Linux: the FILE_* bits of a host file, read and written the way the old
// file systems kept them. Directory = a host directory; read-only = no owner write
// permission; hidden = a name that begins with "." or the stored hidden bit; system and
// archive = stored bits. Bits are stored in the user.DOSATTRIB extended attribute (Samba's
// and Wine's) or, on vfat, in the FAT attribute byte. A file with no stored bits is archived.
// Used by the find, path-information, copy and move services.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <sys/stat.h>

namespace dos {

constexpr const char* kDosAttribName = "user.DOSATTRIB";

// The attributes of a host path. Symbolic links are followed; a dangling link reads as a file
// of its own. ERROR_FILE_NOT_FOUND (or the errno's code) when the path cannot be examined.
APIRET ReadAttributes(const std::string& hostPath, ULONG& attributes);
// The same for a path whose status is already known (info from stat, or from lstat when the
// path is a dangling link); name is the entry's own name (its dot makes it hidden).
ULONG AttributesFromStatus(const std::string& hostPath, const std::string& name, const struct stat& info);

// What a directory search learns once about the volume of its entries, so that it need not
// find it out again for every entry: whether it is vfat, whether it takes user extended
// attributes. Good for one search (volumes are not remounted under a listing in progress).
struct VolumeFacts {
    bool known = false;          // device, vfat, changeStamped and noUserXattrs below are set
    dev_t device = 0;            // the volume they describe
    bool vfat = false;           // the FAT attribute byte holds the bits
    bool changeStamped = false;  // every change of an entry's user.DOSATTRIB gives it a new change time
    bool noUserXattrs = false;   // a read answered that the volume takes none
    int dirFd = -1;              // the search's open directory, which holds the entries by name
};
// The stored bits of one entry as a search came by them.
struct StoredBits {
    ULONG bits = 0;             // hidden, system and archived, as they apply to the entry
    bool rememberable = false;  // read (present or absent) from user.DOSATTRIB on a change-stamped
                                // volume: they stand as long as the entry's change time does
};
// AttributesFromStatus for the entries of one search, remembering the facts of their volume.
// With volume.dirFd set, name is the entry's name in that directory, and the stored bits are
// read relative to it rather than through hostPath again. With known given, its bits stand for
// the stored ones and nothing is read; else found, when given, gets the stored bits read.
ULONG AttributesFromStatus(const std::string& hostPath, const std::string& name, const struct stat& info,
                           VolumeFacts& volume, const ULONG* known = nullptr, StoredBits* found = nullptr);

// How far a volume could take the bits asked for.
struct AttributeWrite {
    APIRET rc = NO_ERROR;  // a real failure (permission, vanished file), else NO_ERROR
    ULONG unheld = 0;      // requested bits the volume cannot hold (no user xattrs, a dot name)
};
// Sets the attributes of a host path (following links): read-only through the permission bits
// (setting removes every write bit, clearing adds the owner's), hidden, system and archive as
// stored bits. The directory bit is ignored. Stored bits are only written when they change.
AttributeWrite WriteAttributes(const std::string& hostPath, ULONG attributes);

// Copies the stored bits (user.DOSATTRIB value or FAT bits) of one host path to another.
// NO_ERROR when the source has none or the target's volume cannot hold them.
APIRET CopyStoredAttributes(const std::string& fromHostPath, const std::string& toHostPath);
// Whether the volume of a host path (on the given device) keeps the stored bits in the FAT
// entry rather than in user.DOSATTRIB. Where neither side of a copy does, copying the user
// extended attributes carries the stored bits too.
bool KeepsFatBits(const std::string& hostPath, dev_t device);

// The codec of user.DOSATTRIB values, exposed for tests.
// The DOS attribute the value records; false when it records none (unknown form, or a binary
// value whose attribute is marked invalid).
bool DecodeDosAttrib(const std::string& value, ULONG& dosAttributes);
// The value with its attribute replaced. A text value becomes the new text; a binary value is
// changed in place, keeping every other field (creation time, sizes). False for a form that
// cannot be updated safely (an unknown version), which is then left alone.
bool UpdateDosAttrib(const std::string& value, ULONG dosAttributes, std::string& updated);
// The short text form, "0x22".
std::string DosAttribText(ULONG dosAttributes);

}  // namespace dos
