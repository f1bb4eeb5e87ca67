// Drag and drop in the real main window: the DROPLIST title rule, the targets of our own
// window (drive buttons with and without remembered directories, directory and file entries,
// empty space), the Copy or Move command of a drop on them, the start of a drag ("No Objects
// to Drag", the pointer count), and the receiver of a drop list with its Drop Transfer
// dialog, its refusals and the list transfer it starts.
#include "dragdrop/drag.h"
#include "dragdrop/dropblock.h"
#include "dragdrop/droplist.h"
#include "dragdrop/dropservices.h"
#include "dragdrop/droptarget.h"
#include "dragdrop/droptransfer.h"

#include "resources/messages.h"
#include "core/pointerstate.h"
#include "items/currentdir.h"
#include "items/drives.h"
#include "items/fonts.h"
#include "items/icons.h"
#include "platform/pm/peers.h"
#include "platform/pmdlg.h"
#include "resources/dialogids.h"
#include "tests/app/mainwindow_fixture.h"

#include <chrono>
#include <cstring>
#include <future>

namespace {

using testsupport::MakeDirs;
using testsupport::WriteFile;

// One request to start a list transfer, as RecordTransfer received it. The text can contain a zero
// byte between the paths and the mask, so it must be compared as a std::string and not as a C
// string.
struct TransferCall {
    std::string text;
    HWND notifyWindow = 0;
    USHORT carriesMask = 0;
};

// The recorders are free functions with no fixture to write to, so their records are kept in
// statics. These outlive a single test, which is why SetUp has to clear them.
std::vector<TransferCall>& TransferCalls()
{
    static std::vector<TransferCall> calls;
    return calls;
}

std::vector<std::string>& Commands()
{
    static std::vector<std::string> commands;
    return commands;
}

// Takes the place of the real list transfer: the request is written down and no file is copied or
// moved.
void RecordTransfer(const std::string& text, HWND notifyWindow, USHORT carriesMask)
{
    TransferCalls().push_back({text, notifyWindow, carriesMask});
}

// Holds the entries of the latest command alone, since RecordCommand empties it before filling it
// again. SetUp therefore does not need to clear it.
std::vector<std::string>& CommandEntriesSeen()
{
    static std::vector<std::string> entries;
    return entries;
}

// Stands in for the code that would run the command on App().commandEntries, and so takes over the
// duty of disposing of that list. A null list is recorded as no entries.
void RecordCommand(const std::string& text)
{
    Commands().push_back(text);
    CommandEntriesSeen().clear();
    if (App().commandEntries != nullptr)
        for (const Item* e = App().commandEntries->first; e != nullptr; e = e->next)
            CommandEntriesSeen().emplace_back(ItemName(e));
    // Comes last because ItemName reads from the entries. Their names have been copied into
    // strings by now, so nothing recorded points into the freed list.
    ItemListFree(&App().commandEntries);
}

std::vector<std::string>& QuickDirs()
{
    static std::vector<std::string> pushed;
    return pushed;
}

void RecordQuickDir(const std::string& directory)
{
    QuickDirs().push_back(directory);
}

// Another window on the desktop: a frame with a client, placed away from the main window.
// As an instance it answers the query and keeps the bytes of the block it is handed.
struct OtherWindow {
    // A drop is aimed at a point over the client, but the target found for it is expected to name
    // this frame.
    HWND frame = 0;
    HWND client = 0;
};

// Keeps a copy of the block, because the sender's memory need not outlast the message that brought
// it.
std::string& BlockSeen()
{
    static std::string bytes;
    return bytes;
}

// The procedure the frame had before MakeOtherWindow subclassed it. There is one slot for all
// windows, which suits tests that have one such instance open at a time.
PFNWP& FrameDefault()
{
    static PFNWP previous = nullptr;
    return previous;
}

// Makes an ordinary frame behave as another running instance. A nonzero answer to
// DD_QUERY_INSTANCE identifies it, and DD_DROP_LIST then delivers the block. Other messages go on
// to the frame's previous procedure, so that it still works as a window.
MRESULT InstanceFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == DD_QUERY_INSTANCE)
        return MRESULT(1);
    if (msg == DD_DROP_LIST) {
        // The message carries a pointer and no length, so the size is asked of the memory itself.
        // The test that reads the copy counts on the exact size, 88 bytes there, and not on one
        // rounded up to whole pages.
        ULONG size = 0;
        if (DosQueryMem(PVOIDFROMMP<void>(mp1), &size, nullptr) == NO_ERROR)
            BlockSeen().assign(PVOIDFROMMP<const char>(mp1), size);
        return 0;
    }
    return FrameDefault()(hwnd, msg, mp1, mp2);
}

OtherWindow MakeOtherWindow(const std::string& title, bool instance)
{
    // A static local registers the class on the first call and skips it on later ones, as a class
    // name is registered once for the process.
    static bool registered = WinRegisterClass(App().anchorBlock, "OtherWindow", WinDefWindowProc, 0, 0) != FALSE;
    (void)registered;
    OtherWindow other;
    ULONG flags = FCF_TITLEBAR;
    other.frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "OtherWindow", title.c_str(), 0, 0, 1, &other.client);
    // The new window goes 40 units to the right of the main window's edge so that the two do not
    // overlap. With the main window at x = 100 and 600 wide, it would start at 740. Every window
    // made here gets the same place, so a test destroys one before making the next.
    SWP main;
    WinQueryWindowPos(App().frameWindow, &main);
    WinSetWindowPos(other.frame, 0, main.x + main.cx + 40, main.y, 200, 150, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    // Without this step the window leaves DD_QUERY_INSTANCE to the default handling and counts as
    // some other program's.
    if (instance)
        FrameDefault() = WinSubclassWindow(other.frame, InstanceFrameProc);
    return other;
}

// A point of the other window's client in the main client's coordinates.
POINTL PointOver(const OtherWindow& other)
{
    // The point lies well inside the client of a 200 by 150 frame. It is mapped because drop
    // points are given relative to the main window's client, even when they fall outside it.
    POINTL point{50, 50};
    WinMapWindowPoints(other.client, App().clientWindow, &point, 1);
    return point;
}

// D:\GRID\ with a directory holding a file, an empty directory and two files.
class DragDropTest : public MainWindowTest {
protected:
    // The files must exist before StartIn, which lists the directory. The recorders and the
    // clearing come after it, so that nothing logged during the start counts in a test.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(WriteFile(drives_.Host('D', "GRID/ALPHA/INSIDE.TXT"), "x"));
        ASSERT_TRUE(MakeDirs(drives_.Host('D', "GRID/EMPTY")));
        ASSERT_TRUE(WriteFile(drives_.Host('D', "GRID/A.TXT"), "a"));
        ASSERT_TRUE(WriteFile(drives_.Host('D', "GRID/B.TXT"), "b"));
        ASSERT_TRUE(MakeDirs(drives_.Host('C', "SUB")));
        ASSERT_TRUE(StartIn("D:\\GRID\\"));
        // Starts from the services in use and replaces three of them. The others, such as entryAt
        // and driveButtonAt, go on working on the real window, so the hit tests are genuine.
        DropServices services = DropServicesInUse();
        services.startListTransfer = RecordTransfer;
        services.processCommand = RecordCommand;
        services.pushQuickDir = RecordQuickDir;
        SetDropServices(services);
        TransferCalls().clear();
        Commands().clear();
        QuickDirs().clear();
        BlockSeen().clear();
        MessageLog::clear();
        // With both defaults at 0 a plain drop means Move. The tests for copying set
        // dragCopyDefault themselves.
        App().dragDropDefault = 0;
        App().dragCopyDefault = 0;
    }

    // The name must be one in the listing, and a directory is listed with its trailing backslash,
    // as in ALPHA\.
    static POINTL At(const std::string& name) { return PointOfEntry(Entry(size_t(IndexOfName(name)))); }
    static POINTL AtDrive(char letter) { return PointOfDrive(DriveListFind(App().driveList, letter)); }

    // Reads the log from its last clearing on, in order, so a test clears it just before the
    // action whose commands it wants to see.
    static std::vector<USHORT> CommandsSeen()
    {
        std::vector<USHORT> ids;
        for (const LoggedMessage& m : MessageLog::all())
            if (m.msg == WM_COMMAND)
                ids.push_back(m.command());
        return ids;
    }

    // A drop list as another instance sends it; answered by the scripted dialog.
    static MRESULT ReceiveBlock(const std::string& bytes, HWND sender)
    {
        // Allocates shared memory as a sending instance would, fills it and sends it. WinSendMsg
        // returns after the receiver has finished, including any dialog it ran, and that is why
        // the block can be freed straight afterwards.
        void* block = nullptr;
        EXPECT_EQ(DosAllocSharedMem(&block, nullptr, ULONG(bytes.size()),
                                    PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE),
                  NO_ERROR);
        std::memcpy(block, bytes.data(), bytes.size());
        const MRESULT result = WinSendMsg(App().clientWindow, DD_DROP_LIST, MPFROMP(block), MPFROMHWND(sender));
        DosFreeMem(block);
        return result;
    }

    // Uses the program's own size and fill functions, so a block meant to be good follows the
    // format the sender really writes.
    static std::string Block(const std::vector<std::string>& paths, const std::string& mask)
    {
        std::string bytes(DropBlockSize(paths, mask), '\0');
        FillDropBlock(bytes.data(), ULONG(bytes.size()), paths, mask);
        return bytes;
    }
};

constexpr HWND kOtherInstance = 0x01200007;  // the X11 window of another instance

// Needs no window, so it is a plain TEST. The program's own list is set aside and put back at the
// end, because App() is shared with the other tests.
TEST(DropWindowTitles, BeginningMatchesLetterCaseCountsEarlierWins)
{
    AppState& app = App();
    ItemList* saved = app.dropWindowList;
    app.dropWindowList = ItemListCreate();
    const char* entries[] = {"Host A~copy-a", "Host~copy-host", "Term", "xterm~cp -n / H:\\"};
    // Tags run from 100 to 103 in list order. A title that matches yields its entry's tag, and 0
    // stands for no match.
    LONG tag = 100;
    for (const char* entry : entries)
        ItemListAppend(app.dropWindowList, ItemCreate(entry, tag++));
    // "Host A - 1" begins with both "Host A" and "Host", and the earlier entry wins with 100.
    // "Host B" fits just the second and gives 101. "My Host A" contains an entry without beginning
    // with it, and "Xterm" differs in case, so both give 0.
    struct Case {
        const char* title;
        LONG expected;
    } cases[] = {
        {"Host A - 1", 100}, {"My Host A", 0}, {"host a - 1", 0}, {"Host B", 101},
        {"Terminal", 102},   {"xterm", 103},   {"Xterm", 0},      {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchDropWindowTitle(c.title), c.expected) << '"' << c.title << '"';
    // An entry is split at its first tilde, so "a~b~c" has the command "b~c". An entry with no
    // tilde serves whole as both title and command.
    EXPECT_EQ(DropEntryTitle("xterm~cp -n / H:\\"), "xterm");
    EXPECT_EQ(DropEntryCommand("xterm~cp -n / H:\\"), "cp -n / H:\\");
    EXPECT_EQ(DropEntryTitle("Term"), "Term");
    EXPECT_EQ(DropEntryCommand("Term"), "Term");
    EXPECT_EQ(DropEntryCommand("a~b~c"), "b~c");
    ItemListFree(&app.dropWindowList);
    app.dropWindowList = saved;
}

TEST_F(DragDropTest, TargetsOfTheOwnWindow)
{
    AppState& app = App();
    const HWND client = app.clientWindow;
    struct Case {
        const char* name;
        POINTL point;
        RememberedDirectories remembered;
        USHORT rememberSetting;
        ULONG code;
        std::string preset;
    };
    ChangeDirectory("C:\\SUB\\");
    ChangeDirectory("D:\\GRID\\");
    const Case cases[] = {
        {"directory entry", At("ALPHA\\"), RememberedDirectories::Use, 0, 56, "D:\\GRID\\ALPHA\\"},
        {"parent entry", At("..\\"), RememberedDirectories::Use, 0, 56, "D:\\GRID\\..\\"},
        {"file entry", At("A.TXT"), RememberedDirectories::Use, 0, 0, ""},
        {"empty area", POINTL{250, 3}, RememberedDirectories::Use, 0, 0, ""},
        {"own drive", AtDrive('D'), RememberedDirectories::Use, 1, 56, "D:\\"},
        {"other drive, not remembered", AtDrive('C'), RememberedDirectories::Use, 0, 56, "C:\\"},
        {"other drive, remembered", AtDrive('C'), RememberedDirectories::Use, 1, 56, "C:\\SUB\\"},
        {"other drive while dragging", AtDrive('C'), RememberedDirectories::Ignore, 1, 56, "C:\\"},
    };
    // Guards the "empty area" case: if the layout moved an entry or a drive button under this
    // point, that case would no longer test what it says.
    ASSERT_EQ(DropServicesInUse().entryAt(MPFROM2SHORT(250, 3)), nullptr);
    ASSERT_EQ(DropServicesInUse().driveButtonAt(MPFROM2SHORT(250, 3)), nullptr);
    for (const Case& c : cases) {
        app.rememberDirectories = c.rememberSetting;
        // A leftover value shows whether FindDropTarget writes the preset even when the point
        // takes no drop. "stale" must be gone in those cases too.
        app.presetDestination = "stale";
        const DropTarget target = FindDropTarget(client, c.point, c.remembered);
        EXPECT_EQ(target.code, c.code) << c.name;
        EXPECT_EQ(target.window, app.frameWindow) << c.name;
        EXPECT_EQ(app.presetDestination, c.preset) << c.name;
    }
    app.rememberDirectories = 0;
}

// Ctrl reverses the default, whichever it is: with 0 a plain drop gives 287 (Move) and Ctrl gives
// 288 (Copy), and with 1 the two change places.
TEST_F(DragDropTest, DropOnOwnDirectoryMovesOrCopies)
{
    AppState& app = App();
    struct Case {
        const char* name;
        USHORT copyDefault;
        bool ctrl;
        USHORT command;
    } cases[] = {
        {"move by default", 0, false, 287},
        {"Ctrl copies", 0, true, 288},
        {"copy by default", 1, false, 288},
        {"Ctrl moves", 1, true, 287},
    };
    for (const Case& c : cases) {
        Place(IndexOfName("A.TXT"), {IndexOfName("A.TXT")});
        MessageLog::clear();
        app.dragCopyDefault = c.copyDefault;
        app.ctrlDown = c.ctrl ? 1 : 0;
        const POINTL target = At("ALPHA\\");
        DropAt(app.clientWindow, MPFROM2SHORT(USHORT(target.x), USHORT(target.y)));
        // Comparing the whole vector also rules out a second command from the same drop.
        EXPECT_EQ(CommandsSeen(), std::vector<USHORT>{c.command}) << c.name;
        EXPECT_EQ(app.commandEntries, nullptr) << c.name;
    }
    app.ctrlDown = 0;
    // A file entry takes no drop.
    MessageLog::clear();
    const POINTL file = At("B.TXT");
    DropAt(app.clientWindow, MPFROM2SHORT(USHORT(file.x), USHORT(file.y)));
    EXPECT_TRUE(CommandsSeen().empty());
}

TEST_F(DragDropTest, DragStartCountsOrRefuses)
{
    AppState& app = App();
    struct Case {
        const char* name;
        std::vector<std::string> marked;
        const char* cursor;
        USHORT count;
    } cases[] = {
        {"one file", {"A.TXT"}, "A.TXT", 1},
        {"two files", {"A.TXT", "B.TXT"}, "A.TXT", 2},
        {"directory stands for its file", {"ALPHA\\"}, "ALPHA\\", 1},
        {"count stops at two", {"ALPHA\\", "A.TXT", "B.TXT"}, "A.TXT", 2},
        {"unmarked cursor alone", {"A.TXT", "B.TXT"}, "ALPHA\\", 1},
    };
    for (const Case& c : cases) {
        std::vector<int> marks;
        for (const std::string& name : c.marked)
            marks.push_back(IndexOfName(name));
        Place(IndexOfName(c.cursor), marks);
        // Clears what the previous drag left, so that the count seen below belongs to this start.
        Pointer() = PointerInput{};
        EXPECT_EQ(StartDrag(app.clientWindow), MRESULT(1)) << c.name;
        EXPECT_EQ(Pointer().dragCount, c.count) << c.name;
        // No button release follows here to end the drag, so the test gives up the mouse capture
        // itself before the next round.
        WinSetCapture(HWND_DESKTOP, 0);
    }
    // An empty directory holds nothing to drag.
    Place(IndexOfName("EMPTY\\"), {IndexOfName("EMPTY\\")});
    Pointer() = PointerInput{};
    AutomationQueueMessageBox(MBID_OK);
    // A refused drag returns 0 and leaves neither a count nor moves to skip, so later mouse moves
    // are not taken for part of a drag.
    EXPECT_EQ(StartDrag(app.clientWindow), MRESULT(0));
    EXPECT_EQ(Pointer().dragCount, 0);
    EXPECT_EQ(Pointer().skipMoves, 0);
    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, "No Objects to Drag");
    EXPECT_NE(shown.back().text.find("Select Files/Directories before Dragging"), std::string::npos);
    EXPECT_TRUE(shown.back().style & MB_SYSTEMMODAL);
}

TEST_F(DragDropTest, ReceivedDropListStartsTheTransfer)
{
    AppState& app = App();
    const std::string block = Block({"C:\\A.TXT", "C:\\SUB\\"}, "*");
    struct Case {
        const char* name;
        USHORT copyDefault;
        bool ctrl;
        // Clicked in this order. Replacing existing files and replacing older ones exclude each
        // other: choosing existing and then older ends with 0 and 1, not with both set.
        std::vector<USHORT> clicks;  // in the dialog, before OK
        USHORT copyChoice;
        USHORT replaceExisting;
        USHORT replaceOlder;
    } cases[] = {
        {"move by default", 0, false, {}, 0, 0, 0},
        {"copy with Ctrl", 0, true, {}, 1, 0, 0},
        {"copy by default", 1, false, {}, 1, 0, 0},
        {"move chosen", 1, false, {ID_DROP_MOVE}, 0, 0, 0},
        {"replace older clears existing", 0, false, {ID_DROP_REPLACE_EXISTING, ID_DROP_REPLACE_OLDER}, 0, 0, 1},
        {"replace existing", 0, false, {ID_DROP_REPLACE_EXISTING}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        TransferCalls().clear();
        app.dragCopyDefault = c.copyDefault;
        if (c.ctrl)
            Hold(Qt::Key_Control);
        // The script is complete and queued before the block is sent, because the dialog runs
        // inside that send and nothing here could answer it later.
        DialogScript script(DLG_DROP_TRANSFER);
        for (USHORT id : c.clicks)
            script.click(id);
        script.click(ID_DROP_OK);
        AutomationQueueDialog(script);
        EXPECT_EQ(ReceiveBlock(block, kOtherInstance), 0u) << c.name;
        // Lets go of Ctrl before the next round, which would otherwise copy where a move is
        // expected.
        ReleaseAll();
        ASSERT_EQ(TransferCalls().size(), 1u) << c.name;
        // The paths arrive joined by a line feed, then a zero byte and the mask. The zero is added
        // as a character because a string literal would end there, and carriesMask is 1 to match.
        EXPECT_EQ(TransferCalls()[0].text, std::string("C:\\A.TXT\nC:\\SUB\\") + '\0' + "*") << c.name;
        EXPECT_EQ(TransferCalls()[0].notifyWindow, kOtherInstance) << c.name;
        EXPECT_EQ(TransferCalls()[0].carriesMask, 1) << c.name;
        EXPECT_EQ(app.copyChoice, c.copyChoice) << c.name;
        EXPECT_EQ(app.replaceExistingChoice, c.replaceExisting) << c.name;
        EXPECT_EQ(app.replaceOlderChoice, c.replaceOlder) << c.name;
    }
    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().id, DLG_DROP_TRANSFER);
    EXPECT_EQ(shown.back().title, "Drop Transfer");
}

TEST_F(DragDropTest, ReceivedDropListRefusals)
{
    AppState& app = App();
    const std::string good = Block({"C:\\A.TXT"}, "*");
    // Cancel: no transfer, no replace choice.
    AutomationQueueDialog(DialogScript(DLG_DROP_TRANSFER).check(ID_DROP_REPLACE_OLDER).click(ID_DROP_CANCEL));
    // The older-files box was ticked before Cancel, so finding the choice still 0 shows that the
    // dialog's settings are not taken over when it is cancelled.
    ReceiveBlock(good, kOtherInstance);
    EXPECT_TRUE(TransferCalls().empty());
    EXPECT_EQ(app.replaceOlderChoice, 0);
    // From this window itself: nothing at all.
    const size_t shownBefore = AutomationShown().size();
    // The main window's own client is named as the sender, which makes this a drop list sent to
    // oneself. The window count was taken after the cancelled dialog, so even one new box would
    // show.
    ReceiveBlock(good, app.clientWindow);
    EXPECT_EQ(AutomationShown().size(), shownBefore);
    // A malformed block: no dialog, no transfer.
    ReceiveBlock(Block({"Q:\\OUTSIDE"}, "*"), kOtherInstance);
    // Tag and path are there, but no zero byte ends the path and no mask follows.
    ReceiveBlock(std::string("OSTRELPMC:\\A.TXT"), kOtherInstance);
    EXPECT_EQ(AutomationShown().size(), shownBefore);
    EXPECT_TRUE(TransferCalls().empty());
    // A transfer of our own runs: the box, and no dialog.
    app.transferActive = 1;
    AutomationQueueMessageBox(MBID_OK);
    ReceiveBlock(good, kOtherInstance);
    // Reset before the assertions, since a failing ASSERT leaves the test at once and would
    // otherwise leave a transfer marked as running.
    app.transferActive = 0;
    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_EQ(shown.size(), shownBefore + 1);
    EXPECT_EQ(shown.back().title, "File Transfer In Progress");
    EXPECT_EQ(shown.back().text, "Cannot copy/move more files until current operation is completed");
    EXPECT_TRUE(TransferCalls().empty());
}

TEST_F(DragDropTest, DropOnWindowsOfOtherPrograms)
{
    AppState& app = App();
    ItemListFree(&app.dropWindowList);
    app.dropWindowList = ItemListCreate();
    ItemListAppend(app.dropWindowList, ItemCreate("xterm~cp -n / H:\\", 100));
    Place(IndexOfName("A.TXT"), {IndexOfName("A.TXT"), IndexOfName("ALPHA\\")});
    const auto dropAt = [](POINTL point) {
        DropAt(App().clientWindow, MPFROM2SHORT(USHORT(point.x), USHORT(point.y)));
    };

    // A window titled like a DROPLIST entry, dropped on through its client: the entry's command
    // runs on the full paths, directories as they are.
    OtherWindow terminal = MakeOtherWindow("xterm - build", false);
    const POINTL overTerminal = PointOver(terminal);
    // The target is looked up by itself before the drop, so a failure tells whether the lookup or
    // the action went wrong. The code is the tag of the matching entry, 100.
    DropTarget target = FindDropTarget(app.clientWindow, overTerminal, RememberedDirectories::Use);
    EXPECT_EQ(target.window, terminal.frame);
    EXPECT_EQ(target.code, 100u);
    dropAt(overTerminal);
    EXPECT_EQ(Commands(), std::vector<std::string>{"cp -n / H:\\"});
    EXPECT_EQ(CommandEntriesSeen(), (std::vector<std::string>{"D:\\GRID\\ALPHA\\", "D:\\GRID\\A.TXT"}));
    EXPECT_EQ(QuickDirs(), std::vector<std::string>{"D:\\GRID\\"});
    // The next window is placed at the same spot, so this one has to go first or it could be the
    // one found there.
    WinDestroyWindow(terminal.frame);

    // A window titled otherwise takes nothing.
    OtherWindow editor = MakeOtherWindow("My xterm", false);
    // The title contains "xterm" but does not begin with it, so no entry matches.
    EXPECT_EQ(FindDropTarget(app.clientWindow, PointOver(editor), RememberedDirectories::Use).code, 0u);
    WinDestroyWindow(editor.frame);

    // Another instance gets the block: tag, paths joined by line feeds, the mask.
    OtherWindow instance = MakeOtherWindow("Ostrel/PM - C:\\", true);
    QuickDirs().clear();
    dropAt(PointOver(instance));
    // These texts take 39 bytes: the 8 of the tag, 14 and 13 for the two paths with one byte after
    // each, and the mask with its closing zero. The block is 88 bytes long, so the comparison is
    // limited to this first part.
    const std::string texts = std::string("OSTRELPM") + "D:\\GRID\\ALPHA\\\nD:\\GRID\\A.TXT" + '\0' + "*" + '\0';
    // The size: each path and its separator or terminator, the mask, and 58 bytes more.
    ASSERT_EQ(BlockSeen().size(), (15u + 14u) + 1u + 58u);
    EXPECT_EQ(BlockSeen().substr(0, texts.size()), texts);
    // The paths went out in the block, so no entry list may be left waiting for a command.
    EXPECT_EQ(app.commandEntries, nullptr);
    EXPECT_EQ(QuickDirs(), std::vector<std::string>{"D:\\GRID\\"});
    WinDestroyWindow(instance.frame);
}

TEST_F(DragDropTest, PointerShowsWhetherThePointTakesTheDrop)
{
    App().dragDropDefault = 0;
    Place(IndexOfName("A.TXT"), {IndexOfName("A.TXT")});
    const POINTL start = At("A.TXT");
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, start);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, start);  // the skipped move of the press
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, start);  // starts the drag
    EXPECT_EQ(Pointer().dragCount, 1);
    // The moves check the pointer in both states within one drag: first over a directory, which
    // takes the drop, then over a file, which does not.
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, At("ALPHA\\"));
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), filePointer);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, At("B.TXT"));
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), illegalPointer);
    // Released where no drop is taken, the drag must still end and bring the count back to 0.
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, At("B.TXT"));
    EXPECT_EQ(Pointer().dragCount, 0);
    Settle();

    // Two entries: the multiple-files pointer.
    Place(IndexOfName("A.TXT"), {IndexOfName("A.TXT"), IndexOfName("B.TXT")});
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, start);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, start);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, start);
    EXPECT_EQ(Pointer().dragCount, 2);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, AtDrive('C'));
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), multiFilePointer);
    // Cleared right before the release, so that the command found below is the one the drop itself
    // caused.
    MessageLog::clear();
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, AtDrive('C'));
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrowPointer);
    EXPECT_EQ(Pointer().dragCount, 0);
    // 287 is Move, since neither Ctrl nor the copy default is in force.
    EXPECT_EQ(CommandsSeen(), std::vector<USHORT>{287});
    // The Move command opened the destination chooser, which starts at the drop's directory
    // and takes it.
    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().id, DLG_DESTINATION);
    // The chooser has used the preset up; left in place, it would steer a later choice of
    // destination.
    EXPECT_TRUE(App().presetDestination.empty());
    // The chooser's way back to the current directory rescans it.
    WaitForScan();
}

TEST_F(DragDropTest, DropListWaitsWhileTheListIsRebuilt)
{
    AppState& app = App();
    // The mutex is free again before the block is sent, so it is the busy flag that turns the list
    // away and not a lock still held.
    DosRequestMutexSem(app.scanMutex, 1000);
    app.scanBusy = 1;
    DosReleaseMutexSem(app.scanMutex);
    const size_t shown = AutomationShown().size();
    EXPECT_EQ(ReceiveBlock(Block({"C:\\A.TXT"}, "*"), kOtherInstance), 0u);
    DosRequestMutexSem(app.scanMutex, 1000);
    app.scanBusy = 0;
    DosReleaseMutexSem(app.scanMutex);
    // The list is dropped and not kept for later: the sender gets the same 0 as for an accepted
    // one, with no dialog and no transfer.
    EXPECT_EQ(AutomationShown().size(), shown);
    EXPECT_TRUE(TransferCalls().empty());
}

// Blocks as another process hands them over the main window's socket: a malformed one is
// refused before any dialog, a good one reaches the Drop Transfer dialog, and the sender's
// window arrives as the window to notify.
TEST_F(DragDropTest, FuzzedBlocksThroughTheSocket)
{
    AppState& app = App();
    // The id by which other processes address the frame. Zero would mean there is nothing to send
    // to, so the test stops there.
    const std::uint32_t target = pm::PeerWindowId(app.frameWindow);
    ASSERT_NE(target, 0u);
    // Sends a block as a peer would and waits for the answer. PeerMessage waits for the window to
    // reply while the window runs on this thread, so the call is made on another one and this one
    // keeps processing events. Waiting without doing so would leave both sides stuck.
    const auto send = [target](const std::string& bytes) {
        void* block = nullptr;
        EXPECT_EQ(DosAllocSharedMem(&block, nullptr, ULONG(bytes.size()),
                                    PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE),
                  NO_ERROR);
        std::memcpy(block, bytes.data(), bytes.size());
        // The lambda refers to block, a local variable. That holds because get() below waits for
        // the thread to finish before the block is freed and the function returns.
        auto future = std::async(std::launch::async, [&] {
            return pm::PeerMessage(PID(getpid()), target, DD_DROP_LIST, MPFROMP(block), 0, pm::PeerDelivery::Send);
        });
        while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        const MRESULT result = future.get();
        DosFreeMem(block);
        return result;
    };
    // A string of one zero byte, because a zero written inside a literal would cut the text short
    // when it is turned into a std::string.
    const std::string z(1, '\0');
    // The blocks fail in different ways: a tag with nothing after it, a path or mask without its
    // closing zero, a wrong tag, a path with no drive letter, a drive that does not exist here,
    // more text after the mask, a path climbing above the root, and bytes with no tag at all. The
    // third differs from a good block just by its last zero.
    const std::string bad[] = {
        "OSTRELPM",
        "OSTRELPMC:\\A.TXT",
        "OSTRELPMC:\\A.TXT" + z + "*",
        "XXXXXXXXC:\\A.TXT" + z + "*" + z,
        "OSTRELPM/etc/passwd" + z + "*" + z,
        "OSTRELPMQ:\\OUTSIDE" + z + "*" + z,
        "OSTRELPMC:\\A" + z + "*" + z + "C:\\B" + z,
        "OSTRELPMC:\\..\\..\\X" + z + "*" + z,
        std::string(4096, '\xff'),
    };
    const size_t shown = AutomationShown().size();
    for (const std::string& bytes : bad)
        EXPECT_EQ(send(bytes), 0u);
    // Checked after all the bad blocks together: not one of them may have opened a window.
    EXPECT_EQ(AutomationShown().size(), shown);
    EXPECT_TRUE(TransferCalls().empty());

    AutomationQueueDialog(DialogScript(DLG_DROP_TRANSFER).click(ID_DROP_OK));
    // The good block takes the same route as the bad ones, which shows that they were refused for
    // their content and not because the socket delivers nothing.
    send(Block({"C:\\A.TXT", "C:\\SUB\\"}, "*"));
    ASSERT_EQ(AutomationShown().size(), shown + 1);
    EXPECT_EQ(AutomationShown().back().id, DLG_DROP_TRANSFER);
    ASSERT_EQ(TransferCalls().size(), 1u);
    EXPECT_EQ(TransferCalls()[0].text, std::string("C:\\A.TXT\nC:\\SUB\\") + z + "*");
}

}  // namespace
