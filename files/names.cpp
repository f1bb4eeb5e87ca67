// The name rules of names.h. Every result is built in the caller's storage or in a buffer of
// the calling thread, so the transfer, delete and launch threads may use them at the same
// time without a lock.
#include "files/names.h"

#include "core/blanks.h"
#include "core/diagnostics.h"
#include "platform/doscalls.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kModule = "FILES";

// Characters the FAT file system refuses in a name (besides control characters).
constexpr std::string_view kRefused = " \"/[];|<>+=:,";
// What a name longer than 8 characters gives up first.
constexpr std::string_view kVowels = " aeiouAEIOU";
// The longest name QuoteFileName takes: the platform's path limit.
constexpr std::size_t kQuoteLimit = 4096;

bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 32;
}

bool IsRefused(char c)
{
    return IsControl(c) || kRefused.find(c) != std::string_view::npos;
}

// One component of a path and the separator that ends it (0 after the last one).
struct Piece {
    std::string text;
    char separator = 0;
};

// Cut at backslashes and dots, and at the colon after a drive letter. A colon anywhere else
// is part of its component, where the refused characters are removed: kept as a separator it
// would leave a name FAT cannot hold.
std::vector<Piece> SplitPath(const std::string& path)
{
    std::vector<Piece> pieces(1);
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '\\' || c == '.' || (c == ':' && i == 1)) {
            pieces.back().separator = c;
            pieces.emplace_back();
        } else {
            pieces.back().text += c;
        }
    }
    return pieces;
}

std::string WithoutAny(const std::string& text, bool (*drop)(char))
{
    std::string kept;
    for (char c : text)
        if (!drop(c))
            kept += c;
    return kept;
}

bool IsVowelOrBlank(char c)
{
    return kVowels.find(c) != std::string_view::npos;
}

std::string ShortPiece(const std::string& text, char separatorBefore)
{
    std::string piece = WithoutAny(text, IsRefused);
    if (piece.size() > 8)
        piece = WithoutAny(piece, IsVowelOrBlank);
    piece.resize(std::min<std::size_t>(piece.size(), separatorBefore == '.' ? 4 : 8));
    // A component made only of refused characters must not vanish: an empty component would
    // join its neighbours into another path.
    if (piece.empty() && !text.empty())
        piece = "_";
    return piece;
}

std::string DateKey(const FILESTATUS3& status)
{
    std::array<char, 32> key{};
    std::snprintf(key.data(), key.size(), "%04d%02d%02d%02d%02d%02d", 1980 + status.fdateLastWrite.year,
                  static_cast<int>(status.fdateLastWrite.month), static_cast<int>(status.fdateLastWrite.day),
                  static_cast<int>(status.ftimeLastWrite.hours), static_cast<int>(status.ftimeLastWrite.minutes),
                  static_cast<int>(status.ftimeLastWrite.twosecs));
    return key.data();
}

}  // namespace

void ShortenToFat(std::string& path)
{
    std::vector<Piece> pieces = SplitPath(path);
    std::string shortened;
    char separatorBefore = 0;
    for (const Piece& piece : pieces) {
        shortened += ShortPiece(piece.text, separatorBefore);
        if (piece.separator != 0)
            shortened += piece.separator;
        separatorBefore = piece.separator;
    }
    path = shortened;
}

const char* QuoteFileName(std::string_view name)
{
    thread_local std::string buffer;
    if (name.size() > kQuoteLimit) {
        LogFormatted("%s(%d) QuoteFileName: name of %zu characters\n", kModule, __LINE__, name.size());
        RaiseInternalError();
        buffer.clear();
        return buffer.c_str();
    }
    const std::string_view trimmed = TrimBlanks(name);
    std::size_t dots = 0;
    bool special = false;
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        char c = trimmed[i];
        if (c == '.')
            ++dots;
        else if (IsRefused(c) && !(c == ':' && i == 1))
            special = true;
    }
    if (dots >= 2 || special) {
        buffer = "\"";
        buffer += trimmed;
        buffer += '"';
    } else {
        buffer = trimmed;
    }
    return buffer.c_str();
}

int CompareFileDates(const std::string& a, const std::string& b)
{
    FILESTATUS3 statusA;
    FILESTATUS3 statusB;
    APIRET rc = DosQueryPathInfo(a, FIL_STANDARD, &statusA);
    if (CheckReturnCode(kModule, __LINE__, "DosQueryPathInfo", rc, NO_ERROR) != 0) {
        LogFormatted("File 1: %s\n", a.c_str());
        RaiseInternalError();
        return 0;
    }
    rc = DosQueryPathInfo(b, FIL_STANDARD, &statusB);
    if (CheckReturnCode(kModule, __LINE__, "DosQueryPathInfo", rc, NO_ERROR) != 0) {
        LogFormatted("File 2: %s\n", b.c_str());
        RaiseInternalError();
        return 0;
    }
    int order = std::strcmp(DateKey(statusA).c_str(), DateKey(statusB).c_str());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

APIRET ClearReadOnly(const std::string& path)
{
    FILESTATUS3 status;
    APIRET rc = DosQueryPathInfo(path, FIL_STANDARD, &status);
    if (CheckReturnCode(kModule, __LINE__, "DosQueryPathInfo", rc, NO_ERROR) != 0) {
        LogFormatted("Filename: %s\n", path.c_str());
        return rc;
    }
    if ((status.attrFile & FILE_READONLY) == 0)
        return NO_ERROR;
    status.attrFile &= ~FILE_READONLY;
    rc = DosSetPathInfo(path, FIL_STANDARD, &status, 0);
    if (CheckReturnCode(kModule, __LINE__, "DosSetPathInfo", rc, NO_ERROR) != 0)
        LogFormatted("Filename: %s\n", path.c_str());
    return rc;
}
