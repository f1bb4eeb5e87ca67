// The automation hook: queued answers for dialogs and message boxes, applied through the
// real controls one step per turn of the dialog's loop, and the record of what was shown.
// Steps wait while a dialog opened from their dialog runs, so they never act on the wrong one.
#include "platform/pm/dlgcore.h"
#include "platform/pmautomate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <map>
#include <mutex>

// ---------------------------------------------------------------------------------------
// DialogScript

DialogScript& DialogScript::setText(USHORT control, const std::string& text)
{
    steps_.push_back({AutomationStep::Kind::SetText, control, 0, text});
    return *this;
}
DialogScript& DialogScript::selectItem(USHORT control, SHORT index)
{
    steps_.push_back({AutomationStep::Kind::SelectItem, control, index, {}});
    return *this;
}
DialogScript& DialogScript::selectItem(USHORT control, const std::string& itemText)
{
    steps_.push_back({AutomationStep::Kind::SelectItem, control, 0, itemText});
    return *this;
}
DialogScript& DialogScript::enterItem(USHORT control)
{
    steps_.push_back({AutomationStep::Kind::EnterItem, control, 0, {}});
    return *this;
}
DialogScript& DialogScript::check(USHORT control, USHORT state)
{
    steps_.push_back({AutomationStep::Kind::Check, control, state, {}});
    return *this;
}
DialogScript& DialogScript::click(USHORT control)
{
    steps_.push_back({AutomationStep::Kind::Click, control, 0, {}});
    return *this;
}
DialogScript& DialogScript::key(USHORT virtualKey, USHORT control)
{
    steps_.push_back({AutomationStep::Kind::Key, control, virtualKey, {}});
    return *this;
}
DialogScript& DialogScript::dismiss(ULONG result)
{
    steps_.push_back({AutomationStep::Kind::Dismiss, 0, static_cast<LONG>(result), {}});
    return *this;
}

namespace pm {
namespace {

// The record entry of a dialog, to note its result when it ends.
struct Running {
    HWND dialog = 0;
    size_t recordIndex = 0;
    bool modal = true;
    std::vector<AutomationStep> steps;
    size_t next = 0;
    int waits = 0;  // turns spent waiting for the queue to empty after the last step
};

struct Automation {
    std::mutex lock;
    bool on = false;
    std::deque<DialogScript> dialogs;  // waiting answers, used first come first served
    std::deque<ULONG> boxes;
    std::vector<ShownWindow> shown;
    std::vector<HWND> modalStack;                      // dialogs whose loop runs, innermost last
    std::map<HWND, size_t> recordOf;                   // a running dialog's entry in `shown`
    std::map<HWND, std::shared_ptr<Running>> running;  // scripts under way, by dialog
    std::vector<HWND> parked;                          // dialogs whose next turn waits for a dialog above them
};

Automation& State()
{
    static Automation state;
    return state;
}

bool Innermost(HWND dialog)
{
    Automation& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.modalStack.empty() || state.modalStack.back() == dialog;
}

int QtKeyOf(LONG virtualKey)
{
    switch (virtualKey) {
    case VK_ENTER: return Qt::Key_Enter;
    case VK_NEWLINE: return Qt::Key_Return;
    case VK_ESC: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    case VK_SPACE: return Qt::Key_Space;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    default: return Qt::Key_unknown;
    }
}

// Keys go where a user's keys go: the widget with the focus inside the dialog.
void PressKey(HWND dialog, USHORT control, LONG virtualKey)
{
    DialogWidget* widget = DialogOf(dialog);
    if (widget == nullptr)
        return;
    if (control != 0) {
        WindowPtr record = FindWindow(WinWindowFromID(dialog, control));
        if (record != nullptr && record->widget != nullptr)
            record->widget->setFocus(Qt::OtherFocusReason);
    }
    QWidget* target = widget->focusWidget() != nullptr ? widget->focusWidget() : widget;
    QKeyEvent down(QEvent::KeyPress, QtKeyOf(virtualKey), Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, QtKeyOf(virtualKey), Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

void SelectItem(HWND dialog, const AutomationStep& step)
{
    LONG index = step.value;
    if (!step.text.empty()) {
        const MRESULT found =
            WinSendDlgItemMsg(dialog, step.control, LM_SEARCHSTRING, MPFROM2SHORT(0, static_cast<USHORT>(LIT_FIRST)),
                              MPFROMP(step.text.c_str()));
        index = static_cast<SHORT>(SHORT1FROMMR(found));
    }
    if (index >= 0)
        WinSendDlgItemMsg(dialog, step.control, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(index)), TRUE);
}

void Check(HWND dialog, const AutomationStep& step)
{
    for (int tries = 0; tries < 3; ++tries) {
        if (LONG(SHORT1FROMMR(WinSendDlgItemMsg(dialog, step.control, BM_QUERYCHECK, 0, 0))) == step.value)
            return;
        WinSendDlgItemMsg(dialog, step.control, BM_CLICK, 0, 0);
    }
    // A plain (not automatic) box only tells the program; its state is the program's.
}

void EnterItem(HWND dialog, const AutomationStep& step)
{
    const HWND list = WinWindowFromID(dialog, step.control);
    WindowPtr record = FindWindow(list);
    if (record == nullptr || record->widget == nullptr)
        return;
    record->widget->setFocus(Qt::OtherFocusReason);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(record->widget, &down);
}

void RunStep(HWND dialog, const AutomationStep& step)
{
    using Kind = AutomationStep::Kind;
    switch (step.kind) {
    case Kind::SetText: WinSetDlgItemText(dialog, step.control, step.text); break;
    case Kind::SelectItem: SelectItem(dialog, step); break;
    case Kind::EnterItem: EnterItem(dialog, step); break;
    case Kind::Check: Check(dialog, step); break;
    case Kind::Click: WinSendDlgItemMsg(dialog, step.control, BM_CLICK, 0, 0); break;
    case Kind::Key: PressKey(dialog, step.control, step.value); break;
    case Kind::Dismiss: WinDismissDlg(dialog, static_cast<ULONG>(step.value)); break;
    }
}

// One step per turn of the dialog's loop: the turn is a message posted to the dialog, so
// what a step posts (a push button's WM_COMMAND) is handled before the next step runs. A
// modal dialog still open after its last step is cancelled.
void PostTurn(HWND dialog)
{
    WinPostMsg(dialog, kAutomationTurn, 0, 0);
}

void Advance(const std::shared_ptr<Running>& running)
{
    DialogWidget* widget = DialogOf(running->dialog);
    if (widget == nullptr || widget->dismissed())
        return;
    if (!Innermost(running->dialog)) {
        Automation& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        state.parked.push_back(running->dialog);  // goes on when the dialog above it ends
        return;
    }
    if (running->next < running->steps.size()) {
        RunStep(running->dialog, running->steps[running->next++]);
        PostTurn(running->dialog);
        return;
    }
    // Before giving up on the dialog, let what is already queued (a WM_COMMAND on its way)
    // arrive; a program that keeps its queue busy still gets the way out after a while.
    QMSG pending;
    if (running->modal && running->waits < 64 && WinPeekMsg(0, &pending, 0, 0, 0, PM_NOREMOVE)) {
        ++running->waits;
        PostTurn(running->dialog);
        return;
    }
    if (running->modal) {
        {
            Automation& state = State();
            std::lock_guard<std::mutex> hold(state.lock);
            if (running->recordIndex < state.shown.size())
                state.shown[running->recordIndex].answered = false;
        }
        WinDismissDlg(running->dialog, DID_CANCEL);
    }
}

// The box's way out when no answer waits: Cancel, else No, else the first button.
ULONG FallbackAnswer(ULONG style)
{
    switch (style & MB_BUTTONS) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
    case MB_YESNOCANCEL:
    case MB_CANCEL:
    case MB_ENTERCANCEL: return MBID_CANCEL;
    case MB_ABORTRETRYIGNORE: return MBID_ABORT;
    case MB_YESNO: return MBID_NO;
    case MB_ENTER: return MBID_ENTER;
    default: return MBID_OK;
    }
}

}  // namespace

bool AutomationOn()
{
    Automation& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.on;
}

void AutomationDialogShown(HWND dialog, USHORT dialogId, const std::string& title, bool modal)
{
    auto running = std::make_shared<Running>();
    running->dialog = dialog;
    running->modal = modal;
    Automation& state = State();
    {
        std::lock_guard<std::mutex> hold(state.lock);
        ShownWindow shown;
        shown.kind = ShownWindow::Kind::Dialog;
        shown.id = dialogId;
        shown.title = title;
        WindowPtr record = FindWindow(dialog);
        shown.owner = record ? record->owner : 0;
        shown.modal = modal;
        for (auto it = state.dialogs.begin(); it != state.dialogs.end(); ++it) {
            if (it->dialogId() == dialogId) {
                running->steps = it->steps();
                shown.answered = true;
                state.dialogs.erase(it);
                break;
            }
        }
        if (!shown.answered && !modal)
            return;  // a modeless dialog nobody scripted is only shown
        running->recordIndex = state.shown.size();
        state.recordOf[dialog] = running->recordIndex;
        state.shown.push_back(shown);
        if (modal)
            state.modalStack.push_back(dialog);
        state.running[dialog] = running;
    }
    if (modal) {
        PostTurn(dialog);
    } else {
        // A modeless dialog runs in the program's loop, which knows nothing of turns.
        QTimer::singleShot(0, [running] {
            for (size_t i = 0; i < running->steps.size(); ++i)
                RunStep(running->dialog, running->steps[i]);
        });
    }
}

void AutomationTurn(HWND dialog)
{
    std::shared_ptr<Running> running;
    {
        Automation& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        auto found = state.running.find(dialog);
        if (found == state.running.end())
            return;
        running = found->second;
    }
    Advance(running);
}

// Called when a modal dialog's loop ends: the record gets its result, the stack drops it.
void AutomationDialogEnded(HWND dialog, ULONG result)
{
    Automation& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    std::erase(state.modalStack, dialog);
    state.running.erase(dialog);
    for (HWND waiting : state.parked)
        PostTurn(waiting);
    state.parked.clear();
    auto found = state.recordOf.find(dialog);
    if (found == state.recordOf.end())
        return;
    if (found->second < state.shown.size())
        state.shown[found->second].result = result;
    state.recordOf.erase(found);
}

ULONG AutomationMessageBox(HWND owner, const std::string& text, const std::string& caption, ULONG windowId, ULONG style)
{
    Automation& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    ShownWindow shown;
    shown.kind = ShownWindow::Kind::MessageBox;
    shown.id = windowId;
    shown.title = caption;
    shown.text = text;
    shown.style = style;
    shown.owner = owner;
    shown.answered = !state.boxes.empty();
    shown.result = shown.answered ? state.boxes.front() : FallbackAnswer(style);
    if (shown.answered)
        state.boxes.pop_front();
    state.shown.push_back(shown);
    return shown.result;
}

}  // namespace pm

// ---------------------------------------------------------------------------------------
// The test's side.

void AutomationStart()
{
    pm::Automation& state = pm::State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.on = true;
    state.dialogs.clear();
    state.boxes.clear();
    state.shown.clear();
    state.modalStack.clear();
    state.recordOf.clear();
    state.running.clear();
    state.parked.clear();
}

void AutomationStop()
{
    pm::Automation& state = pm::State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.on = false;
    state.dialogs.clear();
    state.boxes.clear();
}

bool AutomationActive()
{
    return pm::AutomationOn();
}

void AutomationQueueDialog(const DialogScript& script)
{
    pm::Automation& state = pm::State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.dialogs.push_back(script);
}

void AutomationQueueMessageBox(ULONG answer)
{
    pm::Automation& state = pm::State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.boxes.push_back(answer);
}

std::vector<ShownWindow> AutomationShown()
{
    pm::Automation& state = pm::State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.shown;
}

size_t AutomationPending()
{
    pm::Automation& state = pm::State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.dialogs.size() + state.boxes.size();
}
