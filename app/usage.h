// What the programs answer to the two options every Linux program takes, --help and
// --version: a short usage text or the version on standard output, and the end of the
// process with exit code 0, before any window exists. Anything else on the command line is
// the start argument of the command-line rules.
#pragma once

#include <string>
#include <vector>

// True when the words (words[0] the program) ask for --help or --version: the answer has been
// printed and the caller ends with exit code 0.
bool AnswerInformationOption(const std::vector<std::string>& words);
