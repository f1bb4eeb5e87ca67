// WinMessageBox: the box of the old window system on a QMessageBox, with its button groups,
// icons, default button and modality (to the owner's window, or the whole program when the
// owner is the desktop). Under the automation hook the box is answered without a window.
#include "platform/pm/core.h"
#include "platform/pm/dlgcore.h"

#include <QMessageBox>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <vector>

namespace pm {
namespace {

constexpr int kReactivateAfter = 200;  // ms after showing, the box takes the keyboard again if it lost it

struct BoxButton {
    ULONG answer;  // MBID_*
    const char* label;
    QMessageBox::ButtonRole role;
};

std::vector<BoxButton> ButtonsOf(ULONG style)
{
    using R = QMessageBox::ButtonRole;
    const BoxButton ok{MBID_OK, "OK", R::AcceptRole}, cancel{MBID_CANCEL, "Cancel", R::RejectRole},
        abort{MBID_ABORT, "Abort", R::RejectRole}, retry{MBID_RETRY, "Retry", R::AcceptRole},
        ignore{MBID_IGNORE, "Ignore", R::AcceptRole}, yes{MBID_YES, "Yes", R::YesRole}, no{MBID_NO, "No", R::NoRole},
        enter{MBID_ENTER, "Enter", R::AcceptRole};
    switch (style & MB_BUTTONS) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_RETRYCANCEL: return {retry, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNO: return {yes, no};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_CANCEL: return {cancel};
    case MB_ENTER: return {enter};
    case MB_ENTERCANCEL: return {enter, cancel};
    default: return {ok};
    }
}

QMessageBox::Icon IconOf(ULONG style)
{
    switch (style & MB_ICONS) {
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    case MB_ICONHAND: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
    }
}

ULONG ShowBox(HWND owner, const std::string& text, const std::string& caption, ULONG style)
{
    WindowPtr record = owner > HWND_BOTTOM ? FindWindow(owner) : nullptr;
    QWidget* parent = record != nullptr && record->widget != nullptr ? record->widget->window() : nullptr;
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setWindowTitle(QString::fromStdString(caption.empty() ? "Error" : caption));
    box->setText(QString::fromStdString(text));
    box->setIcon(IconOf(style));
    const bool wholeProgram = parent == nullptr || (style & MB_SYSTEMMODAL);
    box->setWindowModality(wholeProgram ? Qt::ApplicationModal : Qt::WindowModal);
    const std::vector<BoxButton> buttons = ButtonsOf(style);
    std::vector<std::pair<QAbstractButton*, ULONG>> made;
    for (const auto& button : buttons)
        made.emplace_back(box->addButton(button.label, button.role), button.answer);
    const size_t defaultIndex = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    if (defaultIndex < made.size())
        box->setDefaultButton(static_cast<QPushButton*>(made[defaultIndex].first));
    QPointer<QMessageBox> guarded(box);
    // Closing the box is a Qt event, not a message: wake the loop below, which waits for
    // messages, so that it sees the box gone.
    const HMQ queue = CurrentQueue();
    QObject::connect(box, &QMessageBox::finished, [queue] { WinPostQueueMsg(queue, WM_NULL, 0, 0); });
    box->open();
    // Without a window manager nothing gives a new window the keyboard: the box takes it
    // itself, or Enter would still reach the window under it.
    box->raise();
    box->activateWindow();
    // A window shown just before (a progress dialog, whose activation waits for its mapping)
    // may take the keyboard after the box asked for it: the box asks once more when those
    // events are in.
    QTimer::singleShot(kReactivateAfter, box, [guarded] {
        if (guarded != nullptr && guarded->isVisible() && !guarded->isActiveWindow()) {
            guarded->raise();
            guarded->activateWindow();
        }
    });
    QPointer<QWidget> owning(parent);
    RunModalLoop([guarded] { return guarded == nullptr || !guarded->isVisible(); });
    // As with a dialog, nothing but a window manager gives the keyboard back when the box
    // goes: its owner takes it, unless another modal window is up.
    QWidget* modal = QApplication::activeModalWidget();
    if (owning != nullptr && owning->isVisible() && (modal == nullptr || modal == owning))
        owning->activateWindow();
    ULONG answer = MBID_ERROR;
    if (guarded != nullptr) {
        for (const auto& [button, id] : made) {
            if (guarded->clickedButton() == button)
                answer = id;
        }
        delete guarded.data();
    }
    return answer;
}

}  // namespace
}  // namespace pm

// ---------------------------------------------------------------------------------------
// WinMessageBox

ULONG WinMessageBox(HWND /*parent*/, HWND owner, const std::string& text, const std::string& caption, ULONG windowId,
                    ULONG style)
{
    if (!pm::OnWindowThread()) {
        pm::Fail(PMERR_CALLED_FROM_WRONG_THREAD);
        return MBID_ERROR;
    }
    if (pm::AutomationOn())
        return pm::AutomationMessageBox(owner, text, caption, windowId, style);
    return pm::ShowBox(owner, text, caption, style);
}
