// Byte-level helpers for UTF-8 text that crosses to the desktop: the clipboard and the
// switch-list titles. The program's texts are bytes (host file names need not be UTF-8);
// the desktop wants UTF-8. Only files of platform/pm include this header.
#pragma once

#include <cstddef>
#include <string>

namespace pm {

// The text as valid UTF-8: valid sequences are kept, every byte that is not part of one is
// taken as a Latin-1 character, so nothing is dropped or replaced by a question mark.
std::string Utf8OrLatin1(const std::string& text);

// The longest prefix of at most maxBytes bytes that does not end inside a UTF-8 sequence.
std::string CutUtf8(const std::string& text, std::size_t maxBytes);

}  // namespace pm
