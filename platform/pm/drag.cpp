// Direct manipulation as XDND. A drag offers its items' files as file URLs through a QDrag;
// a drop on one of our windows becomes a DRAGINFO whose items name the dropped files in drive
// form, delivered as DM_DRAGOVER and DM_DROP. Only a local file URL (file scheme, no host or
// "localhost", on one of the program's drives) becomes an item with the file mechanism; every
// other URL becomes an item that offers nothing, so a window that verifies the mechanism
// refuses the drop. Answers to a desktop source are always "copy": the program's own copy
// engine moves the files itself, and a source that heard "move" might delete them meanwhile.
// Serves the Drg* calls of pmdrag.h.
#include "platform/pm/dragint.h"

#include "platform/dos/dosint.h"
#include "platform/pm/core.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace pm {
namespace {

constexpr char kFileItemRmf[] = "<DRM_OS2FILE,DRF_UNKNOWN>";
constexpr char kNothingRmf[] = "<DRM_UNKNOWN,DRF_UNKNOWN>";

struct Strings {
    std::mutex lock;
    std::map<HSTR, std::string> texts;
    HSTR next = 1;
};

Strings& StringTable()
{
    static Strings table;
    return table;
}

std::string StringOf(HSTR handle)
{
    Strings& table = StringTable();
    std::lock_guard guard(table.lock);
    auto found = table.texts.find(handle);
    return found == table.texts.end() ? std::string() : found->second;
}

// A DRAGINFO and its items. A drag of our own keeps one for its whole run; a drop from the
// desktop makes one per event, which the window frees.
struct DragRecord {
    std::unique_ptr<DRAGINFO> info;
    std::vector<DRAGITEM> items;
    bool ownDrag = false;  // allocated by this process's source for DrgDrag
};

struct Drags {
    std::map<DRAGINFO*, DragRecord> records;
    DRAGINFO* running = nullptr;  // our own drag in DrgDrag
    HWND droppedOn = 0;           // our window that took the running drag's drop
};

// Window thread only, as every Drg call.
Drags& DragTable()
{
    static Drags drags;
    return drags;
}

DragRecord* RecordOf(DRAGINFO* info)
{
    auto found = DragTable().records.find(info);
    return found == DragTable().records.end() ? nullptr : &found->second;
}

DRAGINFO* NewDraginfo(ULONG items)
{
    DragRecord record;
    record.info = std::make_unique<DRAGINFO>();
    record.items.resize(items);
    record.info->cditem = USHORT(items);
    record.info->cbDraginfo = ULONG(sizeof(DRAGINFO) + items * sizeof(DRAGITEM));
    DRAGINFO* info = record.info.get();
    DragTable().records.emplace(info, std::move(record));
    return info;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The <mechanism,format> pairs of an RMF text.
std::vector<std::pair<std::string, std::string>> RmfPairs(const std::string& rmf)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t at = 0;
    while ((at = rmf.find('<', at)) != std::string::npos) {
        const std::size_t comma = rmf.find(',', at);
        const std::size_t close = rmf.find('>', at);
        if (comma == std::string::npos || close == std::string::npos || comma > close)
            break;
        pairs.emplace_back(Trim(rmf.substr(at + 1, comma - at - 1)), Trim(rmf.substr(comma + 1, close - comma - 1)));
        at = close + 1;
    }
    return pairs;
}

// The host path of a drive path, "" when it does not resolve.
std::string HostOf(const std::string& drivePath)
{
    dos::ResolvedPath resolved;
    return dos::ResolvePath(drivePath, dos::Lookup::Existing, resolved) == NO_ERROR ? resolved.hostPath : "";
}

USHORT SupportedOps(Qt::DropActions actions)
{
    USHORT ops = 0;
    if (actions & Qt::CopyAction)
        ops |= DO_COPYABLE;
    if (actions & Qt::MoveAction)
        ops |= DO_MOVEABLE;
    if (actions & Qt::LinkAction)
        ops |= DO_LINKABLE;
    return ops;
}

// One dropped URL as an item: a local file on one of our drives, or an item that offers
// nothing. The refused one still names a container (the URL up to its last "/"), so that a
// window reading the first container learns only that it is no drive of ours.
DRAGITEM ItemFromUrl(const QUrl& url, USHORT ops)
{
    DRAGITEM item;
    item.hstrType = DrgAddStrHandle("Unknown");
    item.fsSupportedOps = ops;
    const bool local =
        url.scheme() == QLatin1String("file") && (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
    // The path percent-decoded; Qt's toLocalFile would keep a host as a UNC prefix.
    const std::string host = local ? url.path(QUrl::FullyDecoded).toStdString() : std::string();
    const std::string drivePath = host.empty() || host[0] != '/' ? std::string() : dos::DriveFormOf(host);
    const std::size_t slash = drivePath.rfind('\\');
    struct stat status {};
    if (drivePath.empty() || slash == std::string::npos || slash + 1 >= drivePath.size() ||
        drivePath.find_first_of("\n\r") != std::string::npos || lstat(host.c_str(), &status) != 0) {
        const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
        const std::size_t end = text.rfind('/');
        const std::string container = end != std::string::npos ? text.substr(0, end + 1) : text;
        item.hstrRMF = DrgAddStrHandle(kNothingRmf);
        item.hstrContainerName = DrgAddStrHandle(container.empty() ? std::string("?") : container);
        return item;
    }
    struct stat target {};
    const bool directory = stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    const std::string name = drivePath.substr(slash + 1) + (directory ? "\\" : "");
    item.hstrRMF = DrgAddStrHandle(kFileItemRmf);
    item.hstrContainerName = DrgAddStrHandle(drivePath.substr(0, slash + 1));
    item.hstrSourceName = DrgAddStrHandle(name);
    item.hstrTargetName = DrgAddStrHandle(name);
    return item;
}

USHORT OperationOf(Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & Qt::ControlModifier) && (modifiers & Qt::ShiftModifier))
        return DO_LINK;
    if (modifiers & Qt::ControlModifier)
        return DO_COPY;
    if (modifiers & Qt::ShiftModifier)
        return DO_MOVE;
    return DO_DEFAULT;
}

// The drag information a window gets for an event: our own running drag's, or a new one made
// from the URLs of a desktop drag.
DRAGINFO* InfoForEvent(QDropEvent* event)
{
    Drags& drags = DragTable();
    DRAGINFO* info = nullptr;
    if (event->source() != nullptr && drags.running != nullptr) {
        info = drags.running;
    } else {
        const QList<QUrl> urls = event->mimeData()->hasUrls() ? event->mimeData()->urls() : QList<QUrl>();
        info = NewDraginfo(ULONG(urls.size()));
        DragRecord* record = RecordOf(info);
        const USHORT ops = SupportedOps(event->possibleActions());
        for (int i = 0; i < urls.size(); ++i)
            record->items[std::size_t(i)] = ItemFromUrl(urls[i], ops);
        info->hwndSource = 0;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int height = screen != nullptr ? screen->geometry().height() : 0;
    const QPoint cursor = QCursor::pos();
    info->xDrop = SHORT(cursor.x());
    info->yDrop = SHORT(height - 1 - cursor.y());
    info->usOperation = OperationOf(event->modifiers());
    return info;
}

Qt::DropAction ActionFor(USHORT operation, bool own)
{
    if (!own)
        return Qt::CopyAction;
    return operation == DO_MOVE ? Qt::MoveAction : Qt::CopyAction;
}

}  // namespace

void WindowDragEvent(HWND hwnd, QDropEvent* event, DropEventKind kind)
{
    const bool own = event->source() != nullptr && DragTable().running != nullptr;
    // A drag without URLs (text, an image) holds nothing a window can take as files.
    if (!own && (!event->mimeData()->hasUrls() || event->mimeData()->urls().isEmpty())) {
        event->ignore();
        return;
    }
    DRAGINFO* info = InfoForEvent(event);
    if (kind == DropEventKind::Drop) {
        Deliver(hwnd, DM_DROP, MPFROMP(info), 0);
        if (own)
            DragTable().droppedOn = hwnd;
        event->setDropAction(ActionFor(DO_COPY, own));
        event->accept();
        return;
    }
    const MRESULT reply = Deliver(hwnd, DM_DRAGOVER, MPFROMP(info), 0);
    const USHORT indicator = SHORT1FROMMR(reply);
    if (indicator == DOR_DROP) {
        event->setDropAction(ActionFor(SHORT2FROMMR(reply), own));
        event->accept();
    } else {
        event->ignore();
    }
}

std::function<HWND(HWND source, DRAGINFO* info, const DRAGIMAGE* image)>& DragLoopHook()
{
    static std::function<HWND(HWND, DRAGINFO*, const DRAGIMAGE*)> hook;
    return hook;
}

std::vector<std::string> DragItemUrls(DRAGINFO* info)
{
    std::vector<std::string> urls;
    DragRecord* record = RecordOf(info);
    if (record == nullptr)
        return urls;
    for (const DRAGITEM& item : record->items) {
        const auto pairs = RmfPairs(StringOf(item.hstrRMF));
        const bool file =
            std::any_of(pairs.begin(), pairs.end(), [](const auto& p) { return p.first == "DRM_OS2FILE"; });
        if (!file || item.hstrSourceName == 0)
            continue;
        const std::string host = HostOf(StringOf(item.hstrContainerName) + StringOf(item.hstrSourceName));
        if (!host.empty())
            urls.push_back(
                QUrl::fromLocalFile(QString::fromStdString(host)).toString(QUrl::FullyEncoded).toStdString());
    }
    return urls;
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------------------------------
// Strings.

HSTR DrgAddStrHandle(const std::string& text)
{
    Strings& table = StringTable();
    std::lock_guard guard(table.lock);
    const HSTR handle = table.next++;
    table.texts[handle] = text;
    return handle;
}

BOOL DrgDeleteStrHandle(HSTR handle)
{
    Strings& table = StringTable();
    std::lock_guard guard(table.lock);
    return table.texts.erase(handle) != 0 ? TRUE : FALSE;
}

ULONG DrgQueryStrName(HSTR handle, ULONG bufferLength, char* buffer)
{
    if (buffer == nullptr || bufferLength == 0)
        return 0;
    const std::string text = StringOf(handle);
    const std::size_t length = std::min<std::size_t>(text.size(), bufferLength - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return ULONG(length);
}

ULONG DrgQueryStrNameLen(HSTR handle)
{
    return ULONG(StringOf(handle).size());
}

// ---------------------------------------------------------------------------------------
// Drag information.

DRAGINFO* DrgAllocDraginfo(ULONG items)
{
    if (items == 0 || items > 0xFFFF) {
        Fail(PMERR_INVALID_PARAMETERS);
        return nullptr;
    }
    DRAGINFO* info = NewDraginfo(items);
    RecordOf(info)->ownDrag = true;
    return info;
}

BOOL DrgFreeDraginfo(DRAGINFO* info)
{
    DragRecord* record = RecordOf(info);
    if (record == nullptr)
        return Fail(PMERR_INVALID_PARAMETERS);
    // Our own drag's information belongs to its source while the drag runs.
    if (DragTable().running == info)
        return Fail(PMERR_SOURCE_SAME_AS_TARGET);
    DragTable().records.erase(info);
    return TRUE;
}

BOOL DrgAccessDraginfo(DRAGINFO* info)
{
    return RecordOf(info) != nullptr ? TRUE : Fail(PMERR_INVALID_PARAMETERS);
}

BOOL DrgDeleteDraginfoStrHandles(DRAGINFO* info)
{
    DragRecord* record = RecordOf(info);
    if (record == nullptr)
        return Fail(PMERR_INVALID_PARAMETERS);
    for (DRAGITEM& item : record->items) {
        for (HSTR* handle :
             {&item.hstrType, &item.hstrRMF, &item.hstrContainerName, &item.hstrSourceName, &item.hstrTargetName}) {
            if (*handle != 0)
                DrgDeleteStrHandle(*handle);
            *handle = 0;
        }
    }
    return TRUE;
}

BOOL DrgSetDragitem(DRAGINFO* info, const DRAGITEM* item, ULONG size, ULONG index)
{
    DragRecord* record = RecordOf(info);
    if (record == nullptr || item == nullptr || size != sizeof(DRAGITEM) || index >= record->items.size())
        return Fail(PMERR_INVALID_PARAMETERS);
    record->items[index] = *item;
    return TRUE;
}

ULONG DrgQueryDragitemCount(DRAGINFO* info)
{
    DragRecord* record = RecordOf(info);
    return record != nullptr ? ULONG(record->items.size()) : 0;
}

BOOL DrgQueryDragitem(DRAGINFO* info, ULONG size, DRAGITEM* item, ULONG index)
{
    DragRecord* record = RecordOf(info);
    if (record == nullptr || item == nullptr || size != sizeof(DRAGITEM) || index >= record->items.size())
        return Fail(PMERR_INVALID_PARAMETERS);
    *item = record->items[index];
    return TRUE;
}

DRAGITEM* DrgQueryDragitemPtr(DRAGINFO* info, ULONG index)
{
    DragRecord* record = RecordOf(info);
    if (record == nullptr || index >= record->items.size()) {
        Fail(PMERR_INVALID_PARAMETERS);
        return nullptr;
    }
    return &record->items[index];
}

BOOL DrgVerifyRMF(const DRAGITEM* item, const char* mechanism, const char* format)
{
    if (item == nullptr)
        return FALSE;
    for (const auto& [m, f] : RmfPairs(StringOf(item->hstrRMF))) {
        if ((mechanism == nullptr || m == mechanism) && (format == nullptr || f == format))
            return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------
// DrgDrag: the desktop's drag loop with the items' files as URLs.

HWND DrgDrag(HWND source, DRAGINFO* info, const DRAGIMAGE* images, ULONG imageCount, LONG, void*)
{
    DragRecord* record = RecordOf(info);
    WindowPtr window = FindWindow(source);
    if (record == nullptr || window == nullptr || window->widget == nullptr)
        return Fail(PMERR_INVALID_PARAMETERS);
    Drags& drags = DragTable();
    drags.running = info;
    drags.droppedOn = 0;
    info->hwndSource = source;
    HWND target = 0;
    if (DragLoopHook()) {
        target = DragLoopHook()(source, info, imageCount > 0 ? images : nullptr);
    } else {
        USHORT ops = DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE;
        for (const DRAGITEM& item : record->items)
            ops &= item.fsSupportedOps;
        Qt::DropActions actions;
        if (ops & DO_COPYABLE)
            actions |= Qt::CopyAction;
        if (ops & DO_MOVEABLE)
            actions |= Qt::MoveAction;
        if (ops & DO_LINKABLE)
            actions |= Qt::LinkAction;
        QList<QUrl> urls;
        for (const std::string& url : DragItemUrls(info))
            urls.push_back(QUrl(QString::fromStdString(url)));
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        // Under X11 the target asks for the data after exec() has returned, so the drag lives
        // on the heap; Qt deletes it when the conversation ends.
        auto* drag = new QDrag(window->widget);
        drag->setMimeData(mime);
        const Qt::DropAction done = drag->exec(actions, Qt::CopyAction);
        if (done != Qt::IgnoreAction)
            target = drags.droppedOn != 0 ? drags.droppedOn : HWND_DESKTOP;
    }
    drags.running = nullptr;
    return target;
}

// One block of transfer records for all items; each item's DrgFreeDragtransfer gives up one
// use, and the block goes with the last.
struct TransferBlock {
    ULONG count = 0;  // records in the block
    ULONG uses = 0;   // records not yet given up
};

std::map<DRAGTRANSFER*, TransferBlock>& TransferBlocks()
{
    static std::map<DRAGTRANSFER*, TransferBlock> blocks;
    return blocks;
}

DRAGTRANSFER* DrgAllocDragtransfer(ULONG count)
{
    if (count == 0 || count > 0xFFFF)
        return nullptr;
    auto* transfers = new DRAGTRANSFER[count];
    TransferBlocks()[transfers] = TransferBlock{count, count};
    return transfers;
}

BOOL DrgFreeDragtransfer(DRAGTRANSFER* transfer)
{
    for (auto& [block, record] : TransferBlocks()) {
        if (std::less_equal<>()(block, transfer) && std::less<>()(transfer, block + record.count)) {
            if (--record.uses == 0) {
                DRAGTRANSFER* whole = block;
                TransferBlocks().erase(whole);
                delete[] whole;
            }
            return TRUE;
        }
    }
    return FALSE;
}

BOOL DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (hwnd == 0 || IsForeignWindow(hwnd))
        return FALSE;
    return WinSendMsg(hwnd, msg, mp1, mp2) != 0 ? TRUE : FALSE;
}
