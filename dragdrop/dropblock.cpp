// Filling a DropBlock and checking one received from another process. A received block is
// read in two steps: first its shape (bounds, tag, the two terminators, each line's form),
// scanning only inside the block, and only then copied out, so that a malformed block is
// refused whole and nothing of it reaches the copy engine.
#include "dragdrop/dropblock.h"

#include "platform/doscalls.h"

#include <cstring>

namespace {

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

ULONG DriveBit(char letter)
{
    const char upper = (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
    return ULONG(1) << (upper - 'A');
}

// A component "." or ".." would let a path leave the directory it names.
bool HasDotComponent(std::string_view path)
{
    std::size_t start = 3;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "." || part == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// One line of the list: "X:\" followed by a path, no control character, no "." or "..",
// on a drive the program has.
DropBlockFault CheckPath(std::string_view path, ULONG drives)
{
    if (path.size() > DROP_BLOCK_MAX_PATH)
        return DropBlockFault::PathTooLong;
    if (path.size() < 3 || !IsDriveLetter(path[0]) || path[1] != ':' || path[2] != '\\')
        return DropBlockFault::BadPath;
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/')
            return DropBlockFault::BadPath;
    }
    if (HasDotComponent(path))
        return DropBlockFault::BadPath;
    if ((drives & DriveBit(path[0])) == 0)
        return DropBlockFault::UnknownDrive;
    return DropBlockFault::None;
}

}  // namespace

ULONG DropBlockSize(const std::vector<std::string>& paths, const std::string& mask)
{
    ULONG size = 0;
    for (const std::string& path : paths)
        size += ULONG(path.size()) + 1;
    return size + ULONG(mask.size()) + DROP_BLOCK_SPARE;
}

void FillDropBlock(char* block, ULONG size, const std::vector<std::string>& paths, const std::string& mask)
{
    std::memset(block, 0, size);
    std::memcpy(block, DROP_BLOCK_TAG, DROP_BLOCK_TAG_LENGTH);
    char* at = block + DROP_BLOCK_TAG_LENGTH;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0)
            *at++ = '\n';
        std::memcpy(at, paths[i].data(), paths[i].size());
        at += paths[i].size();
    }
    *at++ = '\0';
    std::memcpy(at, mask.data(), mask.size());
}

DropBlockFault ReadDropBlock(const char* block, ULONG size, DropBlockContents& contents)
{
    if (block == nullptr || size < DROP_BLOCK_TAG_LENGTH + 2)
        return DropBlockFault::TooSmall;
    if (size > DROP_BLOCK_MAX_SIZE)
        return DropBlockFault::TooLarge;
    if (std::memcmp(block, DROP_BLOCK_TAG, DROP_BLOCK_TAG_LENGTH) != 0)
        return DropBlockFault::NoTag;
    const char* list = block + DROP_BLOCK_TAG_LENGTH;
    const char* end = block + size;
    const char* listEnd = static_cast<const char*>(std::memchr(list, '\0', std::size_t(end - list)));
    if (listEnd == nullptr)
        return DropBlockFault::NoListEnd;
    const char* mask = listEnd + 1;
    const char* maskEnd =
        mask < end ? static_cast<const char*>(std::memchr(mask, '\0', std::size_t(end - mask))) : nullptr;
    if (maskEnd == nullptr)
        return DropBlockFault::NoMaskEnd;
    const std::string_view paths(list, std::size_t(listEnd - list));
    if (paths.empty())
        return DropBlockFault::EmptyList;
    for (const char* at = mask; at < maskEnd; ++at) {
        if (static_cast<unsigned char>(*at) < 0x20 || *at == 0x7F || *at == '\\' || *at == ':')
            return DropBlockFault::BadMask;
    }
    // The sender leaves the spare space zero: anything else is a text cut by a NUL.
    for (const char* at = maskEnd + 1; at < end; ++at) {
        if (*at != '\0')
            return DropBlockFault::TrailingData;
    }
    ULONG disk = 0;
    ULONG drives = 0;
    DosQueryCurrentDisk(&disk, &drives);
    for (std::size_t start = 0; start <= paths.size();) {
        std::size_t feed = paths.find('\n', start);
        if (feed == std::string_view::npos)
            feed = paths.size();
        if (DropBlockFault fault = CheckPath(paths.substr(start, feed - start), drives); fault != DropBlockFault::None)
            return fault;
        start = feed + 1;
    }
    contents.pathList.assign(paths);
    contents.mask.assign(mask, std::size_t(maskEnd - mask));
    contents.carriesMask = 1;
    return DropBlockFault::None;
}

const char* DropBlockFaultName(DropBlockFault fault)
{
    switch (fault) {
    case DropBlockFault::None: return "none";
    case DropBlockFault::TooSmall: return "too small";
    case DropBlockFault::TooLarge: return "too large";
    case DropBlockFault::NoTag: return "no tag";
    case DropBlockFault::NoListEnd: return "no list terminator";
    case DropBlockFault::NoMaskEnd: return "no mask terminator";
    case DropBlockFault::EmptyList: return "empty list";
    case DropBlockFault::BadPath: return "bad path";
    case DropBlockFault::PathTooLong: return "path too long";
    case DropBlockFault::UnknownDrive: return "unknown drive";
    case DropBlockFault::BadMask: return "bad mask";
    case DropBlockFault::TrailingData: return "trailing data";
    }
    return "?";
}
