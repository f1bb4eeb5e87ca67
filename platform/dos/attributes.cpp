// File attributes: the mapping of the FILE_* bits onto permissions, names, the
// user.DOSATTRIB extended attribute and the FAT attribute byte. See attributes.h.
//
// user.DOSATTRIB comes in two forms. The short text form, "0x22", is what Wine writes and
// what we write. Samba writes a binary form: the attribute again as a NUL-terminated hex text
// (empty from version 4 on), padding to 2 bytes, a 16-bit version, a 16-bit union level,
// padding to 4 bytes, then the version's record, little-endian:
//   version 1 and 0xFFFF: attrib first;
//   versions 2 to 5:      valid_flags (bit 0: attrib is valid), then attrib, then sizes and
//                         times (version 5: creation time).
// A binary value carries the file's creation time, so it is updated in place, never replaced.
#include "platform/dos/attributes.h"

#include "platform/dos/dosint.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace dos {
namespace {

constexpr ULONG kStoredBits = FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;
constexpr std::uint32_t kValidAttrib = 0x00000001;  // XATTR_DOSINFO_ATTRIB
constexpr size_t kMaxValue = 4096;                  // longest DOSATTRIB value we read

size_t AlignUp(size_t offset, size_t alignment)
{
    return (offset + alignment - 1) / alignment * alignment;
}

std::uint32_t Get32(const std::string& data, size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at])) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 2])) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 3])) << 24;
}

std::uint16_t Get16(const std::string& data, size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                      static_cast<unsigned char>(data[at + 1]) << 8);
}

void Put32(std::string& data, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where the fields of a binary value stand.
struct BinaryLayout {
    size_t hexLength = 0;                // length of the hex text before its NUL
    size_t versionAt = 0;                // offset of the 16-bit version (and the level after it)
    size_t infoAt = 0;                   // offset of the version's record
    size_t flagsAt = std::string::npos;  // valid_flags, for versions 2 to 5
    size_t attribAt = 0;                 // the attribute
};

bool ParseBinary(const std::string& value, BinaryLayout& layout)
{
    size_t nul = value.find('\0');
    if (nul == std::string::npos)
        return false;
    layout.hexLength = nul;
    layout.versionAt = AlignUp(nul + 1, 2);
    if (layout.versionAt + 4 > value.size())
        return false;
    std::uint16_t version = Get16(value, layout.versionAt);
    layout.infoAt = AlignUp(layout.versionAt + 4, 4);
    switch (version) {
    case 1:
    case 0xFFFF: layout.attribAt = layout.infoAt; break;
    case 2:
    case 3:
    case 4:
    case 5:
        layout.flagsAt = layout.infoAt;
        layout.attribAt = layout.infoAt + 4;
        break;
    default: return false;
    }
    return layout.attribAt + 4 <= value.size();
}

// "0x22" (a NUL and padding after it allowed).
bool ParseText(const std::string& value, ULONG& attributes)
{
    std::string text = value.substr(0, value.find('\0'));
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    char* end = nullptr;
    unsigned long parsed = std::strtoul(text.c_str() + 2, &end, 16);
    if (end == nullptr || *end != '\0')
        return false;
    attributes = static_cast<ULONG>(parsed);
    return true;
}

bool IsBinaryLooking(const std::string& value)
{
    size_t nul = value.find('\0');
    return nul != std::string::npos && AlignUp(nul + 1, 2) + 4 <= value.size();
}

// ---------------------------------------------------------------------------------------
// vfat volumes keep the bits in the FAT entry itself.

// The file system type of a volume (statfs's f_type), 0 when it cannot be asked. The answers
// for the last two devices are kept: a copy asks about its source's and its target's volume
// for every file.
long VolumeType(const std::string& hostPath, dev_t device)
{
    struct Answer {
        dev_t device = 0;
        long type = 0;
        bool known = false;
    };
    thread_local Answer answers[2];
    for (const Answer& answer : answers) {
        if (answer.known && answer.device == device)
            return answer.type;
    }
    struct statfs info {};
    if (::statfs(hostPath.c_str(), &info) != 0)
        return 0;
    answers[1] = answers[0];
    answers[0] = Answer{device, static_cast<long>(info.f_type), true};
    return answers[0].type;
}

bool IsVfat(const std::string& hostPath, dev_t device)
{
    return VolumeType(hostPath, device) == MSDOS_SUPER_MAGIC;
}

// The local file systems whose every change of an extended attribute sets the inode's change
// time to the present: while an entry's change time stays, so does its user.DOSATTRIB.
bool StampsEveryChange(long type)
{
    constexpr long kExt = 0xEF53;  // ext2, ext3, ext4
    constexpr long kXfs = 0x58465342;
    constexpr long kBtrfs = 0x9123683E;
    constexpr long kTmpfs = 0x01021994;
    return type == kExt || type == kXfs || type == kBtrfs || type == kTmpfs;
}

int OpenForIoctl(const std::string& hostPath)
{
    return ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

bool ReadFatBits(const std::string& hostPath, std::uint32_t& bits)
{
    int fd = OpenForIoctl(hostPath);
    if (fd < 0)
        return false;
    bool ok = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &bits) == 0;
    ::close(fd);
    return ok;
}

APIRET WriteFatBits(const std::string& hostPath, ULONG stored)
{
    int fd = OpenForIoctl(hostPath);
    if (fd < 0)
        return ApiretFromErrno(errno);
    std::uint32_t bits = 0;
    APIRET rc = NO_ERROR;
    if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &bits) != 0) {
        rc = ApiretFromErrno(errno);
    } else {
        bits = (bits & ~static_cast<std::uint32_t>(kStoredBits)) | (stored & kStoredBits);
        if (::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &bits) != 0)
            rc = ApiretFromErrno(errno);
    }
    ::close(fd);
    return rc;
}

// ---------------------------------------------------------------------------------------
// user.DOSATTRIB

enum class XattrRead { Value, Absent, Unsupported, Failed };

// getxattrat (Linux 6.13 on) reads a value relative to an open directory, so an entry of a
// listing costs one path component to look up rather than its whole path again. The C
// library has no wrapper yet; the call has the same number on every architecture but alpha.
#if !defined(__NR_getxattrat) && (defined(__x86_64__) || defined(__aarch64__) || defined(__i386__) || defined(__arm__))
#define __NR_getxattrat 464
#endif

struct XattrArgs {  // struct xattr_args of <linux/xattr.h>, which older headers lack
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

std::atomic<bool> noGetxattrat{false};  // the kernel answered ENOSYS once: paths from then on

// The value's length, or -1 with errno; ENOSYS when the kernel lacks the call.
ssize_t GetXattrAt(int dirFd, const char* name, bool followLinks, char* buffer, size_t size)
{
#ifdef __NR_getxattrat
    if (!noGetxattrat.load(std::memory_order_relaxed)) {
        XattrArgs args{reinterpret_cast<std::uint64_t>(buffer), static_cast<std::uint32_t>(size), 0};
        long length = ::syscall(__NR_getxattrat, dirFd, name, followLinks ? 0 : AT_SYMLINK_NOFOLLOW, kDosAttribName,
                                &args, sizeof args);
        if (length >= 0 || errno != ENOSYS)
            return static_cast<ssize_t>(length);
        noGetxattrat.store(true, std::memory_order_relaxed);
    }
#else
    (void)dirFd, (void)name, (void)followLinks, (void)buffer, (void)size;
#endif
    errno = ENOSYS;
    return -1;
}

// Where an entry is read: its host path, and when the caller has its directory open, the
// directory and the entry's name in it.
struct EntryPlace {
    const std::string& hostPath;
    int dirFd = -1;
    const char* name = nullptr;
};

ssize_t GetXattr(const EntryPlace& place, bool followLinks, char* buffer, size_t size)
{
    if (place.dirFd >= 0 && place.name != nullptr) {
        ssize_t length = GetXattrAt(place.dirFd, place.name, followLinks, buffer, size);
        if (length >= 0 || errno != ENOSYS)
            return length;
    }
    return followLinks ? ::getxattr(place.hostPath.c_str(), kDosAttribName, buffer, size)
                       : ::lgetxattr(place.hostPath.c_str(), kDosAttribName, buffer, size);
}

XattrRead ReadDosAttribValue(const EntryPlace& place, bool followLinks, std::string& value)
{
    // Values are a few bytes (Samba's binary form under a hundred); a buffer on the stack
    // serves them without an allocation per entry, and a longer one is read again at full size.
    char small[128];
    ssize_t length = GetXattr(place, followLinks, small, sizeof small);
    if (length >= 0) {
        value.assign(small, static_cast<size_t>(length));
        return XattrRead::Value;
    }
    if (errno == ERANGE) {
        value.assign(kMaxValue, '\0');
        length = GetXattr(place, followLinks, value.data(), value.size());
        if (length >= 0) {
            value.resize(static_cast<size_t>(length));
            return XattrRead::Value;
        }
    }
    value.clear();
    if (errno == ENODATA)
        return XattrRead::Absent;
    if (errno == ENOTSUP || errno == ENOSYS || errno == EPERM)
        return XattrRead::Unsupported;
    return XattrRead::Failed;
}

// "." and ".." are the directory and its parent, not hidden entries.
bool StartsWithDot(const std::string& name)
{
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

std::string BaseName(const std::string& hostPath)
{
    size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// The stored bits of a path: present false when nothing is stored there.
struct Stored {
    bool present = false;
    ULONG bits = 0;     // the whole DOS attribute as recorded
    std::string value;  // the raw xattr value, "" on vfat
    bool vfat = false;
    bool unsupported = false;  // the volume takes no user extended attributes
    bool fromXattr = false;    // user.DOSATTRIB was read: a value, or the answer that there is none
};

Stored ReadStored(const std::string& hostPath, const struct stat& info, VolumeFacts* volume = nullptr,
                  const char* name = nullptr)
{
    Stored stored;
    // A dangling link (the only link whose own status arrives here) tells nothing of a volume.
    const bool link = S_ISLNK(info.st_mode);
    if (volume != nullptr && !link && (!volume->known || volume->device != info.st_dev)) {
        const int dirFd = volume->dirFd;  // the directory stays; the facts are those of a new volume
        *volume = VolumeFacts{};
        volume->dirFd = dirFd;
        volume->known = true;
        volume->device = info.st_dev;
        const long type = VolumeType(hostPath, info.st_dev);
        volume->vfat = type == MSDOS_SUPER_MAGIC;
        volume->changeStamped = StampsEveryChange(type);
    }
    const bool facts = volume != nullptr && volume->known && volume->device == info.st_dev;
    if (facts && volume->noUserXattrs && !volume->vfat) {
        stored.unsupported = true;
        return stored;
    }
    const bool vfat = !link && (facts ? volume->vfat : IsVfat(hostPath, info.st_dev));
    if (vfat) {
        stored.vfat = true;
        std::uint32_t bits = 0;
        if (ReadFatBits(hostPath, bits)) {
            stored.present = true;
            stored.bits = bits;
        }
        return stored;
    }
    const EntryPlace place{hostPath, volume != nullptr ? volume->dirFd : -1, name};
    XattrRead read = ReadDosAttribValue(place, !S_ISLNK(info.st_mode), stored.value);
    stored.unsupported = read == XattrRead::Unsupported;
    stored.fromXattr = read == XattrRead::Value || read == XattrRead::Absent;
    // EPERM answers for one file (a link on some volumes), the others for the whole volume.
    if (facts && stored.unsupported && errno != EPERM)
        volume->noUserXattrs = true;
    if (read == XattrRead::Value)
        stored.present = DecodeDosAttrib(stored.value, stored.bits);
    return stored;
}

ULONG EffectiveStoredBits(const Stored& stored)
{
    return stored.present ? (stored.bits & kStoredBits) : FILE_ARCHIVED;
}

}  // namespace

// =======================================================================================
// The codec

bool DecodeDosAttrib(const std::string& value, ULONG& dosAttributes)
{
    BinaryLayout layout;
    if (ParseBinary(value, layout)) {
        if (layout.flagsAt != std::string::npos && (Get32(value, layout.flagsAt) & kValidAttrib) == 0)
            return false;
        dosAttributes = Get32(value, layout.attribAt);
        return true;
    }
    if (IsBinaryLooking(value))
        return false;  // a version we do not know
    return ParseText(value, dosAttributes);
}

std::string DosAttribText(ULONG dosAttributes)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(dosAttributes));
    return text;
}

bool UpdateDosAttrib(const std::string& value, ULONG dosAttributes, std::string& updated)
{
    BinaryLayout layout;
    if (!ParseBinary(value, layout)) {
        if (IsBinaryLooking(value))
            return false;
        updated = DosAttribText(dosAttributes);
        return true;
    }
    std::string record = value;
    if (layout.flagsAt != std::string::npos)
        Put32(record, layout.flagsAt, Get32(record, layout.flagsAt) | kValidAttrib);
    Put32(record, layout.attribAt, dosAttributes);
    if (layout.hexLength == 0) {
        updated = std::move(record);
        return true;
    }
    // The older versions repeat the attribute as hex text in front; its length may change, so
    // the header is laid out again and the record follows unchanged at its new 4-byte place.
    std::string hex = DosAttribText(dosAttributes);
    updated = hex;
    updated += '\0';
    updated.resize(AlignUp(updated.size(), 2), '\0');
    updated += record.substr(layout.versionAt, 4);
    updated.resize(AlignUp(updated.size(), 4), '\0');
    updated += record.substr(layout.infoAt);
    return true;
}

// =======================================================================================
// Reading

namespace {

ULONG Attributes(const std::string& hostPath, const std::string& name, const struct stat& info, VolumeFacts* volume,
                 const ULONG* known = nullptr, StoredBits* found = nullptr)
{
    ULONG attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_DIRECTORY;
    if ((info.st_mode & S_IWUSR) == 0 && !S_ISLNK(info.st_mode))
        attributes |= FILE_READONLY;
    if (known != nullptr) {
        attributes |= *known & kStoredBits;
    } else {
        Stored stored = ReadStored(hostPath, info, volume, name.c_str());
        const ULONG bits = EffectiveStoredBits(stored);
        attributes |= bits;
        if (found != nullptr) {
            const bool facts = volume != nullptr && volume->known && volume->device == info.st_dev;
            *found = StoredBits{bits, facts && volume->changeStamped && !stored.vfat && stored.fromXattr};
        }
    }
    if (StartsWithDot(name))
        attributes |= FILE_HIDDEN;
    return attributes;
}

}  // namespace

ULONG AttributesFromStatus(const std::string& hostPath, const std::string& name, const struct stat& info)
{
    return Attributes(hostPath, name, info, nullptr);
}

ULONG AttributesFromStatus(const std::string& hostPath, const std::string& name, const struct stat& info,
                           VolumeFacts& volume, const ULONG* known, StoredBits* found)
{
    return Attributes(hostPath, name, info, &volume, known, found);
}

APIRET ReadAttributes(const std::string& hostPath, ULONG& attributes)
{
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0 && ::lstat(hostPath.c_str(), &info) != 0) {
        return ApiretFromErrno(errno, NotFound::File);
    }
    attributes = AttributesFromStatus(hostPath, BaseName(hostPath), info);
    return NO_ERROR;
}

// =======================================================================================
// Writing

namespace {

// Writes the stored bits; unheld gets the bits a volume without user xattrs cannot take.
APIRET WriteStored(const std::string& hostPath, const struct stat& info, const Stored& stored, ULONG wantedStored,
                   ULONG& unheld)
{
    if (stored.vfat)
        return WriteFatBits(hostPath, wantedStored);
    ULONG whole = stored.present ? stored.bits : 0;
    whole &= ~(kStoredBits | FILE_READONLY | FILE_DIRECTORY);
    whole |= wantedStored;
    if ((info.st_mode & S_IWUSR) == 0)
        whole |= FILE_READONLY;
    if (S_ISDIR(info.st_mode))
        whole |= FILE_DIRECTORY;
    std::string value;
    if (stored.value.empty() || !UpdateDosAttrib(stored.value, whole, value)) {
        // An unknown binary form stays as it is: replacing it could drop what another program
        // keeps there. The bits then cannot be held.
        if (!stored.value.empty()) {
            unheld |= (wantedStored ^ EffectiveStoredBits(stored)) & kStoredBits;
            return NO_ERROR;
        }
        value = DosAttribText(whole);
    }
    if (::setxattr(hostPath.c_str(), kDosAttribName, value.data(), value.size(), 0) == 0)
        return NO_ERROR;
    if (errno == ENOTSUP || errno == ENOSYS) {
        unheld |= (wantedStored ^ EffectiveStoredBits(stored)) & kStoredBits;
        return NO_ERROR;
    }
    return ApiretFromErrno(errno);
}

}  // namespace

AttributeWrite WriteAttributes(const std::string& hostPath, ULONG attributes)
{
    AttributeWrite result;
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0) {
        result.rc = ApiretFromErrno(errno, NotFound::File);
        return result;
    }
    std::string name = BaseName(hostPath);
    Stored stored = ReadStored(hostPath, info);
    ULONG wanted = attributes & kStoredBits;
    bool dotName = StartsWithDot(name);
    if (dotName && (attributes & FILE_HIDDEN) == 0)
        result.unheld |= FILE_HIDDEN;  // the name keeps it hidden
    ULONG current = EffectiveStoredBits(stored);
    // A dot name is hidden anyway; storing the bit for it alone would add a record for nothing.
    if (dotName && (current & FILE_HIDDEN) == 0)
        wanted &= ~FILE_HIDDEN;

    bool readOnly = (attributes & FILE_READONLY) != 0;
    mode_t mode = info.st_mode & 07777;
    mode_t finalMode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (((mode & S_IWUSR) == 0) == readOnly)
        finalMode = mode;  // already as asked: keep the other bits
    bool mirrorChanged = !stored.vfat && stored.present && ((stored.bits & FILE_READONLY) != 0) != readOnly;

    if ((wanted != current || mirrorChanged) && stored.unsupported) {
        result.unheld |= (wanted ^ current) & kStoredBits;
    } else if (wanted != current || mirrorChanged) {
        // Writing a user extended attribute needs write permission, which a read-only file
        // lacks: open it for the moment of the write.
        mode_t writable = mode | S_IWUSR;
        if (writable != mode)
            ::chmod(hostPath.c_str(), writable);
        struct stat target = info;
        target.st_mode = (info.st_mode & ~static_cast<mode_t>(07777)) | finalMode;
        result.rc = WriteStored(hostPath, target, stored, wanted, result.unheld);
        if (writable != mode && finalMode != writable && ::chmod(hostPath.c_str(), finalMode) != 0 &&
            result.rc == NO_ERROR) {
            result.rc = ApiretFromErrno(errno);
        }
        if (writable != mode)
            return result;
    }
    if (finalMode != mode && ::chmod(hostPath.c_str(), finalMode) != 0)
        result.rc = ApiretFromErrno(errno);
    return result;
}

bool KeepsFatBits(const std::string& hostPath, dev_t device)
{
    return IsVfat(hostPath, device);
}

APIRET CopyStoredAttributes(const std::string& fromHostPath, const std::string& toHostPath)
{
    struct stat fromInfo {};
    struct stat toInfo {};
    if (::stat(fromHostPath.c_str(), &fromInfo) != 0)
        return ApiretFromErrno(errno, NotFound::File);
    if (::stat(toHostPath.c_str(), &toInfo) != 0)
        return ApiretFromErrno(errno, NotFound::File);
    Stored from = ReadStored(fromHostPath, fromInfo);
    Stored to = ReadStored(toHostPath, toInfo);
    if (to.unsupported)
        return NO_ERROR;
    if (to.vfat)
        return WriteFatBits(toHostPath, EffectiveStoredBits(from));
    if (!from.vfat && !from.value.empty()) {
        // The raw value travels as it is, creation time and all.
        if (::setxattr(toHostPath.c_str(), kDosAttribName, from.value.data(), from.value.size(), 0) == 0)
            return NO_ERROR;
        return errno == ENOTSUP ? NO_ERROR : ApiretFromErrno(errno);
    }
    if (!from.present) {
        if (::removexattr(toHostPath.c_str(), kDosAttribName) == 0 || errno == ENODATA || errno == ENOTSUP) {
            return NO_ERROR;
        }
        return ApiretFromErrno(errno);
    }
    ULONG unheld = 0;
    return WriteStored(toHostPath, toInfo, to, from.bits & kStoredBits, unheld);
}

}  // namespace dos
