// The DropBlock, the shared memory a configurable drop hands to another instance with
// DD_DROP_LIST: the tag "OSTRELPM", the full paths joined by line feeds and ended by a NUL,
// the sender's mask with its NUL, then spare bytes. Owns the block's size, its filling, and
// every check a receiver makes before it trusts a byte of a block from another process.
// Sending and receiving it are drag.cpp's and droplist.cpp's.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

constexpr char DROP_BLOCK_TAG[] = "OSTRELPM";  // 8 characters, stored without terminator
constexpr ULONG DROP_BLOCK_TAG_LENGTH = 8;
constexpr ULONG DROP_BLOCK_SPARE = 58;  // spare bytes beyond the texts

// The largest block a receiver reads: far above any drop of real entries, and a bound on
// what a hostile size could make it copy.
constexpr ULONG DROP_BLOCK_MAX_SIZE = 16u * 1024 * 1024;
// The longest path a block may carry (the platform's path limit).
constexpr ULONG DROP_BLOCK_MAX_PATH = 4096;

// The block's size: the sum of (path length + 1), plus the mask length, plus 58.
ULONG DropBlockSize(const std::vector<std::string>& paths, const std::string& mask);

// Fills a block of `size` bytes (at least DropBlockSize); the spare space is zero.
void FillDropBlock(char* block, ULONG size, const std::vector<std::string>& paths, const std::string& mask);

// Why a received block was refused.
enum class DropBlockFault {
    None,
    TooSmall,      // shorter than the tag and two terminators
    TooLarge,      // larger than DROP_BLOCK_MAX_SIZE
    NoTag,         // the first 8 bytes are not "OSTRELPM"
    NoListEnd,     // no NUL after the path list inside the block
    NoMaskEnd,     // no NUL after the mask inside the block
    EmptyList,     // no path at all
    BadPath,       // an empty line, a control character, not in drive form, "." or ".."
    PathTooLong,   // a path longer than DROP_BLOCK_MAX_PATH
    UnknownDrive,  // a drive letter that is not one of the program's drives
    BadMask,       // a mask with a control character, a backslash or a colon
    TrailingData,  // bytes other than zero after the mask (a NUL inside a text)
};

// A received block read after its checks.
struct DropBlockContents {
    std::string pathList;  // the paths joined by line feeds, as StartListTransfer takes them
    std::string mask;      // the sender's mask text
    USHORT carriesMask = 0;
};

// Checks the block (its bounds, tag, both terminators, every path in drive form on a drive
// the program has, a plain mask, zero spare space) before anything of it is copied; on
// success fills `contents`.
DropBlockFault ReadDropBlock(const char* block, ULONG size, DropBlockContents& contents);

// The name of a fault, for the log and for tests.
const char* DropBlockFaultName(DropBlockFault fault);
