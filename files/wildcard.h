// The wildcard test every part of the program uses to ask whether a name fits a pattern the
// user typed: the entries of a multi-pattern mask, the patterns of the associations. It does
// not search directories; the directory search has its own rules (DosFindFirst).
#pragma once

#include <string>

// 1 when the name matches the pattern, 0 otherwise. Both are trimmed of blanks and compared
// without regard to case; a name without a dot is taken as ending in one, so "*.TXT" does
// not take README while "README", "README." and "*" do. A text too long to be a name or a
// pattern never matches and is logged.
int WildcardMatch(const std::string& name, const std::string& pattern);
