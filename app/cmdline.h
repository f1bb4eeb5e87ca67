// The command line of ostrel32: the program's own path, kept for starting a second window and
// for finding the program's directory, and the optional start argument — a start directory,
// optionally ending in a file mask ("D:\SRC\*.C;*.H"). Runs before any window exists.
// A second window is started with one word that holds the program path, a blank and the start
// argument; a program path may hold blanks itself, so the word is split where a program file
// ends rather than at the first blank.
#pragma once

#include <string>
#include <vector>

// The two parts of the command line.
struct CommandLineParts {
    std::string programPath;    // the program as named (a full drive-form path when it was found)
    std::string startArgument;  // the start directory and mask, "" when none was given
};

// The longest start argument taken; a longer one is refused as a whole (it is dropped), since
// a cut path would name some other directory.
constexpr std::size_t kLongestStartArgument = 259;

// Splits the words (words[0] the program as started) into the program path and the start
// argument. A first word that names a program file is the program path whole and the second
// word is the start argument. Otherwise a first word with a blank in it is cut at the first
// blank after which the part before names a program file, else at its first blank: the rest
// is the start argument and any second word is ignored.
CommandLineParts SplitCommandLine(const std::vector<std::string>& words);

// The program's directory with its trailing backslash ("C:\OSTREL\"), "" when the path has no
// backslash.
std::string ProgramDirectory(const std::string& programPath);

// Applies a start argument: a host path ("/usr/include", "../src", "~/doc/*.txt") is taken
// in its drive form first; a valid drive letter becomes the default drive; a mask after the
// last backslash is installed (and marked as given by the command line); an existing
// directory becomes the current directory. A file or a path that does not exist is not
// entered: the default drive goes back to the one the process was on, and the failure is
// kept for ShowStartArgumentFailure. An argument that is not a full path of an existing
// drive is dropped without a word.
void ApplyStartArgument(std::string argument);

// Shows, once, the box of a start path that could not be entered ("Cannot Change to Directory
// D:\SRC\MAIN.C" and its error code); the start-up calls it once the main window is up, since
// the command line is read before any window exists. Nothing when there was no such path.
void ShowStartArgumentFailure();

// All of it: keeps the program path and its directory in the application state (programPath,
// profilePath), then applies the start argument.
void ApplyCommandLine(const std::vector<std::string>& words);
