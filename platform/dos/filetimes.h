// Host times as the packed local dates and times of the old file systems, and back.
// Years before 1980 show as 1980-01-01 00:00:00, years after 2107 as 2107-12-31 23:59:58,
// since the packed year field counts 0..127 from 1980; the full form beside them shows the
// real date. Used by find, path information and copy.
#pragma once

#include "platform/os2def.h"

#include <ctime>

namespace dos {

// The local date and time of a host time; with full, also in full (every year).
void PackLocalTime(std::time_t when, FDATE& date, FTIME& time, FDATETIME* full = nullptr);
// The host time of a packed local date and time; false when the fields make no date.
bool UnpackLocalTime(const FDATE& date, const FTIME& time, std::time_t& when);
// True when every field of both is zero: "leave this time as it is".
bool IsZeroDateTime(const FDATE& date, const FTIME& time);

}  // namespace dos
