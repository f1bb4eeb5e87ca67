// The line grammar of the command processors and the quoting of values for it: a scanner that
// follows /bin/sh's quotes, escapes, substitutions and comments (plus the processors' drive
// words, in which a backslash separates path components), and the quoting that makes a value
// one literal word wherever the scanner stands. The processors' run is cmdproc.cpp's.
#include "platform/cmdproc.h"

#include <cctype>

namespace {

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Characters that mean nothing to the shell anywhere in a word.
bool IsBareCharacter(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '.':
    case ',':
    case '_':
    case '-':
    case '+':
    case '@':
    case '%':
    case ':':
    case '/': return true;
    default: return false;
    }
}

bool AllBare(std::string_view value, bool backslashBare)
{
    for (char c : value) {
        if (!IsBareCharacter(c) && !(backslashBare && c == '\\'))
            return false;
    }
    return true;
}

bool StartsWithDrive(std::string_view value)
{
    return value.size() >= 3 && IsLetter(value[0]) && value[1] == ':' && value[2] == '\\';
}

// Single quotes, with a quote inside written as '"'"' so that no backslash is needed (inside a
// drive word a backslash would be a path separator).
std::string SingleQuoted(std::string_view value)
{
    std::string quoted = "'";
    for (char c : value) {
        if (c == '\'')
            quoted += "'\"'\"'";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

// The value where the scanner stands outside quotes.
std::string PlainQuoted(const CmdScanner& scanner, std::string_view value)
{
    if (value.empty())
        return {};
    const bool bareWithBackslash = scanner.InDriveWord() || (scanner.AtWordStart() && StartsWithDrive(value));
    if (AllBare(value, bareWithBackslash))
        return std::string(value);
    return SingleQuoted(value);
}

// Text inside back quotes is read twice: first \\, \` and \$ lose their backslash.
std::string BackquoteEscaped(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '`' || c == '$')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace

// =======================================================================================
// CmdScanner

bool CmdScanner::Plainish() const
{
    return frames_.empty() || frames_.back() == Frame::Command || frames_.back() == Frame::Brace ||
        frames_.back() == Frame::Backquote;
}

CmdScanner::Context CmdScanner::Innermost() const
{
    if (comment_)
        return Context::Comment;
    if (frames_.empty())
        return Context::Plain;
    switch (frames_.back()) {
    case Frame::Single: return Context::Single;
    case Frame::Double: return Context::Double;
    case Frame::Backquote: return Context::Backquote;
    default: return Context::Plain;
    }
}

int CmdScanner::BackquoteDepth() const
{
    int depth = 0;
    for (Frame frame : frames_)
        depth += frame == Frame::Backquote ? 1 : 0;
    return depth;
}

bool CmdScanner::Open() const
{
    return !frames_.empty();
}

void CmdScanner::Feed(std::string_view text)
{
    for (char c : text)
        Feed(c);
}

void CmdScanner::Feed(char c)
{
    if (comment_) {
        if (c == '\n') {
            comment_ = false;
            EndWord();
        }
        return;
    }
    if (escapePending_) {
        escapePending_ = false;
        dollar_ = false;
        if (c != '\n')
            WordCharacter(c, true);
        return;
    }
    if (!frames_.empty() && frames_.back() == Frame::Single) {
        if (c == '\'')
            frames_.pop_back();
        else
            WordCharacter(c, true);
        return;
    }
    if (!frames_.empty() && frames_.back() == Frame::Double) {
        FeedDouble(c);
        return;
    }
    FeedPlain(c);
}

void CmdScanner::FeedDouble(char c)
{
    const bool afterDollar = dollar_;
    dollar_ = false;
    switch (c) {
    case '\\': escapePending_ = true; return;
    case '"': frames_.pop_back(); return;
    case '`': frames_.push_back(Frame::Backquote); return;
    case '$':
        dollar_ = true;
        WordCharacter(c, true);
        return;
    case '(':
        if (afterDollar) {
            frames_.push_back(Frame::Command);
            parens_.push_back(0);
            EndWord();
            return;
        }
        break;
    case '{':
        if (afterDollar) {
            frames_.push_back(Frame::Brace);
            return;
        }
        break;
    default: break;
    }
    WordCharacter(c, true);
}

void CmdScanner::FeedPlain(char c)
{
    const bool afterDollar = dollar_;
    dollar_ = false;
    const bool inCommand = !frames_.empty() && frames_.back() == Frame::Command;
    switch (c) {
    case '\\':
        // A drive word keeps its backslashes: "D:\SRC\" names a directory.
        if (driveWord_ || (wordLength_ == 2 && IsLetter(wordStart_[0]) && wordStart_[1] == ':'))
            WordCharacter(c, false);
        else
            escapePending_ = true;
        return;
    case '\'':
        wordStarted_ = true;
        frames_.push_back(Frame::Single);
        return;
    case '"':
        wordStarted_ = true;
        frames_.push_back(Frame::Double);
        return;
    case '`':
        if (!frames_.empty() && frames_.back() == Frame::Backquote)
            frames_.pop_back();
        else
            frames_.push_back(Frame::Backquote);
        EndWord();
        return;
    case '(':
        if (afterDollar) {
            frames_.push_back(Frame::Command);
            parens_.push_back(0);
        } else if (inCommand) {
            ++parens_.back();
        }
        EndWord();
        return;
    case ')':
        if (inCommand) {
            if (parens_.back() == 0) {
                frames_.pop_back();
                parens_.pop_back();
            } else {
                --parens_.back();
            }
        }
        EndWord();
        return;
    case '{':
        if (afterDollar) {
            frames_.push_back(Frame::Brace);
            return;
        }
        break;
    case '}':
        if (!frames_.empty() && frames_.back() == Frame::Brace) {
            frames_.pop_back();
            return;
        }
        break;
    case '#':
        if (!wordStarted_) {
            comment_ = true;
            return;
        }
        break;
    case ' ':
    case '\t':
    case '\n':
    case ';':
    case '&':
    case '|':
    case '<':
    case '>': EndWord(); return;
    case '$': dollar_ = true; break;
    default: break;
    }
    WordCharacter(c, false);
}

void CmdScanner::WordCharacter(char c, bool quoted)
{
    wordStarted_ = true;
    if (wordLength_ == 0 && quoted && c == '\\')
        driveWord_ = true;
    if (wordLength_ == 2 && c == '\\' && IsLetter(wordStart_[0]) && wordStart_[1] == ':')
        driveWord_ = true;
    if (wordLength_ < 2)
        wordStart_[wordLength_] = c;
    ++wordLength_;
}

void CmdScanner::EndWord()
{
    wordLength_ = 0;
    wordStarted_ = false;
    driveWord_ = false;
}

// =======================================================================================
// Quoting

std::string CmdShellQuote(std::string_view value)
{
    if (!value.empty() && AllBare(value, false))
        return std::string(value);
    std::string quoted = "'";
    for (char c : value) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string CmdQuoteValue(const CmdScanner& scanner, std::string_view value)
{
    std::string quoted;
    switch (scanner.Innermost()) {
    case CmdScanner::Context::Comment:
        // In a comment the value only has to stay on its line.
        for (char c : value)
            quoted += (c == '\n' || c == '\r') ? ' ' : c;
        return quoted;
    case CmdScanner::Context::Single: {
        CmdScanner after = scanner;
        after.Feed('\'');
        quoted = "'" + PlainQuoted(after, value) + "'";
        break;
    }
    case CmdScanner::Context::Double: {
        // A pending backslash would take the closing quote: it gets a backslash to escape.
        quoted = scanner.EscapePending() ? "\\\"" : "\"";
        CmdScanner after = scanner;
        after.Feed(quoted);
        quoted += PlainQuoted(after, value) + "\"";
        break;
    }
    default: {
        CmdScanner after = scanner;
        // A pending backslash becomes a backslash of its own; after an unquoted "$" an empty
        // quote keeps the value from being read as a variable's name.
        if (scanner.EscapePending())
            quoted = "\\";
        else if (scanner.DollarPending())
            quoted = "''";
        after.Feed(quoted);
        if (value.empty())
            return quoted;
        quoted += PlainQuoted(after, value);
        break;
    }
    }
    for (int depth = scanner.BackquoteDepth(); depth > 0; --depth)
        quoted = BackquoteEscaped(quoted);
    return quoted;
}
