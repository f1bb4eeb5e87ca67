// The desktop drag and drop of the main window: the items and pointer of a drag, the
// operation and indicator over the window, drops of desktop files (local file URLs only, one
// dialog, the list transfer), a drop from a drive-only container, a render retry, and the
// print and discard requests and OpenObject through stand-ins for lpstat and the default
// application.
#include "dragdrop/dropservices.h"
#include "dragdrop/droptransfer.h"
#include "dragdrop/wpsdrag.h"

#include "core/pointerstate.h"
#include "core/shared.h"
#include "dragdrop/drag.h"
#include "items/icons.h"
#include "platform/pm/dragint.h"
#include "platform/pmdlg.h"
#include "platform/pmspl.h"
#include "resources/dialogids.h"
#include "tests/app/mainwindow_fixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <chrono>
#include <fstream>
#include <sys/stat.h>

namespace {

using testsupport::MakeDirs;
using testsupport::ScopedEnvironment;
using testsupport::WriteFile;

struct TransferCall {
    std::string text;
    HWND notifyWindow = 0;
    USHORT carriesMask = 0;
    USHORT copyChoice = 0;
};

std::vector<TransferCall>& Transfers()
{
    static std::vector<TransferCall> calls;
    return calls;
}

struct CommandCall {
    std::string text;
    std::vector<std::string> entries;
};

std::vector<CommandCall>& Commands()
{
    static std::vector<CommandCall> calls;
    return calls;
}

void RecordTransfer(const std::string& text, HWND notifyWindow, USHORT carriesMask)
{
    Transfers().push_back({text, notifyWindow, carriesMask, App().copyChoice});
}

void RecordCommand(const std::string& text)
{
    CommandCall call{text, {}};
    if (App().commandEntries != nullptr)
        for (const Item* e = App().commandEntries->first; e != nullptr; e = e->next)
            call.entries.emplace_back(ItemName(e));
    Commands().push_back(call);
    ItemListFree(&App().commandEntries);
}

std::string NameOfHandle(HSTR handle)
{
    char buffer[300];
    DrgQueryStrName(handle, sizeof buffer, buffer);
    return handle != 0 ? std::string(buffer) : std::string();
}

class WpsDragDropTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(WriteFile(drives_.Host('D', "GRID/ALPHA/INSIDE.TXT"), "x"));
        ASSERT_TRUE(WriteFile(drives_.Host('D', "GRID/A.TXT"), "a"));
        ASSERT_TRUE(WriteFile(drives_.Host('D', "GRID/B.TXT"), "b"));
        ASSERT_TRUE(WriteFile(drives_.Host('C', "IN/X Y.TXT"), "x"));
        ASSERT_TRUE(MakeDirs(drives_.Host('C', "IN/DIR")));
        ASSERT_TRUE(StartIn("D:\\GRID\\"));
        DropServices services = DropServicesInUse();
        services.startListTransfer = RecordTransfer;
        services.processCommand = RecordCommand;
        SetDropServices(services);
        Transfers().clear();
        Commands().clear();
        MessageLog::clear();
        App().dragCopyDefault = 0;
    }

    void TearDown() override
    {
        pm::DragLoopHook() = nullptr;
        MainWindowTest::TearDown();
    }

    // A drag of another program with the items (container, name, ops), as the platform makes it.
    static DRAGINFO* ForeignDrag(const std::vector<std::pair<std::string, std::string>>& items, USHORT operation,
                                 USHORT ops = DO_COPYABLE | DO_MOVEABLE, const char* rmf = "<DRM_OS2FILE,DRF_UNKNOWN>",
                                 USHORT control = 0)
    {
        DRAGINFO* info = DrgAllocDraginfo(ULONG(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i) {
            DRAGITEM item;
            item.hstrRMF = DrgAddStrHandle(rmf);
            item.hstrContainerName = DrgAddStrHandle(items[i].first);
            if (!items[i].second.empty()) {
                item.hstrSourceName = DrgAddStrHandle(items[i].second);
                item.hstrTargetName = DrgAddStrHandle(items[i].second);
            }
            item.fsSupportedOps = ops;
            item.fsControl = control;
            DrgSetDragitem(info, &item, sizeof item, ULONG(i));
        }
        info->usOperation = operation;
        info->hwndSource = 0;
        return info;
    }

    // A Qt drop of the URLs on the client, as XDND brings one.
    static void DropUrls(const QList<QUrl>& urls, bool moveOnly = false)
    {
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        const Qt::DropActions actions = moveOnly ? Qt::MoveAction : (Qt::CopyAction | Qt::MoveAction);
        QDragMoveEvent over(QPoint(5, 5), actions, mime, Qt::RightButton, Qt::NoModifier);
        pm::WindowDragEvent(App().clientWindow, &over, pm::DropEventKind::Move);
        lastAccepted() = over.isAccepted();
        if (over.isAccepted()) {
            QDropEvent drop(QPointF(5, 5), actions, mime, Qt::RightButton, Qt::NoModifier);
            pm::WindowDragEvent(App().clientWindow, &drop, pm::DropEventKind::Drop);
        }
        delete mime;
    }
    static bool& lastAccepted()
    {
        static bool accepted = false;
        return accepted;
    }
};

TEST_F(WpsDragDropTest, DragOffersTheEntriesAsItemsAndUrls)
{
    AppState& app = App();
    struct Seen {
        std::vector<std::string> names;
        std::vector<std::string> containers;
        std::vector<USHORT> ops;
        std::vector<std::string> urls;
        HPOINTER image = 0;
        HWND source = 0;
    } seen;
    pm::DragLoopHook() = [&](HWND source, DRAGINFO* info, const DRAGIMAGE* image) -> HWND {
        seen = Seen{};
        seen.source = source;
        seen.image = image != nullptr ? image->hImage : 0;
        for (ULONG i = 0; i < DrgQueryDragitemCount(info); ++i) {
            DRAGITEM item;
            DrgQueryDragitem(info, sizeof item, &item, i);
            seen.names.push_back(NameOfHandle(item.hstrSourceName));
            seen.containers.push_back(NameOfHandle(item.hstrContainerName));
            seen.ops.push_back(item.fsSupportedOps);
            EXPECT_TRUE(DrgVerifyRMF(&item, "DRM_OS2FILE", "DRF_UNKNOWN"));
            EXPECT_TRUE(DrgVerifyRMF(&item, "DRM_PRINT", "DRF_TEXT"));
            EXPECT_EQ(NameOfHandle(item.hstrType), "Unknown");
            EXPECT_EQ(item.hwndItem, source);
        }
        seen.urls = pm::DragItemUrls(info);
        return HWND_DESKTOP;
    };
    app.dragDropDefault = 1;
    // One file: the single-file pointer.
    Place(IndexOfName("A.TXT"), {IndexOfName("A.TXT")});
    Pointer() = PointerInput{};
    EXPECT_EQ(StartDrag(app.clientWindow), MRESULT(0));
    EXPECT_EQ(seen.image, filePointer);
    EXPECT_EQ(seen.names, std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(seen.containers, std::vector<std::string>{"D:\\GRID\\"});
    EXPECT_EQ(seen.ops, std::vector<USHORT>{7});
    ASSERT_EQ(seen.urls.size(), 1u);
    EXPECT_EQ(seen.urls[0],
              QUrl::fromLocalFile(QString::fromStdString(drives_.Host('D', "GRID/A.TXT"))).toString().toStdString());
    // A marked directory travels as the files below it, relative to the container.
    Place(IndexOfName("ALPHA\\"), {IndexOfName("ALPHA\\"), IndexOfName("B.TXT")});
    EXPECT_EQ(StartDrag(app.clientWindow), MRESULT(0));
    EXPECT_EQ(seen.image, multiFilePointer);
    EXPECT_EQ(seen.names, (std::vector<std::string>{"ALPHA\\INSIDE.TXT", "B.TXT"}));
    EXPECT_EQ(Pointer().wpsDragActive, 0u);
    // Alt flips the protocol: the configurable drag starts instead.
    Hold(Qt::Key_Alt);
    TakeKeySnapshot();
    EXPECT_EQ(StartDrag(app.clientWindow), MRESULT(1));
    EXPECT_EQ(Pointer().dragCount, 2);
    WinSetCapture(HWND_DESKTOP, 0);
    Release(Qt::Key_Alt);
}

TEST_F(WpsDragDropTest, DragOverDecidesOperationAndIndicator)
{
    struct Case {
        const char* name;
        std::string container;
        USHORT operation;
        USHORT ops;
        const char* rmf;
        USHORT control;
        bool ctrl;
        USHORT indicator;
        USHORT result;
    } cases[] = {
        {"default from the same drive moves", "D:\\OTHER\\", DO_DEFAULT, 3, "<DRM_OS2FILE,DRF_UNKNOWN>", 0, false,
         DOR_DROP, DO_MOVE},
        {"default from another drive moves", "C:\\IN\\", DO_DEFAULT, 3, "<DRM_OS2FILE,DRF_UNKNOWN>", 0, false, DOR_DROP,
         DO_MOVE},
        {"removable medium copies", "C:\\IN\\", DO_DEFAULT, 3, "<DRM_OS2FILE,DRF_UNKNOWN>", DC_REMOVEABLEMEDIA, false,
         DOR_DROP, DO_COPY},
        {"Ctrl copies", "C:\\IN\\", DO_DEFAULT, 3, "<DRM_OS2FILE,DRF_UNKNOWN>", 0, true, DOR_DROP, DO_COPY},
        {"explicit copy", "C:\\IN\\", DO_COPY, 3, "<DRM_OS2FILE,DRF_UNKNOWN>", 0, false, DOR_DROP, DO_COPY},
        {"not movable under a move", "C:\\IN\\", DO_MOVE, DO_COPYABLE, "<DRM_OS2FILE,DRF_UNKNOWN>", 0, false,
         DOR_NODROPOP, DO_MOVE},
        {"print only", "C:\\IN\\", DO_COPY, 3, "<DRM_PRINT,DRF_TEXT>", 0, false, DOR_NEVERDROP, DO_COPY},
        {"unknown operation", "C:\\IN\\", DO_UNKNOWN, 3, "<DRM_OS2FILE,DRF_UNKNOWN>", 0, false, DOR_NODROPOP, 0},
    };
    for (const Case& c : cases) {
        if (c.ctrl)
            Hold(Qt::Key_Control);
        DRAGINFO* info = ForeignDrag({{c.container, "X Y.TXT"}}, c.operation, c.ops, c.rmf, c.control);
        const MRESULT reply = WpsDragOver(App().clientWindow, info);
        ReleaseAll();
        EXPECT_EQ(SHORT1FROMMR(reply), c.indicator) << c.name;
        EXPECT_EQ(SHORT2FROMMR(reply), c.result) << c.name;
        EXPECT_FALSE(DrgAccessDraginfo(info)) << c.name << ": the window frees what it was given";
    }
}

TEST_F(WpsDragDropTest, DesktopFilesAreCopiedInAfterTheDialog)
{
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(drives_.Host('C', "IN/X Y.TXT")));
    const QUrl directory = QUrl::fromLocalFile(QString::fromStdString(drives_.Host('C', "IN/DIR")));
    ASSERT_TRUE(file.toString(QUrl::FullyEncoded).contains("X%20Y.TXT"));
    AutomationQueueDialog(DialogScript(DLG_DROP_TRANSFER).click(ID_DROP_COPY).click(ID_DROP_OK));
    DropUrls({file, directory});
    ASSERT_TRUE(lastAccepted());
    ASSERT_EQ(Transfers().size(), 1u);
    EXPECT_EQ(Transfers()[0].text, "C:\\IN\\X Y.TXT\nC:\\IN\\DIR\\");
    EXPECT_EQ(Transfers()[0].notifyWindow, 0u);
    EXPECT_EQ(Transfers()[0].carriesMask, 0);
    EXPECT_EQ(Transfers()[0].copyChoice, 1);

    // Cancel starts nothing.
    AutomationQueueDialog(DialogScript(DLG_DROP_TRANSFER).click(ID_DROP_CANCEL));
    DropUrls({file});
    EXPECT_EQ(Transfers().size(), 1u);
}

TEST_F(WpsDragDropTest, OnlyLocalFileUrlsAreTaken)
{
    const QUrl local = QUrl::fromLocalFile(QString::fromStdString(drives_.Host('C', "IN/X Y.TXT")));
    const QList<QUrl> refused[] = {
        {QUrl("http://example.org/a.txt")},
        {QUrl("file://otherhost" + local.path())},
        {QUrl("ftp://localhost" + local.path())},
        {local, QUrl("sftp://host/b")},
        {QUrl::fromLocalFile("/nonexistent-root-dir-xyz/file")},
        {QUrl("mailto:someone")},
        {QUrl("data:text/plain,x")},
    };
    const size_t shown = AutomationShown().size();
    for (const QList<QUrl>& urls : refused) {
        DropUrls(urls);
        EXPECT_FALSE(lastAccepted()) << urls.front().toString().toStdString();
    }
    EXPECT_EQ(AutomationShown().size(), shown);
    EXPECT_TRUE(Transfers().empty());
    // A percent-encoded local URL is the file it names.
    AutomationQueueDialog(DialogScript(DLG_DROP_TRANSFER).click(ID_DROP_OK));
    DropUrls({QUrl(QString::fromUtf8("file://localhost") + local.toString(QUrl::FullyEncoded).mid(7))});
    ASSERT_EQ(Transfers().size(), 1u);
    EXPECT_EQ(Transfers()[0].text, "C:\\IN\\X Y.TXT");
}

TEST_F(WpsDragDropTest, DriveOnlyContainerGivesFullPathsAndBusyRefuses)
{
    AutomationQueueDialog(DialogScript(DLG_DROP_TRANSFER).click(ID_DROP_OK));
    DropOperation() = DO_COPY;  // as the last DM_DRAGOVER decided
    DRAGINFO* info = ForeignDrag({{"C:", "\\IN\\X Y.TXT"}, {"C:", "\\IN\\DIR\\"}}, DO_COPY);
    EXPECT_EQ(WpsDrop(App().clientWindow, info), 0u);
    ASSERT_EQ(Transfers().size(), 1u);
    EXPECT_EQ(Transfers()[0].text, "C:\\IN\\X Y.TXT\nC:\\IN\\DIR\\");
    EXPECT_EQ(Transfers()[0].copyChoice, 1);
    EXPECT_FALSE(DrgAccessDraginfo(info));

    App().transferActive = 1;
    AutomationQueueMessageBox(MBID_OK);
    WpsDrop(App().clientWindow, ForeignDrag({{"C:\\IN\\", "X Y.TXT"}}, DO_COPY));
    App().transferActive = 0;
    EXPECT_EQ(AutomationShown().back().title, "File Transfer In Progress");
    EXPECT_EQ(Transfers().size(), 1u);
}

// A source that must render its items itself, refusing with the retry flag a given number of times.
int& RendersRefused()
{
    static int count = 0;
    return count;
}
std::vector<std::string>& RenderTargets()
{
    static std::vector<std::string> targets;
    return targets;
}

MRESULT RenderingSource(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != DM_RENDER)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    auto* transfer = PVOIDFROMMP<DRAGTRANSFER>(mp1);
    RenderTargets().push_back(NameOfHandle(transfer->hstrRenderToName));
    if (RendersRefused() > 0) {
        --RendersRefused();
        transfer->fsReply = DMFL_RENDERRETRY;
        return 0;
    }
    return 1;
}

TEST_F(WpsDragDropTest, RenderRequestsAreRetried)
{
    WinRegisterClass(App().anchorBlock, "RenderSource", RenderingSource, 0, 0);
    HWND sourceClient = 0;
    ULONG flags = 0;
    const HWND sourceFrame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "RenderSource", "Source", 0, 0, 1, &sourceClient);
    ASSERT_NE(sourceClient, 0u);
    auto drag = [&] {
        DRAGINFO* info = ForeignDrag({{"C:\\IN\\", ""}}, DO_COPY);
        DRAGITEM* item = DrgQueryDragitemPtr(info, 0);
        item->hwndItem = sourceClient;
        item->hstrTargetName = DrgAddStrHandle("NEW.TXT");
        info->hwndSource = sourceClient;
        return info;
    };
    RendersRefused() = 1;
    RenderTargets().clear();
    const auto start = std::chrono::steady_clock::now();
    WpsDrop(App().clientWindow, drag());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(RenderTargets(), (std::vector<std::string>{"D:\\GRID\\NEW.TXT", "D:\\GRID\\NEW.TXT"}));
    // At most three sends in all.
    RendersRefused() = 5;
    RenderTargets().clear();
    WpsDrop(App().clientWindow, drag());
    EXPECT_EQ(RenderTargets().size(), 3u);
    WinDestroyWindow(sourceFrame);
}

TEST_F(WpsDragDropTest, DiscardAndPrintRequestsTakeTheDraggedEntries)
{
    AppState& app = App();
    // Without a drag nothing is discarded.
    EXPECT_EQ(DiscardDraggedFiles(app.clientWindow, 0, 0), MRESULT(DRR_SOURCE));
    Settle();
    EXPECT_TRUE(MessageLog::all().empty() || MessageLog::all().back().command() != 279);

    app.dragList = ItemListCreate();
    ItemListAppend(app.dragList, ItemCreate("D:\\GRID\\A.TXT", TAG_FILE));
    ItemList* dragged = app.dragList;
    EXPECT_EQ(DiscardDraggedFiles(app.clientWindow, 0, 0), MRESULT(DRR_SOURCE));
    EXPECT_EQ(app.commandEntries, dragged);
    EXPECT_EQ(app.dragList, nullptr);
    EXPECT_EQ(app.dragFlag, 1);
    MessageLog::clear();
    AutomationQueueMessageBox(MBID_OK);
    Settle();
    bool deleteSeen = false;
    for (const LoggedMessage& m : MessageLog::all())
        deleteSeen = deleteSeen || (m.msg == WM_COMMAND && m.command() == 279);
    EXPECT_TRUE(deleteSeen);
    if (app.commandEntries != nullptr)
        ItemListFree(&app.commandEntries);
    app.dragFlag = 0;

    // A printer whose queue prints to a local device: the files are copied there.
    const std::string bin = drives_.Root() + "/bin";
    ASSERT_TRUE(MakeDirs(bin));
    const std::string port = drives_.Host('D', "PORT");
    {
        std::ofstream script(bin + "/lpstat");
        script << "#!/bin/sh\n[ \"$1\" = -v ] && [ \"$2\" = TESTPR ] && echo \"device for TESTPR: file:" << port
               << "\" && exit 0\nexit 1\n";
    }
    chmod((bin + "/lpstat").c_str(), 0755);
    const std::string savedPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    app.dragList = ItemListCreate();
    ItemListAppend(app.dragList, ItemCreate("D:\\GRID\\B.TXT", TAG_FILE));
    PRINTDEST destination;
    destination.pszPrinter = "TESTPR";
    PrintDraggedFiles(app.clientWindow, 0, MPFROMP(&destination));
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].text, ".copy / D:\\PORT");
    EXPECT_EQ(Commands()[0].entries, std::vector<std::string>{"D:\\GRID\\B.TXT"});
    ASSERT_NE(app.dragList, nullptr);
    EXPECT_EQ(ItemListCount(app.dragList), 0u);
    // A printer the spooler does not know prints nothing.
    destination.pszPrinter = "OTHER";
    PrintDraggedFiles(app.clientWindow, 0, MPFROMP(&destination));
    EXPECT_EQ(Commands().size(), 1u);
    setenv("PATH", savedPath.c_str(), 1);
    ItemListFree(&app.dragList);
}

TEST_F(WpsDragDropTest, OpenObjectHandsTheFileToTheDefaultApplication)
{
    if (access("/usr/bin/xdg-open", X_OK) != 0)
        GTEST_SKIP() << "xdg-open is not installed";
    const std::string root = drives_.Root();
    const std::string out = root + "/opened.txt";
    ASSERT_TRUE(MakeDirs(root + "/share/applications"));
    ASSERT_TRUE(MakeDirs(root + "/config"));
    {
        std::ofstream handler(root + "/handler.sh");
        handler << "#!/bin/sh\nprintf '%s\\n' \"$1\" > " << out << "\n";
    }
    chmod((root + "/handler.sh").c_str(), 0755);
    {
        std::ofstream desktop(root + "/share/applications/ostrel-stub.desktop");
        desktop << "[Desktop Entry]\nType=Application\nName=Stub\nExec=" << root
                << "/handler.sh %f\nMimeType=text/plain;\n";
    }
    {
        std::ofstream apps(root + "/config/mimeapps.list");
        apps << "[Default Applications]\ntext/plain=ostrel-stub.desktop\n";
    }
    // xdg-open asks the desktop's defaults only where it believes a display runs. On a desktop
    // it does not know it takes the file's type from `mimetype` (by the name) where that is
    // installed, else from `file` (by the contents, which calls a file of a few bytes data):
    // the file holds a line that both call plain text, so the test holds either way.
    ASSERT_TRUE(WriteFile(drives_.Host('D', "GRID/NOTES.TXT"), "Notes for the meeting on Monday, in plain words.\n"));
    const ScopedEnvironment environment({{"DISPLAY", ":99"},
                                         {"XDG_DATA_DIRS", root + "/share:/usr/share"},
                                         {"XDG_DATA_HOME", root + "/share"},
                                         {"XDG_CONFIG_HOME", root + "/config"},
                                         {"XDG_CONFIG_DIRS", root + "/config"},
                                         {"XDG_CURRENT_DESKTOP", "X-Generic"}});
    OpenObject("D:\\GRID\\NOTES.TXT");
    // The handler writes the file it was given; the wait ends when it has.
    std::string opened;
    for (int round = 0; round < 1000 && opened.empty(); ++round) {
        std::ifstream in(out);
        std::getline(in, opened);
        if (opened.empty())
            usleep(10000);
    }
    EXPECT_EQ(opened, drives_.Host('D', "GRID/NOTES.TXT"));
}

// A file the default application cannot open is reported with the opener's reason, though the
// opener ends only after the open was asked: here a stand-in xdg-open that finds no
// application (its exit status 3), and one that is not there at all.
TEST_F(WpsDragDropTest, AFileTheDefaultApplicationCannotOpenIsReported)
{
    const std::string bin = drives_.Root() + "/openbin";
    ASSERT_TRUE(MakeDirs(bin));
    {
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nexit 3\n";
    }
    chmod((bin + "/xdg-open").c_str(), 0755);
    const std::string savedPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
    struct Case {
        const char* what;
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"no application", bin + ":" + savedPath, "No application is set up to open this kind of file"},
        {"no opener", bin + "/none", "The desktop's opener (xdg-open) could not be started"},
    };
    for (const Case& c : cases) {
        setenv("PATH", c.path.c_str(), 1);
        const std::size_t before = AutomationShown().size();
        OpenObject("D:\\GRID\\A.TXT");
        for (int round = 0; round < 3000 && AutomationShown().size() == before; ++round) {
            QCoreApplication::processEvents();
            usleep(1000);
        }
        setenv("PATH", savedPath.c_str(), 1);
        const std::vector<ShownWindow> shown = AutomationShown();
        ASSERT_EQ(shown.size(), before + 1) << c.what << ": one box";
        EXPECT_EQ(shown.back().text, std::string("Cannot Open D:\\GRID\\A.TXT\n") + c.reason) << c.what;
        EXPECT_EQ(shown.back().title, "Ostrel/PM") << c.what;
    }
}

// Our own desktop drag dropped on our own window: a directory entry starts the Move (or with
// Copy as the default action, the Copy) command preset there; a file entry does nothing.
TEST_F(WpsDragDropTest, OwnDragOnOwnDirectoryStartsTheCommand)
{
    AppState& app = App();
    app.dragDropDefault = 1;
    struct Case {
        const char* name;
        const char* over;
        USHORT copyDefault;
        std::vector<USHORT> commands;
    } cases[] = {
        {"directory, move", "ALPHA\\", 0, {287}},
        {"directory, copy by default", "ALPHA\\", 1, {288}},
        {"file entry", "B.TXT", 0, {}},
    };
    for (const Case& c : cases) {
        app.dragCopyDefault = c.copyDefault;
        MRESULT over = 0;
        pm::DragLoopHook() = [&](HWND source, DRAGINFO* info, const DRAGIMAGE*) -> HWND {
            POINTL point = PointOfEntry(Entry(size_t(IndexOfName(c.over))));
            WinMapWindowPoints(source, HWND_DESKTOP, &point, 1);
            info->xDrop = SHORT(point.x);
            info->yDrop = SHORT(point.y);
            over = WinSendMsg(source, DM_DRAGOVER, MPFROMP(info), 0);
            WinSendMsg(source, DM_DROP, MPFROMP(info), 0);
            return source;
        };
        Place(IndexOfName("A.TXT"), {IndexOfName("A.TXT")});
        MessageLog::clear();
        app.presetDestination = "stale";
        Pointer() = PointerInput{};
        StartDrag(app.clientWindow);
        Settle();
        EXPECT_EQ(SHORT1FROMMR(over), DOR_DROP) << c.name;
        std::vector<USHORT> commands;
        for (const LoggedMessage& m : MessageLog::all())
            if (m.msg == WM_COMMAND)
                commands.push_back(m.command());
        EXPECT_EQ(commands, c.commands) << c.name;
        // A command opened the destination chooser, which started at the preset directory
        // and took it; without a command the stale preset was cleared.
        EXPECT_TRUE(app.presetDestination.empty()) << c.name;
        if (!c.commands.empty()) {
            const std::vector<ShownWindow> shown = AutomationShown();
            ASSERT_FALSE(shown.empty()) << c.name;
            EXPECT_EQ(shown.back().id, DLG_DESTINATION) << c.name;
        }
        app.presetDestination.clear();
        app.dragFlag = 0;
    }
}

}  // namespace
