// The clipboard: CF_TEXT on the desktop's clipboard (QClipboard), handed over in shared memory.
// Owns who has the clipboard open, the block the program gave the clipboard and the block it
// answers queries with. Does not own the shared memory itself (platform/dos/sharedmem.cpp).
// Serves WinOpenClipbrd, WinCloseClipbrd, WinEmptyClipbrd, WinSetClipbrdData,
// WinQueryClipbrdData and WinQueryClipbrdFmtInfo.
#include "platform/pmshl.h"

#include "platform/doscalls.h"
#include "platform/pm/utf8text.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The exact bytes the program wrote, for itself and its other instances: a file name in
// another encoding than UTF-8 comes back as it went out.
constexpr char kExactTextFormat[] = "application/x-ostrel-cf-text";

constexpr ULONG kBlockFlags = PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE;

struct Clipboard {
    std::mutex lock;
    std::condition_variable closed;  // signalled when the clipboard is closed
    bool open = false;               // some thread has it open
    std::thread::id owner;           // that thread
    void* givenBlock = nullptr;      // the block of the last WinSetClipbrdData, ours to free
    void* answerBlock = nullptr;     // the block of the last WinQueryClipbrdData
    std::string answerText;          // the text that block holds
};

Clipboard& State()
{
    static Clipboard clipboard;
    return clipboard;
}

bool OnGuiThread()
{
    return qApp != nullptr && QThread::currentThread() == qApp->thread();
}

// QClipboard lives on the user-interface thread; other threads reach it through a blocking
// call there (that thread keeps serving events while it waits for the clipboard, see Open).
template <typename Work> auto OnDesktop(Work work) -> decltype(work())
{
    if (qApp == nullptr)
        return decltype(work())();
    if (OnGuiThread())
        return work();
    decltype(work()) result{};
    QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection, &result);
    return result;
}

bool HeldByCaller(const Clipboard& clipboard)
{
    return clipboard.open && clipboard.owner == std::this_thread::get_id();
}

bool CallerHoldsClipboard()
{
    Clipboard& clipboard = State();
    std::lock_guard guard(clipboard.lock);
    return HeldByCaller(clipboard);
}

void FreeBlock(void*& block)
{
    if (block != nullptr)
        DosFreeMem(block);
    block = nullptr;
}

// The text of the desktop's clipboard, none when it holds no text. NUL bytes are dropped:
// the program reads the text as a NUL-terminated string and would lose all behind the first.
std::optional<std::string> DesktopText()
{
    return OnDesktop([]() -> std::optional<std::string> {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data == nullptr)
            return std::nullopt;
        std::string text;
        if (data->hasFormat(kExactTextFormat))
            text = data->data(kExactTextFormat).toStdString();
        else if (data->hasFormat("text/plain"))
            text = pm::Utf8OrLatin1(data->data("text/plain").toStdString());
        else if (data->hasText())
            text = data->text().toStdString();
        else
            return std::nullopt;
        std::erase(text, '\0');
        return text;
    });
}

bool SetDesktopText(const std::string& text)
{
    return OnDesktop([&text]() {
        auto* data = new QMimeData;
        data->setText(QString::fromStdString(pm::Utf8OrLatin1(text)));
        data->setData(kExactTextFormat, QByteArray(text.data(), qsizetype(text.size())));
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    });
}

bool ClearDesktop()
{
    return OnDesktop([]() {
        QGuiApplication::clipboard()->clear();
        return true;
    });
}

// The NUL-terminated text of a shared block the program passed; none when the address is no
// block of ours or the block holds no terminator (it is never read beyond its end).
std::optional<std::string> TextOfBlock(void* base)
{
    ULONG size = 0;
    if (base == nullptr || DosSharedMemDescriptor(base, &size) < 0 || DosGetSharedMem(base, PAG_READ) != NO_ERROR)
        return std::nullopt;
    const char* text = static_cast<const char*>(base);
    const void* end = std::memchr(text, '\0', size);
    if (end == nullptr)
        return std::nullopt;
    return std::string(text, static_cast<const char*>(end));
}

// A shared block holding the text with its NUL, reused while the text stays the same.
void* AnswerBlockFor(Clipboard& clipboard, const std::string& text)
{
    if (clipboard.answerBlock != nullptr && clipboard.answerText == text)
        return clipboard.answerBlock;
    FreeBlock(clipboard.answerBlock);
    void* block = nullptr;
    if (DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1), kBlockFlags) != NO_ERROR)
        return nullptr;
    std::memcpy(block, text.c_str(), text.size() + 1);
    clipboard.answerBlock = block;
    clipboard.answerText = text;
    return block;
}

}  // namespace

BOOL WinOpenClipbrd(HAB /*hab*/)
{
    Clipboard& clipboard = State();
    std::unique_lock guard(clipboard.lock);
    if (HeldByCaller(clipboard))
        return TRUE;
    const bool gui = OnGuiThread();
    while (clipboard.open) {
        if (!gui) {
            clipboard.closed.wait(guard);
            continue;
        }
        // The holder may be waiting for this thread to reach the desktop clipboard for it.
        guard.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        guard.lock();
        if (clipboard.open)
            clipboard.closed.wait_for(guard, std::chrono::milliseconds(5));
    }
    clipboard.open = true;
    clipboard.owner = std::this_thread::get_id();
    return TRUE;
}

BOOL WinCloseClipbrd(HAB /*hab*/)
{
    Clipboard& clipboard = State();
    std::lock_guard guard(clipboard.lock);
    if (!HeldByCaller(clipboard))
        return FALSE;
    clipboard.open = false;
    clipboard.owner = {};
    clipboard.closed.notify_all();
    return TRUE;
}

BOOL WinEmptyClipbrd(HAB /*hab*/)
{
    if (!CallerHoldsClipboard())
        return FALSE;
    Clipboard& clipboard = State();
    // Only the holder touches the blocks, so they need no lock while it has the clipboard
    // open; the lock is never held across a call to the desktop, which may have to run on a
    // thread that is waiting for the lock.
    FreeBlock(clipboard.givenBlock);
    FreeBlock(clipboard.answerBlock);
    return ClearDesktop() ? TRUE : FALSE;
}

BOOL WinSetClipbrdData(HAB /*hab*/, std::uintptr_t data, ULONG format, ULONG formatInfo)
{
    if (format != CF_TEXT || (formatInfo & CFI_POINTER) == 0 || !CallerHoldsClipboard())
        return FALSE;
    Clipboard& clipboard = State();
    void* block = reinterpret_cast<void*>(data);
    std::optional<std::string> text = TextOfBlock(block);
    if (!text || !SetDesktopText(*text))
        return FALSE;
    // The clipboard owns the block now; the one it held before is no longer anyone's.
    if (clipboard.givenBlock != block)
        FreeBlock(clipboard.givenBlock);
    clipboard.givenBlock = block;
    FreeBlock(clipboard.answerBlock);
    return TRUE;
}

std::uintptr_t WinQueryClipbrdData(HAB /*hab*/, ULONG format)
{
    if (format != CF_TEXT || !CallerHoldsClipboard())
        return 0;
    std::optional<std::string> text = DesktopText();
    if (!text)
        return 0;
    return reinterpret_cast<std::uintptr_t>(AnswerBlockFor(State(), *text));
}

BOOL WinQueryClipbrdFmtInfo(HAB /*hab*/, ULONG format, ULONG* formatInfo)
{
    if (format != CF_TEXT || !DesktopText())
        return FALSE;
    if (formatInfo != nullptr)
        *formatInfo = CFI_POINTER;
    return TRUE;
}
