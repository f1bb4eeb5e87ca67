// Internal interface of the C runtime stand-ins (crt.cpp): the time text for a given moment,
// which CrtLocalTimeText formats for the present one. Only platform/dos and its tests use it.
#pragma once

#include <ctime>
#include <string>

namespace dos {

// The 24 characters of asctime for the local time of when, with English names whatever the
// locale: "Sun Sep 16 01:03:52 1973".
std::string LocalTimeText(std::time_t when);

}  // namespace dos
