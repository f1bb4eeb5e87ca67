// The help manager seen from the program: an instance for a missing library reports HM_ERROR
// to the client of the associated frame; a loaded library shows panels by id, by name, for
// help on help, for the keys and for extended help; F1 on an item goes through the help
// tables, and an item they do not know is offered to the application first.
#include "platform/pm/helpmgr.h"
#include "platform/pm/helpwindow.h"

#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "tests/support/tempdrives.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QLabel>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kClientClass[] = "HelpTestClient";
// The frame's id is its key in the help table; panel 280 in the library happens to share the
// number, but the link between them is the table entry made in SetUp.
constexpr USHORT kFrameId = 280;
constexpr USHORT kTable = 998;
constexpr USHORT kSubTable = 999;

// Four panels, deliberately not in title order, so the index test can tell sorting from file
// order. Panel 1005 has both an id and a name and so can be reached either way; `usinghelp` marks
// the panel shown when help is asked for with no panel given.
const char kLibrary[] = ":panel id=280 title=\"Main Window\"\nThe main window.\n"
                        ":panel id=256 title=\"File Menu\"\nCopy, move, delete.\n"
                        ":panel id=1004 title=\"Help for Help\" usinghelp\nPress F1.\n"
                        ":panel id=1005 name=keys title=\"Keys\"\nF3 exits.\n";

// The defaulted comparison lets a test compare whole vectors, so a missing, extra or reordered
// message fails as well as a wrong parameter.
struct Received {
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    bool operator==(const Received&) const = default;
};

// ClientProc is a plain function without access to the fixture, so it shares its state with the
// tests through these globals; SetUp resets both.
std::vector<Received> received;  // the HM_* messages the client got
MRESULT subItemAnswer = FALSE;   // the client's answer to HM_HELPSUBITEM_NOT_FOUND

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Both ends of the range are included. A message is recorded before it is answered, so
    // questions to the client show up in the tests as well as error reports.
    if (msg >= HM_MSG_BASE && msg <= HM_MSG_BASE + 0x20) {
        received.push_back({msg, mp1, mp2});
        // The answer is a panel id: 1005 is the "Keys" panel of kLibrary.
        if (msg == HM_QUERY_KEYS_HELP)
            return 1005;
        if (msg == HM_HELPSUBITEM_NOT_FOUND)
            return subItemAnswer;
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// What the help window shows; visible false when there is none on the screen.
struct Shown {
    bool visible = false;
    std::string windowTitle;
    std::string heading;
    std::string text;
};

// Finds the window by its object name among Qt's top-level widgets, so the tests need no handle to
// it. A hidden window counts as none, and a missing label or text gives an empty string, which
// then fails the caller's comparison instead of crashing.
Shown HelpWindowContents()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QLatin1String("helpWindow") || !widget->isVisible())
            continue;
        auto* heading = widget->findChild<QLabel*>(QStringLiteral("helpPanelTitle"));
        auto* text = widget->findChild<QTextBrowser*>(QStringLiteral("helpPanelText"));
        return Shown{true, widget->windowTitle().toStdString(), heading ? heading->text().toStdString() : "",
                     text ? text->toPlainText().toStdString() : ""};
    }
    return {};
}

// Sets up a frame with its client, the help tables and an empty help directory, but neither
// library nor instance. A test calls WriteLibrary first if it wants one, then Create, because the
// library is opened while the instance is created.
class HelpManager : public testsupport::TempDrivesTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(drives.Ok());
        received.clear();
        subItemAnswer = FALSE;
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, kClientClass, ClientProc, 0, 0);
        ULONG flags = FCF_TITLEBAR;
        frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, "", 0, 0, kFrameId, &client_);
        ASSERT_NE(frame_, 0u);
        ASSERT_NE(client_, 0u);
        // Frame 280 leads to sub-table 999 and has panel 280 as its extended help. The sub-table
        // maps item 256 to panel 256 and item 1004 to panel 1004; item 4242, used below, is in
        // neither.
        RegisterHelpTable(kTable, {{kFrameId, kSubTable, 280}});
        RegisterHelpSubTable(kSubTable, {{256, 256}, {1004, 1004}});
        // The library is named without a directory, so this variable is what leads to the
        // temporary drive. The last argument replaces a value inherited from the environment.
        setenv("HELP", drives.Host('D', "HELP").c_str(), 1);
        ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "HELP")));
    }
    void TearDown() override
    {
        // Tests that never call Create leave the handle 0. The instance goes before the frame it
        // is associated with.
        if (help_ != 0)
            WinDestroyHelpInstance(help_);
        WinDestroyWindow(frame_);
        WinDestroyMsgQueue(hmq_);
        unsetenv("HELP");
    }

    // The instance the program creates for its main window, associated with the frame.
    HWND Create(ULONG showPanelId = CMIC_HIDE_PANEL_ID)
    {
        // The macro passes the table by resource id; NoInstanceNoHelp checks that an address in
        // this field is refused.
        init_.phtHelpTable = HELPTABLE_RESOURCE(kTable);
        init_.pszHelpWindowTitle = "Help for Ostrel/PM";
        init_.fShowPanelId = showPanelId;
        init_.pszHelpLibraryName = "OSTREL32.HLP";
        // The call writes its result into init_.ulReturnCode, and a nonzero handle does not mean
        // the library was opened: tests that care check both.
        help_ = WinCreateHelpInstance(hab_, &init_);
        if (help_ != 0)
            WinAssociateHelpInstance(help_, frame_);
        return help_;
    }
    // A failed ASSERT here returns from this helper only; the calling test is marked failed but
    // goes on.
    void WriteLibrary() { ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "HELP/OSTREL32.HLP"), kLibrary)); }

    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND frame_ = 0;
    HWND client_ = 0;
    HWND help_ = 0;
    // Kept as a member so that tests can read ulReturnCode after Create. Create does not set `cb`,
    // so the record has to come with its proper size already in it.
    HELPINIT init_;
};

TEST_F(HelpManager, AMissingLibraryReportsHmErrorToTheClient)
{
    ASSERT_NE(Create(), 0u) << "the instance exists, in error";
    EXPECT_EQ(init_.ulReturnCode, HMERR_OPEN_LIB_FILE);
    // Only the frame was associated, yet the query is made with the client.
    EXPECT_EQ(WinQueryHelpInstance(client_), help_) << "found from the client through its frame";
    struct Case {
        const char* name;
        ULONG msg;
        MPARAM mp1;
    };
    const Case cases[] = {
        {"display a panel", HM_DISPLAY_HELP, MPFROMSHORT(280)},
        {"help for help", HM_DISPLAY_HELP, 0},
        {"extended help", HM_EXT_HELP, 0},
        {"keys help", HM_KEYS_HELP, 0},
        {"index", HM_HELP_INDEX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each request must bring exactly one HM_ERROR, so the record starts empty for each case.
        received.clear();
        // The error reaches both sides: the sender as the return value and the client as HM_ERROR
        // with the same code in mp1.
        EXPECT_EQ(WinSendMsg(help_, c.msg, c.mp1, HM_RESOURCEID), HMERR_OPEN_LIB_FILE);
        EXPECT_EQ(received, (std::vector<Received>{{HM_ERROR, HMERR_OPEN_LIB_FILE, 0}}));
        EXPECT_FALSE(HelpWindowContents().visible);
    }
}

TEST_F(HelpManager, PanelsAreShownInTheHelpWindow)
{
    WriteLibrary();
    ASSERT_NE(Create(), 0u);
    ASSERT_EQ(init_.ulReturnCode, 0u);
    struct Case {
        const char* name;
        ULONG msg;
        MPARAM mp1;
        MPARAM mp2;
        std::string heading;
        std::string text;
        std::vector<Received> asked;  // what the client was asked on the way
    };
    // Only keys help needs the client: it is sent HM_QUERY_KEYS_HELP, answers 1005, and that panel
    // is shown. Extended help needs no question, since the table already gives panel 280 for frame
    // 280.
    const std::vector<Case> cases = {
        {"by id", HM_DISPLAY_HELP, MPFROMSHORT(256), HM_RESOURCEID, "File Menu", "Copy, move, delete.", {}},
        {"by name", HM_DISPLAY_HELP, MPFROMP("keys"), HM_PANELNAME, "Keys", "F3 exits.", {}},
        {"help for help is the usinghelp panel", HM_DISPLAY_HELP, 0, 0, "Help for Help", "Press F1.", {}},
        {"keys help asks the client for its panel",
         HM_KEYS_HELP,
         0,
         0,
         "Keys",
         "F3 exits.",
         {{HM_QUERY_KEYS_HELP, 0, 0}}},
        {"extended help of the frame from the help table", HM_EXT_HELP, 0, 0, "Main Window", "The main window.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        EXPECT_EQ(WinSendMsg(help_, c.msg, c.mp1, c.mp2), 0u);
        // The window stays open from one case to the next, so from the second case on this checks
        // that the new panel replaces the previous one.
        Shown shown = HelpWindowContents();
        EXPECT_TRUE(shown.visible);
        EXPECT_EQ(shown.windowTitle, "Help for Ostrel/PM");
        EXPECT_EQ(shown.heading, c.heading);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(received, c.asked);
    }
    WinSendMsg(help_, HM_DISMISS_WINDOW, 0, 0);
    EXPECT_FALSE(HelpWindowContents().visible);
}

TEST_F(HelpManager, AnUnknownPanelIsAnError)
{
    WriteLibrary();
    ASSERT_NE(Create(), 0u);
    EXPECT_EQ(WinSendMsg(help_, HM_DISPLAY_HELP, MPFROMSHORT(4242), HM_RESOURCEID), HMERR_PANEL_NOT_FOUND);
    EXPECT_EQ(WinSendMsg(help_, HM_DISPLAY_HELP, MPFROMP("nothing"), HM_PANELNAME), HMERR_PANEL_NOT_FOUND);
    // Nothing was cleared since SetUp, so this also shows that creating the instance with a good
    // library sends the client no HM_* message.
    EXPECT_EQ(received,
              (std::vector<Received>{{HM_ERROR, HMERR_PANEL_NOT_FOUND, 0}, {HM_ERROR, HMERR_PANEL_NOT_FOUND, 0}}));
    EXPECT_FALSE(HelpWindowContents().visible);
}

TEST_F(HelpManager, TheHeadingCarriesThePanelIdWhenAsked)
{
    WriteLibrary();
    ASSERT_NE(Create(CMIC_SHOW_PANEL_ID), 0u);
    WinSendMsg(help_, HM_DISPLAY_HELP, MPFROMSHORT(280), HM_RESOURCEID);
    // Create's default, CMIC_HIDE_PANEL_ID, gives the bare title that the other tests expect.
    EXPECT_EQ(HelpWindowContents().heading, "280 - Main Window");
}

TEST_F(HelpManager, F1GoesThroughTheHelpTables)
{
    WriteLibrary();
    ASSERT_NE(Create(), 0u);
    struct Case {
        const char* name;
        USHORT item;
        MRESULT clientAnswer;  // to HM_HELPSUBITEM_NOT_FOUND
        bool shown;
        std::string heading;
        std::vector<Received> asked;
    };
    // Item 256 is in the sub-table, so the client is not asked. For 4242 it gets the frame id and
    // the item packed in mp2: FALSE leads on to the frame's extended help, panel 280, while TRUE
    // ends the request with no panel shown.
    const std::vector<Case> cases = {
        {"a menu item of the sub-table", 256, FALSE, true, "File Menu", {}},
        {"an unknown item falls back to extended help",
         4242,
         FALSE,
         true,
         "Main Window",
         {{HM_HELPSUBITEM_NOT_FOUND, HLPM_MENU, MPFROM2SHORT(kFrameId, 4242)}}},
        {"the client may take an unknown item itself",
         4242,
         TRUE,
         false,
         "",
         {{HM_HELPSUBITEM_NOT_FOUND, HLPM_MENU, MPFROM2SHORT(kFrameId, 4242)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the panel left by the second case would still be visible in the third,
        // which expects none. The record is cleared afterwards, so that it holds only what the
        // request itself sends.
        WinSendMsg(help_, HM_DISMISS_WINDOW, 0, 0);
        received.clear();
        subItemAnswer = c.clientAnswer;
        // True even when the client takes the item itself: the result says the request was dealt
        // with, not that a panel appeared.
        EXPECT_TRUE(pm::HelpRequested(frame_, MPFROMSHORT(c.item), MPFROMSHORT(CMDSRC_MENU)));
        Shown shown = HelpWindowContents();
        EXPECT_EQ(shown.visible, c.shown);
        EXPECT_EQ(shown.heading, c.heading);
        EXPECT_EQ(received, c.asked);
    }
}

TEST_F(HelpManager, HelpMenuSystemCommandsReachTheInstance)
{
    WriteLibrary();
    ASSERT_NE(Create(), 0u);
    // As the Help menu sends them: system commands to the frame.
    WinSendMsg(frame_, WM_SYSCOMMAND, MPFROMSHORT(SC_HELPEXTENDED), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_EQ(HelpWindowContents().heading, "Main Window");
    WinSendMsg(frame_, WM_SYSCOMMAND, MPFROMSHORT(SC_HELPINDEX), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    Shown index = HelpWindowContents();
    EXPECT_EQ(index.heading, "Help Index");
    // Sorted by title, whereas the library begins with Main Window.
    EXPECT_EQ(index.text, "File Menu\nHelp for Help\nKeys\nMain Window");
    EXPECT_FALSE(pm::HelpSystemCommand(frame_, SC_CLOSE)) << "not a help command";
}

// The help window behaves like one: Esc closes it, the index's titles and "<title> panel" in
// a text are links that show their panels.
TEST_F(HelpManager, EscClosesTheWindowAndLinksShowTheirPanels)
{
    // The line break falls between the title and the word "panel", so the cross-reference has to
    // be recognised across lines.
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "HELP/OSTREL32.HLP"),
                                       std::string(kLibrary) +
                                           ":panel id=300 title=\"Overview\"\n"
                                           "Marked entries are copied (see the File Menu\npanel).\n"));
    ASSERT_NE(Create(), 0u);
    WinSendMsg(help_, HM_HELP_INDEX, 0, 0);
    QWidget* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("helpWindow"))
            window = widget;
    ASSERT_NE(window, nullptr);
    // This pointer is used for the later panels too, so the window must keep the same text widget
    // when it changes panels.
    auto* text = window->findChild<QTextBrowser*>(QStringLiteral("helpPanelText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toHtml().contains(QStringLiteral("href=\"panel:256\""))) << "the index links File Menu";
    // Emitting the signal stands in for a mouse click and needs no screen position of the link.
    emit text->anchorClicked(QUrl(QStringLiteral("panel:256")));
    EXPECT_EQ(HelpWindowContents().heading, "File Menu");

    WinSendMsg(help_, HM_DISPLAY_HELP, MPFROMSHORT(300), HM_RESOURCEID);
    EXPECT_EQ(HelpWindowContents().text, "Marked entries are copied (see the File Menu panel).")
        << "the lines of a paragraph flow together";
    EXPECT_TRUE(text->toHtml().contains(QStringLiteral("href=\"panel:256\""))) << "the cross-reference is a link";

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the text browser, not the window, so it must close the window from there.
    // sendEvent delivers before it returns, which lets the event live on the stack.
    QCoreApplication::sendEvent(text, &escape);
    EXPECT_FALSE(HelpWindowContents().visible) << "Esc in the text closes the window";
}

// Panel text laid out: paragraphs flow, list items flow under their dash, columns keep their
// alignment in a fixed-pitch font, a title alone on a line links.
TEST(HelpPanelHtml, ParagraphsListsColumnsAndLinks)
{
    const pm::HelpLinks links = {{"Keys", 1005}};
    QTextDocument document;
    // Three layouts in one text: the list item loses its indent and takes in its continuation
    // line, while the column lines keep their leading and inner spaces. The `<it>` has to be
    // escaped to survive as text.
    document.setHtml(pm::HelpPanelHtml("One line\nflows on.\n\n  - an item\n    goes on\n"
                                       "  Home, End      first, last entry\n  Enter          open <it>\nKeys",
                                       links));
    EXPECT_EQ(
        document.toPlainText().toStdString(),
        "One line flows on.\n- an item goes on\n  Home, End      first, last entry\n  Enter          open <it>\nKeys");
    // Plain text cannot show the font or the whitespace handling, so these are checked in the
    // markup.
    const QString html = pm::HelpPanelHtml("  Home, End      first, last entry", links);
    EXPECT_TRUE(html.contains(QStringLiteral("monospace"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("white-space:pre"))) << html.toStdString();
    EXPECT_TRUE(pm::HelpPanelHtml("Keys", links).contains(QStringLiteral("href=\"panel:1005\"")));
    EXPECT_FALSE(pm::HelpPanelHtml("a <b>tag</b>", links).contains(QStringLiteral("<b>")));
}

TEST_F(HelpManager, NoInstanceNoHelp)
{
    EXPECT_EQ(WinQueryHelpInstance(client_), 0u);
    // Item 256 is in the registered sub-table, but the tables alone do not help without an
    // instance.
    EXPECT_FALSE(pm::HelpRequested(frame_, MPFROMSHORT(256), MPFROMSHORT(CMDSRC_MENU)));
    HELPINIT bad;
    bad.cb = 12;
    EXPECT_EQ(WinCreateHelpInstance(hab_, &bad), 0u) << "a record of another size";
    HELPINIT pointer;
    // The record's own address serves as an example of a pointer where a resource id is expected.
    pointer.phtHelpTable = reinterpret_cast<std::uintptr_t>(&pointer);
    EXPECT_EQ(WinCreateHelpInstance(hab_, &pointer), 0u) << "a help table in memory";
    EXPECT_EQ(WinCreateHelpInstance(hab_, nullptr), 0u);
}

}  // namespace

namespace {

// A panel of preformatted lines wider than the window's first size (the keys table) opens
// wide enough to show every line whole: nothing is cut on the right.
TEST(HelpWindowTest, APreformattedTableIsShownWhole)
{
    const std::string line = "  Esc    command         Ins new directory      Ctrl+Ins copy to clipboard  F1 help";
    pm::HelpWindow window;
    window.ShowPanel("Keys", 1, "Keys", "The keys:\n\n" + line + "\n" + line + "\n", false);
    // Lets pending layout and resize events run before the scroll bar is read.
    QCoreApplication::processEvents();
    auto* text = window.findChild<QTextBrowser*>(QStringLiteral("helpPanelText"));
    ASSERT_NE(text, nullptr);
    // A maximum of 0 means there is nothing to scroll to sideways, so the longest line fits the
    // visible width.
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0) << "a line runs past the right edge";
    window.hide();
}

}  // namespace
