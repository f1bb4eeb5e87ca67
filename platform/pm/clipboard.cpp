// The clipboard: CF_TEXT on the desktop's clipboard (QClipboard), handed over in shared memory,
// with the exact lines beside it and the files of a file list offered as the desktop's file
// lists. Owns who has the clipboard open, the blocks the program gave the clipboard and the
// blocks it answers queries with. Does not own the shared memory itself (sharedmem.cpp).
// Serves WinOpenClipbrd, WinCloseClipbrd, WinEmptyClipbrd, WinSetClipbrdData,
// WinQueryClipbrdData and WinQueryClipbrdFmtInfo.
#include "platform/pmshl.h"

#include "platform/dos/dosint.h"
#include "platform/doscalls.h"
#include "platform/pm/utf8text.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The exact bytes the program wrote, for itself and its other instances: a file name in
// another encoding than UTF-8 comes back as it went out.
constexpr char kExactTextFormat[] = "application/x-ostrel-cf-text";
// The CF_TEXTLINES list as the program wrote it.
constexpr char kExactLinesFormat[] = "application/x-ostrel-cf-textlines";
constexpr char kUriListFormat[] = "text/uri-list";
constexpr char kGnomeFilesFormat[] = "x-special/gnome-copied-files";

// The desktop forms one format was set as: mime type and bytes.
using DesktopForms = std::vector<std::pair<QString, QByteArray>>;

constexpr ULONG kBlockFlags = PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE;

struct Clipboard {
    std::mutex lock;
    std::condition_variable closed;                          // signalled when the clipboard is closed
    bool open = false;                                       // some thread has it open
    std::thread::id owner;                                   // that thread
    std::map<ULONG, void*> givenBlocks;                      // the block last set of each format, ours to free
    std::map<ULONG, std::pair<void*, std::string>> answers;  // by format: the block of the last
                                                             // query and the bytes it holds
    std::map<ULONG, DesktopForms> published;                 // what this opening has set, by format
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

void FreeBlocks(std::map<ULONG, void*>& blocks)
{
    for (auto& entry : blocks)
        FreeBlock(entry.second);
    blocks.clear();
}

void FreeAnswers(Clipboard& clipboard)
{
    for (auto& entry : clipboard.answers)
        FreeBlock(entry.second.first);
    clipboard.answers.clear();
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

// The exact lines of the desktop's clipboard when this program (or another instance) put them
// there: the list's bytes with its terminators.
std::optional<std::string> DesktopLines()
{
    return OnDesktop([]() -> std::optional<std::string> {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data == nullptr || !data->hasFormat(kExactLinesFormat))
            return std::nullopt;
        QByteArray bytes = data->data(kExactLinesFormat);
        if (!bytes.endsWith('\0') || (bytes.size() > 1 && !bytes.endsWith(QByteArray("\0\0", 2))))
            return std::nullopt;  // not a list the program wrote
        return bytes.toStdString();
    });
}

// Puts every form this opening has set on the desktop's clipboard at once.
bool PublishForms(const std::map<ULONG, DesktopForms>& published)
{
    return OnDesktop([&published]() {
        auto* data = new QMimeData;
        for (const auto& format : published) {
            for (const auto& form : format.second) {
                if (form.first == "text/plain")
                    data->setText(QString::fromUtf8(form.second));
                else
                    data->setData(form.first, form.second);
            }
        }
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    });
}

DesktopForms TextForms(const std::string& text)
{
    return {{"text/plain", QByteArray::fromStdString(pm::Utf8OrLatin1(text))},
            {kExactTextFormat, QByteArray(text.data(), qsizetype(text.size()))}};
}

// The texts of a list block: each followed by a NUL, one more NUL after the last.
std::vector<std::string> ListTexts(const std::string& list)
{
    std::vector<std::string> texts;
    std::size_t start = 0;
    while (start < list.size() && list[start] != '\0') {
        std::size_t end = list.find('\0', start);
        texts.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return texts;
}

// A host path as a file URL: every byte but the unreserved ones and "/" percent-encoded, so a
// control character or a blank in a name survives any receiver.
QByteArray FileUrl(const std::string& hostPath)
{
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray url = "file://";
    for (unsigned char byte : hostPath) {
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '/' || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (plain) {
            url += char(byte);
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

// The files of a CF_FILELIST as the desktop's file managers and terminals take them: a URI
// list with CR LF after each URL, and GNOME's "copy" list.
DesktopForms FileForms(const std::string& list)
{
    QByteArray uris;
    QByteArray gnome = "copy";
    for (const std::string& path : ListTexts(list)) {
        dos::ResolvedPath resolved;
        if (dos::ResolvePath(path, dos::Lookup::Existing, resolved) != NO_ERROR)
            continue;
        const QByteArray url = FileUrl(resolved.hostPath);
        uris += url + "\r\n";
        gnome += "\n" + url;
    }
    if (uris.isEmpty())
        return {};
    return {{kUriListFormat, uris}, {kGnomeFilesFormat, gnome}};
}

bool ClearDesktop()
{
    return OnDesktop([]() {
        QGuiApplication::clipboard()->clear();
        return true;
    });
}

// The NUL-terminated text of a shared block the program passed; none when the address is no
// block of ours or the block holds no terminator (it is never read beyond its end). A list
// comes with its terminators: it ends at its first empty text.
std::optional<std::string> TextOfBlock(void* base, bool list = false)
{
    ULONG size = 0;
    if (base == nullptr || DosSharedMemDescriptor(base, &size) < 0 || DosGetSharedMem(base, PAG_READ) != NO_ERROR)
        return std::nullopt;
    const char* text = static_cast<const char*>(base);
    const char* end = text;
    const char* limit = text + size;
    do {
        end = static_cast<const char*>(std::memchr(end, '\0', std::size_t(limit - end)));
        if (end == nullptr)
            return std::nullopt;
        ++end;
    } while (list && end - text > 1 && end[-2] != '\0' && end < limit);
    if (list && end - text > 1 && end[-2] != '\0')
        return std::nullopt;  // the block ends before the list does
    return std::string(text, list ? end : end - 1);
}

// A shared block holding the bytes (a text and its NUL, or a list with its terminators),
// reused while they stay the same.
void* AnswerBlockFor(Clipboard& clipboard, ULONG format, const std::string& bytes)
{
    auto& answer = clipboard.answers[format];
    if (answer.first != nullptr && answer.second == bytes)
        return answer.first;
    FreeBlock(answer.first);
    void* block = nullptr;
    if (DosAllocSharedMem(&block, nullptr, ULONG(bytes.size()), kBlockFlags) != NO_ERROR)
        return nullptr;
    std::memcpy(block, bytes.data(), bytes.size());
    answer = {block, bytes};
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
    clipboard.published.clear();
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
    FreeBlocks(clipboard.givenBlocks);
    FreeAnswers(clipboard);
    clipboard.published.clear();
    return ClearDesktop() ? TRUE : FALSE;
}

BOOL WinSetClipbrdData(HAB /*hab*/, std::uintptr_t data, ULONG format, ULONG formatInfo)
{
    const bool known = format == CF_TEXT || format == CF_TEXTLINES || format == CF_FILELIST;
    if (!known || (formatInfo & CFI_POINTER) == 0 || !CallerHoldsClipboard())
        return FALSE;
    Clipboard& clipboard = State();
    void* block = reinterpret_cast<void*>(data);
    std::optional<std::string> text = TextOfBlock(block, format != CF_TEXT);
    if (!text)
        return FALSE;
    if (format == CF_TEXT)
        clipboard.published[format] = TextForms(*text);
    else if (format == CF_TEXTLINES)
        clipboard.published[format] = {{kExactLinesFormat, QByteArray(text->data(), qsizetype(text->size()))}};
    else
        clipboard.published[format] = FileForms(*text);
    if (!PublishForms(clipboard.published))
        return FALSE;
    // The clipboard owns the block now; the one it held before is no longer anyone's.
    void*& given = clipboard.givenBlocks[format];
    if (given != block)
        FreeBlock(given);
    given = block;
    FreeAnswers(clipboard);
    return TRUE;
}

std::uintptr_t WinQueryClipbrdData(HAB /*hab*/, ULONG format)
{
    if ((format != CF_TEXT && format != CF_TEXTLINES) || !CallerHoldsClipboard())
        return 0;
    std::optional<std::string> bytes = format == CF_TEXT ? DesktopText() : DesktopLines();
    if (!bytes)
        return 0;
    if (format == CF_TEXT)
        bytes->push_back('\0');
    return reinterpret_cast<std::uintptr_t>(AnswerBlockFor(State(), format, *bytes));
}

BOOL WinQueryClipbrdFmtInfo(HAB /*hab*/, ULONG format, ULONG* formatInfo)
{
    if (format == CF_TEXTLINES ? !DesktopLines() : format != CF_TEXT || !DesktopText())
        return FALSE;
    if (formatInfo != nullptr)
        *formatInfo = CFI_POINTER;
    return TRUE;
}
