// Dialogs from templates: WinLoadDlg, WinDlgBox, WinProcessDlg, WinDismissDlg, the default
// dialog procedure and the dialog-item helpers. A template's records are read from the
// registry, the dialog widget and its controls are built from them, and WM_INITDLG runs before
// the dialog shows. The controls themselves live in controls.cpp, message boxes in msgbox.cpp.
#include "platform/pm/dlgcore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pm {
namespace {

// The widget a dialog is shown over: the owner's top-level widget, when the owner has one.
QWidget* OwnerWidget(HWND owner)
{
    WindowPtr record = FindWindow(owner);
    // A null result leaves the dialog without a Qt parent, and dismiss() then has no owner to hand
    // the keyboard to.
    if (record == nullptr || record->widget == nullptr)
        return nullptr;
    return record->widget->window();
}

// Both measures are held to at least 1, so a font that reports nothing cannot shrink a dialog to
// zero. With an average width of 7 and a height of 16, a template of 200 by 100 units becomes 200
// * 7 / 4 = 350 by 100 * 16 / 8 = 200 pels.
DialogUnits UnitsOf(const QWidget& widget)
{
    QFontMetrics metrics(widget.font());
    DialogUnits units;
    units.charWidth = std::max(1, metrics.averageCharWidth());
    units.charHeight = std::max(1, metrics.height());
    return units;
}

// Builds in a fixed order: widget and size first, then the window record, then the controls, which
// need the dialog's handle as their parent. WM_INITDLG is left to LoadDialog, so the procedure
// finds its controls in place.
HWND BuildDialog(HWND parent, HWND owner, PFNWP dialogProc, const DialogTemplate& dialog)
{
    auto* widget = new DialogWidget(OwnerWidget(owner), dialog.id);
    widget->setWindowTitle(QString::fromStdString(dialog.title));
    const DialogUnits units = UnitsOf(*widget);
    const int width = units.x(dialog.cx);
    const int height = units.y(dialog.cy);
    widget->setFixedSize(width, height);

    WindowInit init;
    init.kind = WindowKind::Dialog;
    init.className = WC_FRAME;
    init.procedure = dialogProc != nullptr ? dialogProc : &WinDefDlgProc;
    init.parent = parent == 0 ? HWND_DESKTOP : parent;
    init.owner = owner;
    init.id = dialog.id;
    init.style = dialog.style;
    const HWND hwnd = RegisterWidgetWindow(widget, init);
    // No record has taken the widget at this point, so it is deleted here by hand.
    if (hwnd == 0) {
        delete widget;
        return 0;
    }
    // Until this call the widget's handle is 0, and its key and close handlers deliver nothing.
    widget->attach(hwnd);
    if (WindowPtr record = FindWindow(hwnd)) {
        // The two closures live in the window record and may be called after the widget has gone.
        // The QPointer is null by then, so a query gives an empty text and a set does nothing.
        QPointer<DialogWidget> guarded(widget);
        record->queryText = [guarded] { return guarded ? guarded->windowTitle().toStdString() : std::string(); };
        record->setText = [guarded](const std::string& text) {
            if (guarded)
                guarded->setWindowTitle(QString::fromStdString(text));
        };
    }
    for (const auto& control : dialog.controls) {
        CreateControl(control, hwnd, widget, units, height);
    }
    return hwnd;
}

// The first control that takes the focus by Tab, for a dialog whose WM_INITDLG left it.
void FocusFirstTabStop(HWND dialog)
{
    for (HWND child : ChildWindows(dialog)) {
        WindowPtr record = FindWindow(child);
        // Disabled controls are passed over. If no child qualifies, the focus stays where it was.
        if (record != nullptr && (record->style & WS_TABSTOP) && record->widget != nullptr &&
            record->widget->isEnabled()) {
            record->widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void ShowDialog(DialogWidget& widget, bool modal)
{
    widget.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    widget.show();
    widget.raise();
    widget.activateWindow();
}

}  // namespace

// Gives null for an unknown handle, for a window of another kind and for a record whose widget is
// gone, so callers need just the one test.
DialogWidget* DialogOf(HWND dialog)
{
    WindowPtr record = FindWindow(dialog);
    if (record == nullptr || record->kind != WindowKind::Dialog)
        return nullptr;
    return dynamic_cast<DialogWidget*>(record->widget.data());
}

// Hides the dialog but does not destroy it: the result and the controls can still be read
// afterwards. The flag set here is what ends the loop in WinProcessDlg.
void DialogWidget::dismiss(ULONG result)
{
    result_ = result;
    dismissed_ = true;
    // Has to be read before hide(), because a hidden window is no longer the active one.
    const bool hadFocus = isActiveWindow();
    hide();
    // A window manager gives the keyboard back to the owner when its dialog goes; without
    // one nothing does, and the next key would reach no window. The owner takes it here.
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // The owner is left alone while some other modal window holds the input. With dialog B over
    // modal dialog A, A is both B's owner and the active modal widget once B is hidden, so A is
    // activated.
    QWidget* modal = QApplication::activeModalWidget();
    if (hadFocus && owner != nullptr && owner->isVisible() && (modal == nullptr || modal == owner))
        owner->activateWindow();
}

// Takes presses and releases alike. QDialog's own handler is not called, so its built-in Escape
// and Enter behaviour never runs; those keys take effect through WM_CHAR and the dialog procedure.
// Accepting the event also keeps it from travelling on to the parent widget.
void DialogWidget::key(QKeyEvent* event)
{
    MPARAM mp1 = 0, mp2 = 0;
    if (hwnd_ != 0 && KeyEventToChar(*event, mp1, mp2)) {
        Deliver(hwnd_, WM_CHAR, mp1, mp2);
    }
    event->accept();
}

void DialogWidget::keyPressEvent(QKeyEvent* event)
{
    key(event);
}
void DialogWidget::keyReleaseEvent(QKeyEvent* event)
{
    key(event);
}

// The close button asks the procedure; the window goes only when the procedure says so.
void DialogWidget::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (hwnd_ != 0)
        Deliver(hwnd_, WM_CLOSE, 0, 0);
}

// The condition is tested before each wait, so a dialog dismissed beforehand returns without
// fetching a message.
bool RunModalLoop(const std::function<bool()>& done)
{
    while (!done()) {
        QMSG message;
        if (!WinGetMsg(0, &message, 0, 0, 0)) {
            // The loop must return right after putting WM_QUIT back, or it would fetch the same
            // message again. Nested modal loops each do this and so unwind one after another.
            WinPostMsg(0, WM_QUIT, message.mp1, message.mp2);
            return false;
        }
        if (message.msg == kAutomationTurn) {
            AutomationTurn(message.hwnd);
            continue;
        }
        WinDispatchMsg(0, &message);
    }
    return true;
}

// Works in one pass, so an "&" made from "~" is not doubled itself: "~Cut & paste" becomes "&Cut
// && paste".
QString MnemonicText(const std::string& text)
{
    QString result;
    for (QChar c : QString::fromStdString(text)) {
        if (c == QLatin1Char('&'))
            result += QStringLiteral("&&");
        else if (c == QLatin1Char('~'))
            result += QLatin1Char('&');
        else
            result += c;
    }
    return result;
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------------------------------
// WinLoadDlg: builds the dialog, runs WM_INITDLG, shows it when its template asks.

namespace {

// Says who tells the automation hook about the dialog: LoadDialog itself, or WinProcessDlg later,
// which reports it as modal. Without the distinction WinDlgBox would announce its dialog twice.
enum class Announce { Modeless, Later };

HWND LoadDialog(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG dialogId, void* createParams,
                Announce announce)
{
    if (!OnWindowThread())
        return Fail(PMERR_CALLED_FROM_WRONG_THREAD);
    std::optional<DialogTemplate> dialog = FindDialogTemplate(module, dialogId);
    if (!dialog)
        return Fail(PMERR_INVALID_PARAMETERS);
    const HWND hwnd = BuildDialog(parent, owner, dialogProc, *dialog);
    if (hwnd == 0)
        return 0;
    // A non-zero answer means the procedure has placed the focus itself; zero lets the first tab
    // stop have it.
    const MRESULT focusTaken = Deliver(hwnd, WM_INITDLG, 0, MPFROMP(createParams));
    // The widget is looked up afresh because the procedure may have destroyed the dialog during
    // WM_INITDLG.
    if (DialogWidget* widget = DialogOf(hwnd)) {
        if (!focusTaken)
            FocusFirstTabStop(hwnd);
        // A procedure may already dismiss the dialog in WM_INITDLG; it must not appear after that.
        if ((dialog->style & WS_VISIBLE) && !widget->dismissed())
            ShowDialog(*widget, false);
        if (AutomationOn() && announce == Announce::Modeless) {
            AutomationDialogShown(hwnd, dialog->id, dialog->title, false);
        }
    }
    return hwnd;
}

}  // namespace

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG dialogId, void* createParams)
{
    return LoadDialog(parent, owner, dialogProc, module, dialogId, createParams, Announce::Modeless);
}

// ---------------------------------------------------------------------------------------
// WinProcessDlg: shows the dialog modally and runs the loop until it is dismissed.

ULONG WinProcessDlg(HWND dialog)
{
    DialogWidget* widget = DialogOf(dialog);
    if (widget == nullptr) {
        Fail(PMERR_INVALID_HWND);
        return DID_ERROR;
    }
    // Messages run by the loop can destroy the dialog. The pointer then turns null, the loop ends
    // and the caller gets DID_ERROR.
    QPointer<DialogWidget> guarded(widget);
    // A dialog dismissed during WM_INITDLG is neither shown nor announced; the loop ends at once
    // and its stored result is returned.
    if (!widget->dismissed()) {
        ShowDialog(*widget, true);
        if (AutomationOn())
            AutomationDialogShown(dialog, widget->templateId(), widget->windowTitle().toStdString(), true);
    }
    const bool ended = RunModalLoop([guarded] { return guarded == nullptr || guarded->dismissed(); });
    if (guarded == nullptr)
        return DID_ERROR;
    // WM_QUIT ended the loop with the dialog still open, so it is closed as cancelled. A result
    // already given is kept.
    if (!ended && !guarded->dismissed())
        guarded->dismiss(DID_CANCEL);
    const ULONG result = guarded->result();
    if (AutomationOn())
        AutomationDialogEnded(dialog, result);
    // Clears the flag so that the same dialog can be processed again; the stored result stays.
    guarded->rearm();
    return result;
}

// ---------------------------------------------------------------------------------------
// WinDlgBox: load, process, destroy.

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG dialogId, void* createParams)
{
    const HWND hwnd = LoadDialog(parent, owner, dialogProc, module, dialogId, createParams, Announce::Later);
    if (hwnd == 0)
        return DID_ERROR;
    const ULONG result = WinProcessDlg(hwnd);
    // The procedure may have destroyed the window itself while the loop ran.
    if (WinIsWindow(0, hwnd))
        WinDestroyWindow(hwnd);
    return result;
}

BOOL WinDismissDlg(HWND dialog, ULONG result)
{
    DialogWidget* widget = DialogOf(dialog);
    if (widget == nullptr)
        return Fail(PMERR_INVALID_HWND);
    widget->dismiss(result);
    // Wakes the loop that waits for the dialog, in case no message follows.
    WinPostMsg(dialog, WM_NULL, 0, 0);
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// WinDefDlgProc

namespace {

// Answers 1 even when there is no button to click, so Enter counts as handled either way.
MRESULT DialogEnter(HWND dialog)
{
    const HWND button = DefaultPushButton(dialog);
    if (button != 0)
        WinSendMsg(button, BM_CLICK, 0, 0);
    return 1;
}

MRESULT DialogChar(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    // Only virtual keys going down matter here; releases and plain characters are reported as not
    // handled.
    if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY))
        return 0;
    switch (SHORT2FROMMP(mp2)) {
    case VK_ENTER:
    case VK_NEWLINE: return DialogEnter(dialog);
    // Escape is posted as a command rather than dismissing directly, so the dialog's own procedure
    // sees DID_CANCEL first and can refuse it.
    case VK_ESC: WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE)); return 1;
    default: return 0;
    }
}

}  // namespace

// Any WM_COMMAND that reaches this procedure dismisses the dialog with the command id as its
// result. A dialog procedure that wants to stay open after a command must handle it and not pass
// it on.
MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return 0;
    case WM_COMMAND: WinDismissDlg(dialog, SHORT1FROMMP(mp1)); return 0;
    case WM_CHAR: return DialogChar(dialog, mp1, mp2);
    case WM_CLOSE: WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE)); return 0;
    default: return WinDefWindowProc(dialog, msg, mp1, mp2);
    }
}

// ---------------------------------------------------------------------------------------
// Dialog items.

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const HWND item = WinWindowFromID(dialog, id);
    // A missing item also gives 0, which the caller cannot tell from an item that answered 0.
    return item == 0 ? 0 : WinSendMsg(item, msg, mp1, mp2);
}

LONG WinQueryDlgItemText(HWND dialog, ULONG id, std::string& text)
{
    text.clear();
    const HWND item = WinWindowFromID(dialog, id);
    return item == 0 ? 0 : WinQueryWindowText(item, text);
}

LONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferLength, char* buffer)
{
    if (buffer == nullptr || bufferLength <= 0)
        return Fail(PMERR_INVALID_PARAMETERS);
    const HWND item = WinWindowFromID(dialog, id);
    if (item == 0) {
        // The buffer is a valid empty string even when the item does not exist.
        buffer[0] = '\0';
        return 0;
    }
    return WinQueryWindowText(item, bufferLength, buffer);
}

BOOL WinSetDlgItemText(HWND dialog, ULONG id, const std::string& text)
{
    const HWND item = WinWindowFromID(dialog, id);
    return item == 0 ? FALSE : WinSetWindowText(item, text);
}

// Reads the whole text as one decimal number and leaves the result untouched on failure. "42 "
// gives 42, while "42x" is refused because of what follows the digits.
BOOL WinQueryDlgItemShort(HWND dialog, ULONG id, SHORT* result, BOOL isSigned)
{
    if (result == nullptr)
        return Fail(PMERR_INVALID_PARAMETERS);
    std::string text;
    if (WinQueryDlgItemText(dialog, id, text) <= 0)
        return FALSE;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    while (end != nullptr && *end == ' ')
        ++end;
    // An unsigned value above 32767 is stored by its bit pattern: 65535 arrives as -1 in the
    // SHORT, and the caller casts it back to USHORT. Numbers too long for strtol come back clamped
    // to the limits of long and, where long is wider than 16 bits, fail this range too.
    const long low = isSigned ? -32768 : 0;
    const long high = isSigned ? 32767 : 65535;
    if (end == text.c_str() || *end != '\0' || value < low || value > high)
        return FALSE;
    *result = static_cast<SHORT>(value);
    return TRUE;
}

BOOL WinSetDlgItemShort(HWND dialog, ULONG id, USHORT value, BOOL isSigned)
{
    // The same 16 bits give different texts: 65535 is written as "-1" when signed and as "65535"
    // otherwise.
    const long number = isSigned ? static_cast<long>(static_cast<SHORT>(value)) : static_cast<long>(value);
    return WinSetDlgItemText(dialog, id, std::to_string(number));
}

BOOL WinEnableWindowUpdate(HWND hwnd, BOOL enable)
{
    WindowPtr record = FindWindow(hwnd);
    if (record == nullptr || record->widget == nullptr)
        return Fail(PMERR_INVALID_HWND);
    record->widget->setUpdatesEnabled(enable != FALSE);
    // update() queues a repaint instead of painting at once, so what changed while updates were
    // off appears together.
    if (enable)
        record->widget->update();
    return TRUE;
}
