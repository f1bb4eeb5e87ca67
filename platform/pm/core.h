// Internal to the window core (anchor, queues, windows, frames, input, positions, timers):
// the pieces these files share that the other modules of the window layer need not see.
// The widgets that stand for client and child windows and for frames live here, and so do
// the message-queue internals and the class table.
#pragma once

#include "platform/pm/window.h"

#include <QScrollBar>
#include <QWidget>

class QBoxLayout;

namespace pm {

// ---------------------------------------------------------------------------------------
// anchor.cpp: the window system itself.

// Makes sure a QApplication exists (creating one when the host program made none) and that
// the key-state filter and the session hooks are installed. False off the window thread
// when no application exists yet.
bool EnsureWindowSystem();
// Sends WM_SAVEAPPLICATION to every frame (the desktop session is ending).
void NotifySaveApplication();

// ---------------------------------------------------------------------------------------
// queue.cpp: message queues and procedure calls.

// The queue of the calling thread, created on demand for the window thread (windows need
// one even when the program has not asked for it yet); 0 for another thread without one.
HMQ CurrentQueue();
HMQ CreateQueueForThread();
bool DestroyQueue(HMQ hmq);
// Calls the window's procedure on the calling thread (which must be the window's thread).
MRESULT CallProcedure(const WindowPtr& window, ULONG msg, MPARAM mp1, MPARAM mp2);
// Puts a message in the queue; when from is a timer, an identical pending WM_TIMER is not
// doubled. False when the queue does not exist.
enum class PostKind { Normal, Timer };
bool PostToQueue(HMQ hmq, const QMSG& message, PostKind kind = PostKind::Normal);
// Removes the messages of a window that is being destroyed from its queue.
void DropMessagesFor(HWND hwnd);

// ---------------------------------------------------------------------------------------
// registry.cpp: records.

WindowPtr MakeRecord(WindowKind kind, const std::string& className, PFNWP procedure, HWND parent, HWND owner, USHORT id,
                     ULONG style);
// Gives the record its handle and enters it (with its widget, if any) in the registry.
HWND AddRecord(const WindowPtr& record, QWidget* widget);
std::vector<WindowPtr> AllWindows();

// Runs work on the window's thread: directly when already there, else waiting for it.
void RunOnWindowThread(const WindowRecord& window, const std::function<void()>& work);

// ---------------------------------------------------------------------------------------
// timers.cpp and input.cpp: what a window leaves behind when it goes.
void StopTimersOf(HWND hwnd);
HWND CaptureWindow();

// ---------------------------------------------------------------------------------------
// windows.cpp: classes.

struct ClassInfo {
    std::string name;           // as registered
    PFNWP procedure = nullptr;  // the class's window procedure
    ULONG style = 0;            // CS_* bits
    ULONG wordBytes = 0;        // bytes of window words (QWL_USER at 0)
};
bool FindClass(const std::string& name, ClassInfo& info);

// ---------------------------------------------------------------------------------------
// keystate.cpp: tracked key and button state.

void NoteKey(USHORT virtualKey, bool down);
void SyncModifiers(Qt::KeyboardModifiers modifiers);
void SyncButtons(Qt::MouseButtons buttons);
void InstallKeyStateFilter();
USHORT KeyFlagsFromModifiers(Qt::KeyboardModifiers modifiers);
// Shift, Ctrl and Alt as KC_* flags, as WinGetKeyState answers them now.
USHORT HeldModifierFlags();
// The keyboard belongs to the instance the user drags from, so a drop list from it brings
// the Shift, Ctrl and Alt held there (KC_* flags): they stand for ours until ClearPeerModifiers
// (the end of its delivery) or our own next key or button event.
void SetPeerModifiers(USHORT flags);
void ClearPeerModifiers();
// Forgets every key and button held and the focus history, as after the program has lost
// the keyboard: what a test that ends with a key held leaves for the next one.
void ResetKeyState();
// The keys the window system reports as virtual keys, with the character some of them give.
struct VirtualKeyInfo {
    USHORT virtualKey = 0;  // VK_*
    USHORT character = 0;   // 0 = the key gives no character
};
bool VirtualKeyFor(int qtKey, VirtualKeyInfo& info);
// The window that had the focus before the focus change being delivered now.
HWND PreviousFocus();
// True while focus-change messages are being delivered on this thread.
bool InFocusChange();
struct FocusChangeScope {
    FocusChangeScope();
    ~FocusChangeScope();
};

// ---------------------------------------------------------------------------------------
// positions.cpp: coordinates.

LONG ScreenWidth();
LONG ScreenHeight();
// The height of the area the window's y counts from: its parent's height, or the screen's.
LONG ParentHeight(const WindowRecord& window);
// The widget rectangle (Qt coordinates of the parent) for a PM position.
QRect QtRectFromPm(const WindowRecord& window, LONG x, LONG y, LONG cx, LONG cy);
void SetFrameRestoreWords(WindowRecord& frame, LONG x, LONG y, LONG cx, LONG cy);

// ---------------------------------------------------------------------------------------
// The widget of a client or child window: it turns Qt's events into the messages of its
// window's procedure.
class WindowWidget : public QWidget {
public:
    WindowWidget(QWidget* parent, ULONG classStyle);
    void attach(HWND hwnd) { hwnd_ = hwnd; }
    HWND hwnd() const { return hwnd_; }
    // Sends WM_SIZE when the size differs from the one last reported.
    void syncSize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The wheel as the scroll bar's steps: WM_VSCROLL with SB_LINEUP/SB_LINEDOWN for each row
    // of a notch (the desktop's rows per notch, three by default), SB_PAGEUP/SB_PAGEDOWN per
    // notch with Ctrl held, then SB_ENDSCROLL.
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void key(QKeyEvent* event);
    void mouse(QMouseEvent* event);
    HWND hwnd_ = 0;
    QSize reported_{0, 0};  // last size told to the procedure by WM_SIZE
    int wheelRest_ = 0;     // wheel turns of less than a notch (fine-grained wheels, touchpads)
};

// The scroll bar of a frame: reports the user's actions as WM_VSCROLL / WM_HSCROLL to its
// owner and leaves the slider where it is until the program moves it (SBM_SETPOS).
class FrameScrollBar : public QScrollBar {
public:
    FrameScrollBar(Qt::Orientation orientation, QWidget* parent);
    void attach(HWND hwnd) { hwnd_ = hwnd; }
    void setByProgram(int position);
    // The slider's share of the track: visible part of total (SBM_SETTHUMBSIZE).
    void setThumbSize(int visible, int total);
    void applyThumbSize();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void action(int action);
    void report(USHORT command, int position);
    HWND hwnd_ = 0;
    bool programMoved_ = false;   // SBM_SETPOS arrived while an action was reported
    bool actionSeen_ = false;     // a line or page action happened since the button went down
    bool sliderDragged_ = false;  // the slider was pressed since the button went down
    int visible_ = 0;             // SBM_SETTHUMBSIZE: visible part, 0 = not set
    int total_ = 0;               // SBM_SETTHUMBSIZE: the whole
};

// The top-level widget of a frame: title, menu bar, client and scroll bars.
class FrameWidget : public QWidget {
public:
    explicit FrameWidget(ULONG frameFlags);
    void attach(HWND hwnd) { hwnd_ = hwnd; }
    QBoxLayout* column() const { return column_; }
    QBoxLayout* row() const { return row_; }
    // Keeps QWS_XRESTORE .. QWS_CYRESTORE on the frame's place while it is neither
    // minimized nor maximized.
    void noteRestorePosition();
    // Lays the frame out at once (also while hidden) so the client hears its new size.
    void relayout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    HWND hwnd_ = 0;
    QBoxLayout* column_ = nullptr;  // menu bar, the row, horizontal scroll bar
    QBoxLayout* row_ = nullptr;     // client, vertical scroll bar
};

// frame.cpp: the shell's cascade of new main windows starts again at its first place, as
// for a process that has placed none yet.
void ResetShellCascade();

MRESULT FrameProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ScrollBarProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm
