// The command processors (the stand-ins for CMD.EXE and COMMAND.COM): the grammar of the
// lines of a command file, which is the host shell's (/bin/sh) with drive-form paths in it,
// the quoting by which the program writing a command file makes a value one literal word, and
// the run of a command file line by line. The sessions that start a processor are
// platform/dossession.h's. Any thread.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------------------
// The line grammar.
//
// Text is read as /bin/sh reads it (quotes, backslash escapes, $( ), ${ }, back quotes,
// comments), with one addition of the processors: inside a word whose first characters are
// a drive ("D:\...", quoted or not) a backslash is a path separator, never an escape. A word
// that starts with a quoted backslash is a path from the root of the current drive.

class CmdScanner {
public:
    // The innermost context of the text fed so far.
    enum class Context {
        Plain,      // outside quotes (also inside $( ) and ${ })
        Single,     // inside '...'
        Double,     // inside "..."
        Backquote,  // inside `...` (quotes have not started inside it)
        Comment,    // after a # that starts a word, to the end of the line
    };

    void Feed(std::string_view text);
    void Feed(char c);

    Context Innermost() const;
    // The last character fed was a backslash that escapes the next one.
    bool EscapePending() const { return escapePending_; }
    // How many back quotes enclose the current position.
    int BackquoteDepth() const;
    // A quote, $( ), ${ } or ` is still open (a line ending here goes on on the next line).
    bool Open() const;
    // No character of the current word has been fed yet.
    bool AtWordStart() const { return !wordStarted_; }
    // The current word began as a drive path.
    bool InDriveWord() const { return driveWord_; }
    // The last character fed was an unquoted "$" (a name after it would be a variable).
    bool DollarPending() const { return dollar_; }
    // A word has begun (a quote counts) and no separator has ended it.
    bool WordStarted() const { return wordStarted_; }
    // No quote or substitution is open and no comment runs.
    bool AtTopLevel() const { return frames_.empty() && !comment_; }

private:
    enum class Frame { Single, Double, Backquote, Command, Brace };
    void FeedPlain(char c);
    void FeedDouble(char c);
    void WordCharacter(char c, bool quoted);
    void EndWord();
    bool Plainish() const;

    std::vector<Frame> frames_;
    std::vector<int> parens_;  // open "(" inside each $( frame
    bool escapePending_ = false;
    bool dollar_ = false;  // the last plain character was an unquoted "$"
    bool comment_ = false;
    bool wordStarted_ = false;    // a word has begun (a quote counts)
    std::size_t wordLength_ = 0;  // logical characters of the current word
    char wordStart_[2] = {0, 0};  // its first two logical characters
    bool driveWord_ = false;
};

// The value as text that, appended to what the scanner has read, stands for exactly the
// value's characters: one literal word (or part of the word being written), whatever the
// value holds — blanks, quotes, $, `, ;, &, |, <, >, *, ~, line feeds, invalid UTF-8. Plain
// values of letters, digits and . , _ - + @ % : / stay bare; others are single-quoted.
std::string CmdQuoteValue(const CmdScanner& scanner, std::string_view value);

// The value quoted for /bin/sh alone (no drive words): bare when it is all letters, digits
// and . , _ - + @ % : /, else in single quotes.
std::string CmdShellQuote(std::string_view value);

// ---------------------------------------------------------------------------------------
// The processors.

// A line of a command file made ready for /bin/sh: every word that is a drive path (and
// every word that starts with a quoted "\", taken on the current drive) becomes the quoted
// host path, with unquoted * ? [ ] left to the shell; a single "&" between two commands is
// CMD's separator and becomes the shell's ";" (so "a & b" runs b after a, not beside it);
// all else stays as written ("&&", "2>&1", pipes, redirections). A drive the map does not
// hold stays as written.
std::string CmdTranslateLine(std::string_view line);

// The command lines of a command file's text: physical lines, where a line that ends inside a
// quote goes on with the next one (a value holding a line feed).
std::vector<std::string> CmdSplitLines(std::string_view text);

// Which processor runs the file: CMD.EXE starts in the directory it is given, COMMAND.COM
// as well; the two read the same lines.
enum class CmdProcessor { Os2, Dos };

// Runs a command file: drive lines ("D:") and CD lines change the processor's own drive and
// directory, "@" lines are not echoed, "@pause" and "pause" wait for Enter on the input, every
// other line runs in /bin/sh in the current directory's host form. Non-"@" lines are echoed
// after a prompt "D:\DIR>" to the output. Answers the exit code of the last command.
int CmdRunFile(CmdProcessor processor, const std::string& commandFile);
