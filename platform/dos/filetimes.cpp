// Packed local dates and times. See filetimes.h.
#include "platform/dos/filetimes.h"

namespace dos {

void PackLocalTime(std::time_t when, FDATE& date, FTIME& time, FDATETIME* full)
{
    struct tm local {};
    const bool known = localtime_r(&when, &local) != nullptr;
    if (full != nullptr) {
        *full = FDATETIME{};
        if (known && local.tm_year + 1900 >= -32767 && local.tm_year + 1900 <= 32767 && local.tm_year + 1900 != 0) {
            full->year = static_cast<SHORT>(local.tm_year + 1900);
            full->month = static_cast<UCHAR>(local.tm_mon + 1);
            full->day = static_cast<UCHAR>(local.tm_mday);
            full->hours = static_cast<UCHAR>(local.tm_hour);
            full->minutes = static_cast<UCHAR>(local.tm_min);
            full->seconds = static_cast<UCHAR>(local.tm_sec);
        }
    }
    if (!known || local.tm_year < 80) {
        date = FDATE{1, 1, 0};
        time = FTIME{0, 0, 0};
        return;
    }
    if (local.tm_year > 80 + 127) {
        date = FDATE{31, 12, 127};
        time = FTIME{29, 59, 23};
        return;
    }
    date.day = static_cast<USHORT>(local.tm_mday);
    date.month = static_cast<USHORT>(local.tm_mon + 1);
    date.year = static_cast<USHORT>(local.tm_year - 80);
    time.hours = static_cast<USHORT>(local.tm_hour);
    time.minutes = static_cast<USHORT>(local.tm_min);
    time.twosecs = static_cast<USHORT>(local.tm_sec / 2 > 29 ? 29 : local.tm_sec / 2);  // leap second
}

bool UnpackLocalTime(const FDATE& date, const FTIME& time, std::time_t& when)
{
    if (date.month < 1 || date.month > 12 || date.day < 1 || time.hours > 23 || time.minutes > 59 ||
        time.twosecs > 29) {
        return false;
    }
    struct tm local {};
    local.tm_year = 80 + date.year;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = time.hours;
    local.tm_min = time.minutes;
    local.tm_sec = time.twosecs * 2;
    local.tm_isdst = -1;
    std::time_t result = std::mktime(&local);
    // mktime rolls 31 February over into March; such a date was not a date.
    if (result == static_cast<std::time_t>(-1) || local.tm_mday != date.day)
        return false;
    when = result;
    return true;
}

bool IsZeroDateTime(const FDATE& date, const FTIME& time)
{
    return date.day == 0 && date.month == 0 && date.year == 0 && time.twosecs == 0 && time.minutes == 0 &&
        time.hours == 0;
}

}  // namespace dos
