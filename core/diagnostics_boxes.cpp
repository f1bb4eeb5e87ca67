// The message boxes every module uses to tell the user about trouble, and the internal-error
// stop (the main window's answer to UM_INTERNAL_ERROR). Texts come from the string table
// directly, so the boxes work even before the program has handed its resources to the
// window system. User-interface thread only; the debug log is diagnostics.cpp's.
#include "core/diagnostics.h"

#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/stringtable.h"
#include "resources/texts.h"

#include <cstdio>
#include <cstdlib>

namespace {


// Buffer sizes the texts are loaded into: a text keeps at most one character less.
constexpr std::size_t kDebugFileBuffer = 255;
constexpr std::size_t kTitleBuffer = 51;
constexpr std::size_t kTextBuffer = 500;

std::string LoadText(ULONG id, std::size_t bufferLength)
{
    // The registered program's table first: the 16-bit program names its own help library.
    std::string loaded;
    if (WinLoadString(0, 0, id, loaded) <= 0) {
        const char* text = StringTableText(id);
        loaded = text != nullptr ? text : "";
    }
    if (loaded.size() >= bufferLength)
        loaded.resize(bufferLength - 1);
    return loaded;
}

// Fills the first "%s" of a table text with the name and turns "%%" into "%". Done by hand,
// not by printf, so that a text changed by the build (the support contact) can never make
// the box read arguments that are not there.
std::string FormatWithName(const std::string& format, const std::string& name)
{
    std::string result;
    bool named = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                result += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !named) {
                result += name;
                named = true;
                ++i;
                continue;
            }
        }
        result += format[i];
    }
    return result;
}

HWND MainFrame()
{
    // The client is the one window the diagnostics know; its parent is the frame.
    HWND client = DiagnosticsMainClient();
    HWND frame = client != 0 ? WinQueryWindow(client, QW_PARENT) : 0;
    return frame != 0 ? frame : HWND_DESKTOP;
}

}  // namespace

void ShowInternalErrorBox()
{
    std::string debugFile = LoadText(IDS_DEBUG_FILE, kDebugFileBuffer);
    std::string title = LoadText(IDS_INTERNAL_ERROR_TITLE, kTitleBuffer);
    std::string text = FormatWithName(LoadText(IDS_INTERNAL_ERROR_TEXT, kTextBuffer) + "\n", debugFile);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, title, 0, MB_OK | MB_WARNING);
}

void InternalErrorStop()
{
    ShowInternalErrorBox();
    // No profile write and no clean-up: the state that led here is not to be trusted.
    std::_Exit(99);
}

ULONG ShowStringMessage(HWND owner, ULONG stringId, ULONG style)
{
    return WinMessageBox(HWND_DESKTOP, owner, LoadText(stringId, kTextBuffer), kProgramTitle, 0, style);
}

ULONG ShowErrorCodeBox(const std::string& caption, LONG errorCode)
{
    char text[40];
    std::snprintf(text, sizeof text, "Error Code = %ld", static_cast<long>(errorCode));
    return WinMessageBox(HWND_DESKTOP, MainFrame(), text, caption, 0, MB_OK | MB_WARNING);
}

ULONG ShowStringBox(HWND owner, ULONG titleId, ULONG textId, ULONG windowId, ULONG style)
{
    return WinMessageBox(HWND_DESKTOP, owner, LoadText(textId, kTextBuffer), LoadText(titleId, kTextBuffer), windowId,
                         style);
}

void ShowHelpFileBox()
{
    ShowStringBox(HWND_DESKTOP, IDS_HELP_NOT_FOUND_TITLE, IDS_HELP_NOT_FOUND_TEXT, 0, MB_OK | MB_MOVEABLE);
}
