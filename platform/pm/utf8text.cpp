// UTF-8 checks for texts handed to the desktop (see utf8text.h).
#include "platform/pm/utf8text.h"

namespace {

// The length of the valid UTF-8 sequence at text[at], 0 when none starts there. Overlong
// forms, surrogates and code points above U+10FFFF are not valid.
std::size_t SequenceLength(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned int low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

}  // namespace

namespace pm {

std::string Utf8OrLatin1(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (std::size_t length = SequenceLength(text, at)) {
            result.append(text, at, length);
            at += length;
            continue;
        }
        const unsigned char latin1 = static_cast<unsigned char>(text[at++]);
        result += static_cast<char>(0xC0 | (latin1 >> 6));
        result += static_cast<char>(0x80 | (latin1 & 0x3F));
    }
    return result;
}

std::string CutUtf8(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    const auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    // Step back over the continuation bytes (at most three) to the start of the sequence the
    // cut would split; in text that is not UTF-8 there may be no such start.
    std::size_t cut = maxBytes;
    for (int steps = 0; steps < 3 && cut > 0 && continuation(cut); ++steps)
        --cut;
    if (continuation(cut))
        cut = maxBytes;
    return text.substr(0, cut);
}

}  // namespace pm
