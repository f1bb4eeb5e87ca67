// Internal to the dialog, control, menu and message-box modules: template look-up, the
// widgets that stand for dialogs and controls, the modal loop and the automation hook's
// inner side. The program sees only pmdlg.h, pmres.h and pmautomate.h.
#pragma once

#include "platform/pm/restemplate.h"
#include "platform/pm/window.h"
#include "platform/pmdlg.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

namespace pm {

// resources.cpp: the registered templates of a module (only module 0 exists).
std::optional<DialogTemplate> FindDialogTemplate(HMODULE module, ULONG id);
std::optional<MenuTemplate> FindMenuTemplate(HMODULE module, ULONG id);
std::optional<AccelTableTemplate> FindAccelTemplate(HMODULE module, ULONG id);
const char* FindString(HMODULE module, ULONG id);

// A text with "~" mnemonics as Qt writes it ("&" mnemonics, a literal "&" doubled).
QString MnemonicText(const std::string& text);

// Dialog units of a font: 1/4 of the average character width across, 1/8 of the height up.
struct DialogUnits {
    int charWidth = 8;    // pels
    int charHeight = 16;  // pels
    int x(LONG units) const { return static_cast<int>(units * charWidth / 4); }
    int y(LONG units) const { return static_cast<int>(units * charHeight / 8); }
};

// The widget of a dialog: keys it gets become WM_CHAR of its procedure, the close button
// WM_CLOSE; it remembers the value WinDismissDlg gave.
class DialogWidget : public QDialog {
public:
    DialogWidget(QWidget* parent, USHORT templateId) : QDialog(parent), templateId_(templateId) {}
    void attach(HWND hwnd) { hwnd_ = hwnd; }
    HWND hwnd() const { return hwnd_; }
    USHORT templateId() const { return templateId_; }
    void dismiss(ULONG result);
    bool dismissed() const { return dismissed_; }
    ULONG result() const { return result_; }
    void rearm() { dismissed_ = false; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void key(QKeyEvent* event);
    HWND hwnd_ = 0;
    USHORT templateId_ = 0;
    bool dismissed_ = false;
    ULONG result_ = DID_ERROR;
};

DialogWidget* DialogOf(HWND dialog);

// controls.cpp: makes the control of a template inside a dialog and registers its window.
HWND CreateControl(const ControlTemplate& control, HWND dialog, QWidget* dialogWidget, const DialogUnits& units,
                   int dialogHeight);
// The default push button of a dialog (BS_DEFAULT), or the push button with the focus.
HWND DefaultPushButton(HWND dialog);
// True for a push button window made here.
bool IsPushButton(HWND hwnd);

// Runs the window thread's messages until `done` says so. False when WM_QUIT arrived (it
// is put back into the queue so that the program's own loop sees it too).
bool RunModalLoop(const std::function<bool()>& done);

// automate.cpp: the automation hook's side inside the window layer.
bool AutomationOn();
// A dialog was made and initialised; the hook answers it (or dismisses it) from the loop.
void AutomationDialogShown(HWND dialog, USHORT dialogId, const std::string& title, bool modal);
// The message that gives a scripted modal dialog its next step; the modal loop hands it to
// AutomationTurn instead of the dialog procedure.
constexpr ULONG kAutomationTurn = 0x0FF0;
void AutomationTurn(HWND dialog);
// A dialog's loop ended with `result` (the record notes it).
void AutomationDialogEnded(HWND dialog, ULONG result);
// A message box is to be shown: in automation it is answered here, without a window.
ULONG AutomationMessageBox(HWND owner, const std::string& text, const std::string& caption, ULONG windowId,
                           ULONG style);

// menus.cpp / accelerators.cpp: fill the window layer's hooks for frames.
void InstallMenuHooks();

}  // namespace pm
