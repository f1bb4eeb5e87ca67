// The automation hook for tests: answers queued for the modal dialogs and message boxes the
// program shows, and a record of what was shown, in order. Answers go through the real
// controls after WM_INITDLG, so the dialog procedure sees LN_SELECT, LN_ENTER, BN_CLICKED and
// EN_CHANGE as it would from a user. While the hook is on, a modal dialog without an answer
// (or whose answer leaves it open) is dismissed with DID_CANCEL, and a message box without
// one gets its Cancel (else No, else its first) button: a test never waits for a person.
// Message boxes are answered without being drawn. For the window thread only.
#pragma once

#include "platform/os2def.h"
#include "platform/pmdef.h"

#include <string>
#include <vector>

// One thing a script does to a dialog, in order.
struct AutomationStep {
    enum class Kind {
        SetText,     // WinSetWindowText on control `control` (an entry field: EN_CHANGE)
        SelectItem,  // LM_SELECTITEM of item `value` (LN_SELECT); `text` instead when not empty
        EnterItem,   // Enter on the list box `control` (LN_ENTER on its selected item)
        Check,       // clicks the check box until its state is `value` (BN_CLICKED)
        Click,       // BM_CLICK on the button `control` (a push button posts WM_COMMAND)
        Key,         // a key going down and up: `value` is VK_ENTER, VK_ESC, …; to the control
                     // `control` (given the focus first), else to the dialog's focus window
        Dismiss,     // WinDismissDlg with `value`
    };
    Kind kind = Kind::Click;
    USHORT control = 0;
    LONG value = 0;
    std::string text;
};

// The answer to the next dialog with a given id.
class DialogScript {
public:
    explicit DialogScript(USHORT dialogId) : dialogId_(dialogId) {}
    DialogScript& setText(USHORT control, const std::string& text);
    DialogScript& selectItem(USHORT control, SHORT index);
    DialogScript& selectItem(USHORT control, const std::string& itemText);
    DialogScript& enterItem(USHORT control);
    DialogScript& check(USHORT control, USHORT state = 1);
    DialogScript& click(USHORT control);
    DialogScript& key(USHORT virtualKey, USHORT control = 0);
    DialogScript& dismiss(ULONG result);
    USHORT dialogId() const { return dialogId_; }
    const std::vector<AutomationStep>& steps() const { return steps_; }

private:
    USHORT dialogId_;
    std::vector<AutomationStep> steps_;
};

// What the program showed.
struct ShownWindow {
    enum class Kind { Dialog, MessageBox };
    Kind kind = Kind::Dialog;
    ULONG id = 0;       // dialog template id, or the box's window id
    std::string title;  // dialog title or box caption
    std::string text;   // box text (empty for a dialog)
    ULONG style = 0;    // box style (MB_*), 0 for a dialog
    HWND owner = 0;
    bool modal = true;      // false for a dialog loaded modeless
    bool answered = false;  // a queued answer was used (false: the hook's own way out)
    ULONG result = 0;       // box answer (MBID_*); for a dialog filled in when it ends
};

// Turns the hook on with an empty queue and record (AutomationStop turns it off).
void AutomationStart();
void AutomationStop();
bool AutomationActive();
void AutomationQueueDialog(const DialogScript& script);
void AutomationQueueMessageBox(ULONG answer);  // the MBID_* of the next box
std::vector<ShownWindow> AutomationShown();
// Answers and scripts still waiting (a test can check that all were used).
size_t AutomationPending();
