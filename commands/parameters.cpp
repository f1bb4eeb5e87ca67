// Parameter substitution and the "Command Parameter Specification" dialog (385), and the
// marked form of a substituted value.
#include "commands/parameters.h"

#include "core/shared.h"
#include "core/state.h"
#include "operations/destination.h"
#include "platform/pmdlg.h"

#include <algorithm>

namespace {

// A marked value: these two control characters around the value's bytes in hexadecimal, so
// that nothing inside it (a blank, "& ", "/", a quote, a line feed) is read as command text.
constexpr char kMarkStart = '\x01';
constexpr char kMarkEnd = '\x02';
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The entry field takes 250 characters; the value kept is the work path's 78.
constexpr SHORT kParameterEntryLimit = 250;
constexpr std::size_t kParameterValueMax = 78;
// copyChoice that selects neither COPY nor MOVE in the destination chooser.
constexpr USHORT kChooseNeither = 10;

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '&';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "&path": a directory from the destination chooser, without its trailing backslash unless
// it is a root. False when the user cancelled.
bool AskForPath(std::string& value)
{
    AppState& app = App();
    app.copyChoice = kChooseNeither;
    if (ChooseDestination() != ID_DEST_OK)
        return false;
    value = app.workPath;
    const std::size_t backslashes = std::count(value.begin(), value.end(), '\\');
    if (backslashes > 1 && !value.empty() && value.back() == '\\')
        value.pop_back();
    return true;
}

// Any other name: the parameter dialog, which finds the name in the work path and leaves the
// value there. False when the user cancelled.
bool AskForValue(const std::string& name, const std::string& command, std::string& value)
{
    AppState& app = App();
    app.workPath = name;
    std::string text = command;
    const ULONG answer = WinDlgBox(HWND_DESKTOP, app.frameWindow, ParameterDialogProc, 0, DLG_PARAMETER, &text);
    if (answer != ID_PARAMETER_OK)
        return false;
    value = app.workPath;
    return true;
}

MRESULT InitParameterDialog(HWND dialog, MPARAM mp2)
{
    const auto* command = PVOIDFROMMP<const std::string>(mp2);
    WinSetDlgItemText(dialog, ID_PARAMETER_COMMAND, command != nullptr ? *command : std::string());
    WinSetDlgItemText(dialog, ID_PARAMETER_QUESTION, "Value of '" + App().workPath + "' should be:");
    WinSendDlgItemMsg(dialog, ID_PARAMETER_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(kParameterEntryLimit), 0);
    CentreDialog(dialog);
    return 0;
}

void ParameterOk(HWND dialog)
{
    std::string value;
    WinQueryDlgItemText(dialog, ID_PARAMETER_ENTRY, value);
    if (value.size() > kParameterValueMax)
        value.resize(kParameterValueMax);
    App().workPath = value;
    WinDismissDlg(dialog, ID_PARAMETER_OK);
}

void ParameterCancel(HWND dialog)
{
    App().workPath.clear();
    WinDismissDlg(dialog, ID_PARAMETER_CANCEL);
}

MRESULT ParameterButton(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_PARAMETER_OK: ParameterOk(dialog); break;
    case ID_PARAMETER_CANCEL:
    case DID_CANCEL: ParameterCancel(dialog); break;
    default: break;
    }
    return 0;
}

}  // namespace

std::string MarkedValue(std::string_view value)
{
    std::string marked(1, kMarkStart);
    for (unsigned char c : value) {
        marked += kHexDigits[c >> 4];
        marked += kHexDigits[c & 15];
    }
    marked += kMarkEnd;
    return marked;
}

bool ReadMarkedValue(std::string_view text, std::size_t at, std::string& value, std::size_t& next)
{
    if (at >= text.size() || text[at] != kMarkStart)
        return false;
    std::string read;
    std::size_t i = at + 1;
    for (; i + 1 < text.size() && text[i] != kMarkEnd; i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        read += char(high * 16 + low);
    }
    if (i >= text.size() || text[i] != kMarkEnd)
        return false;
    value = read;
    next = i + 1;
    return true;
}

std::string PlainText(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        std::string value;
        std::size_t next = 0;
        if (ReadMarkedValue(text, i, value, next)) {
            plain += value;
            i = next;
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

std::string SubstituteParameters(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            result += text[i++];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '&') {
            result += '&';
            i += 2;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && IsNameCharacter(text[end]))
            ++end;
        const std::string name = text.substr(i, end - i);
        std::string value;
        const bool answered = name == "&path" ? AskForPath(value) : AskForValue(name, text, value);
        if (!answered)
            return {};
        result += MarkedValue(value);
        i = end;
    }
    return result;
}

MRESULT ParameterDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitParameterDialog(dialog, mp2);
    case WM_COMMAND: return ParameterButton(dialog, SHORT1FROMMP(mp1));
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
