// The wildcard test of directory searches (find.cpp), for the services that match names the
// way DosFindFirst does.
#pragma once

#include <string_view>

namespace dos {

// True when name matches pattern in the old rules, ignoring case: "*" any run, "?" any one
// character or none at the end of a name part, and a pattern with a dot compares its part
// after the last dot with the name's extension (empty for a name without a dot); "*" and
// "*.*" take every name.
bool FindPatternMatches(std::string_view pattern, std::string_view name);

}  // namespace dos
