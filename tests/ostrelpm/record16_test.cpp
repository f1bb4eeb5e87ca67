// What OSTRELPM takes from its program record in the real main window: the COPY and MOVE
// radio buttons of the destination chooser (314) and of Drop Transfer (509) under their
// 16-bit ids, the Size Information window's one column of pairs, no desktop drag and drop
// (Alt does not choose it, drags from the desktop are refused), and the DosRmDir log line.
#include "resources/commandids.h"
#include "core/pointerstate.h"
#include "dragdrop/drag.h"
#include "dragdrop/droptransfer.h"
#include "dragdrop/wpsdrag.h"
#include "files/dirpath.h"
#include "files/filemask.h"
#include "items/currentdir.h"
#include "operations/destination.h"
#include "operations/sizeinfoform.h"
#include "operations/sizeinfowindow.h"
#include "platform/pm/dragint.h"
#include "platform/pmdlg.h"
#include "resources/dialogids.h"
#include "tests/ostrelpm/ostrelpm_fixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

constexpr USHORT kDestinationCopy = 531;
constexpr USHORT kDestinationMove = 532;
constexpr USHORT kDestinationGroup = 533;
constexpr USHORT kDropCopy = 534;
constexpr USHORT kDropMove = 535;
constexpr USHORT kDropGroup = 536;

class Record16Test : public OstrelPmWindowTest {
protected:
    void SetUp() override
    {
        OstrelPmWindowTest::SetUp();
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "A.TXT"), std::string(100, 'a')));
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "B.TXT"), std::string(2000, 'b')));
        ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "DIR")));
        ASSERT_TRUE(StartIn("D:\\"));
    }

    static std::string TextOf(HWND dialog, USHORT id)
    {
        std::string text;
        WinQueryDlgItemText(dialog, id, text);
        return text;
    }

    // Which of the radio buttons the dialog checked when it opened, loaded modeless.
    static std::pair<bool, bool> CheckedAtStart(PFNWP procedure, ULONG dialogId, USHORT copy, USHORT move)
    {
        const HWND dialog = WinLoadDlg(HWND_DESKTOP, App().frameWindow, procedure, 0, dialogId, nullptr);
        EXPECT_NE(dialog, 0u) << dialogId;
        const std::pair<bool, bool> checked{WinQueryButtonCheckstate(dialog, copy) != 0,
                                            WinQueryButtonCheckstate(dialog, move) != 0};
        WinDestroyWindow(dialog);
        return checked;
    }
};

struct RadioCase {
    const char* name;
    USHORT before;
    USHORT clicked;  // 0: none
    USHORT after;
};

TEST_F(Record16Test, DestinationChooserSelectsAndReadsTheSixteenBitRadios)
{
    App().copyChoice = 1;
    EXPECT_EQ(CheckedAtStart(DestinationDialogProc, DLG_DESTINATION, kDestinationCopy, kDestinationMove),
              std::make_pair(true, false));
    App().copyChoice = 0;
    EXPECT_EQ(CheckedAtStart(DestinationDialogProc, DLG_DESTINATION, kDestinationCopy, kDestinationMove),
              std::make_pair(false, true));
    const RadioCase cases[] = {
        {"copy stays copy", 1, 0, 1},
        {"move picked", 1, kDestinationMove, 0},
        {"copy picked", 0, kDestinationCopy, 1},
        {"the group box is no button", 1, kDestinationGroup, 1},
    };
    for (const RadioCase& c : cases) {
        App().copyChoice = c.before;
        DialogScript script(DLG_DESTINATION);
        if (c.clicked != 0)
            script.click(c.clicked);
        AutomationQueueDialog(script.click(ID_DEST_OK));
        ASSERT_EQ(ChooseDestination(), ID_DEST_OK) << c.name;
        EXPECT_EQ(App().copyChoice, c.after) << c.name;
    }
    WaitForScan();
}

TEST_F(Record16Test, DropTransferSelectsAndReadsTheSixteenBitRadios)
{
    App().copyChoice = 1;
    EXPECT_EQ(CheckedAtStart(DropTransferDialogProc, DLG_DROP_TRANSFER, kDropCopy, kDropMove),
              std::make_pair(true, false));
    App().copyChoice = 0;
    EXPECT_EQ(CheckedAtStart(DropTransferDialogProc, DLG_DROP_TRANSFER, kDropCopy, kDropMove),
              std::make_pair(false, true));
    const RadioCase cases[] = {
        {"move stays move", 0, 0, 0},
        {"move picked", 1, kDropMove, 0},
        {"copy picked", 0, kDropCopy, 1},
        {"the group box is no button", 0, kDropGroup, 0},
    };
    for (const RadioCase& c : cases) {
        App().copyChoice = c.before;
        DialogScript script(DLG_DROP_TRANSFER);
        if (c.clicked != 0)
            script.click(c.clicked);
        AutomationQueueDialog(script.click(ID_DROP_OK));
        ASSERT_EQ(RunDropTransferDialog(), ID_DROP_OK) << c.name;
        EXPECT_EQ(App().copyChoice, c.after) << c.name;
    }
}

TEST_F(Record16Test, SizeInformationShowsOneColumnOfPairs)
{
    Place(IndexOfName("B.TXT"), {IndexOfName("B.TXT")});
    AutomationQueueDialog(DialogScript(DLG_SIZE_INFORMATION));
    OpenSizeInformation();
    const HWND window = App().sizeInfoDialog;
    ASSERT_NE(window, 0u);
    Settle();
    EXPECT_EQ(TextOf(window, 519), "3  ( 2,100 )");
    EXPECT_EQ(TextOf(window, 516), "1  ( 2,000 )");
    EXPECT_EQ(TextOf(window, 517).substr(0, 5), "D  ( ");
    FSALLOCATE allocation;
    ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &allocation, 18), NO_ERROR);
    const ULONGLONG total = allocation.cUnit * allocation.cSectorUnit * allocation.cbSector;
    EXPECT_EQ(TextOf(window, 518).rfind(GroupedNumber(total) + "  ( ", 0), 0u) << TextOf(window, 518);
    // The 16-bit template has no second column.
    for (USHORT absent : {546, 547, 548, 352})
        EXPECT_EQ(WinWindowFromID(window, absent), 0u) << absent;
    WinSendMsg(window, WM_COMMAND, MPFROMSHORT(ID_SIZE_OK), 0);
    EXPECT_EQ(App().sizeInfoDialog, 0u);
}

TEST_F(Record16Test, DragsTakeTheConfigurableProtocolEvenWithAlt)
{
    App().dragDropDefault = 0;
    Place(IndexOfName("A.TXT"), {IndexOfName("A.TXT")});
    Hold(Qt::Key_Alt);
    EXPECT_EQ(StartDrag(App().clientWindow), MRESULT(1));
    EXPECT_EQ(Pointer().dragCount, 1) << "the program's own drag is counting";
    EXPECT_EQ(App().dragList, nullptr) << "no desktop drag list was made";
    WinSetCapture(HWND_DESKTOP, 0);
    Pointer().dragCount = 0;
    ReleaseAll();
}

TEST_F(Record16Test, DragsFromTheDesktopAreRefused)
{
    // A drag message as the platform delivers it: refused, and what it was handed freed.
    DRAGINFO* over = DrgAllocDraginfo(1);
    DRAGITEM item;
    item.hstrRMF = DrgAddStrHandle("<DRM_OS2FILE,DRF_UNKNOWN>");
    item.hstrContainerName = DrgAddStrHandle("C:\\");
    item.hstrSourceName = DrgAddStrHandle("X.TXT");
    item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
    DrgSetDragitem(over, &item, sizeof item, 0);
    over->usOperation = DO_COPY;
    const MRESULT reply = WinSendMsg(App().clientWindow, DM_DRAGOVER, MPFROMP(over), 0);
    EXPECT_EQ(SHORT1FROMMR(reply), DOR_NEVERDROP);
    EXPECT_FALSE(DrgAccessDraginfo(over));

    // A desktop file dropped on the window: not taken, no dialog.
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('C', "X.TXT"), "x"));
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(drives_.Host('C', "X.TXT")))});
    QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, mime, Qt::RightButton, Qt::NoModifier);
    pm::WindowDragEvent(App().clientWindow, &move, pm::DropEventKind::Move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, mime, Qt::RightButton, Qt::NoModifier);
    pm::WindowDragEvent(App().clientWindow, &drop, pm::DropEventKind::Drop);
    delete mime;
    EXPECT_TRUE(AutomationShown().empty());
    EXPECT_EQ(testsupport::ReadFile(drives_.Host('D', "X.TXT")), "");
}

TEST_F(Record16Test, FailingDirectoryRemovalIsLoggedAsDosRmDir)
{
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "FULL/KEEP.DOC"), "x"));
    const struct {
        const char* name;
        const char* mask;
        const char* path;
        const char* line;
    } cases[] = {
        {"a directory still holding a file", "*", "D:\\FULL\\", "Error in DosRmDir(): 5 [D:\\FULL]\n"},
        {"under another mask as well", "*.TXT", "D:\\FULL\\", "Error in DosRmDir(): 5 [D:\\FULL]\n"},
        {"a directory that is not there", "*", "D:\\NONE\\", "Error in DosRmDir(): 3 [D:\\NONE]\n"},
    };
    const std::string log = drives_.Host('C', "OSTRELPM.DBG");
    for (const auto& c : cases) {
        InstallFileMask(c.mask);
        ASSERT_TRUE(testsupport::WriteFile(log, ""));
        DeleteEmptyDirectory(c.path);
        const std::string text = testsupport::ReadFile(log);
        EXPECT_NE(text.find(c.line), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(text.find("Cannot Delete"), std::string::npos) << c.name;
    }
    InstallFileMask("*");
    ChangeDirectory("D:\\");
}

}  // namespace
