// WinCompareStrings: the user's locale's collation (Qt's collator, which uses ICU, so it
// needs no locale data of the C library), one collator per thread because a collator may not
// be shared between threads.
#include "platform/pmwin.h"

#include <QByteArray>
#include <QCollator>
#include <QLocale>
#include <QString>

#include <cstdlib>
#include <cstring>

namespace {

// The locale the user's environment names for collation, read as the C library reads it.
QLocale UserCollationLocale()
{
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
            return QLocale(QString::fromLatin1(value).section('.', 0, 0).section('@', 0, 0));
    }
    return QLocale::system();
}

const QCollator& ThreadCollator()
{
    thread_local const QCollator collator = [] {
        QCollator made(UserCollationLocale());
        made.setCaseSensitivity(Qt::CaseInsensitive);
        made.setNumericMode(false);
        return made;
    }();
    return collator;
}

int ByteOrder(std::string_view a, std::string_view b)
{
    const int common = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (common != 0)
        return common;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

ULONG WinCompareStrings(HAB, ULONG codepage, ULONG country, std::string_view a, std::string_view b, ULONG)
{
    if (codepage != 0 || country != 0)
        return WCS_ERROR;
    if (a == b)
        return WCS_EQ;
    const QString left = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    const QString right = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    int result = ThreadCollator().compare(left, right);
    if (result == 0)
        result = ByteOrder(a, b);
    return result < 0 ? WCS_LT : WCS_GT;
}
