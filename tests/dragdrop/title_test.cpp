// The window title in both views, its fitting into the switch-list entry, the entry kept in
// step with the title, and the count of the program's instances in the switch list.
#include "dragdrop/title.h"

#include "core/state.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One row of the table: the four arguments of WindowTitleText and the exact string they must give.
struct TitleCase {
    const char* name;
    const char* directory;
    const char* mask;
    TitleView view;
    const char* expected;
};

TEST(WindowTitleText, BothViews)
{
    const TitleCase cases[] = {
        {"Ostrel/PM", "C:\\OS2\\", "*", TitleView::Directory, "Ostrel/PM - C:\\OS2\\*"},
        {"Ostrel/PM", "C:\\OS2\\", "*", TitleView::Tree, "Ostrel/PM - Tree Under:  C:\\OS2\\  (*)"},
        {"Ostrel/PM", "D:\\", "*.C;*.H", TitleView::Directory, "Ostrel/PM - D:\\*.C;*.H"},
        {"Ostrel/PM", "D:\\", "*.C;*.H", TitleView::Tree, "Ostrel/PM - Tree Under:  D:\\  (*.C;*.H)"},
        {"Ostrel/PM", "D:\\SRC\\", "", TitleView::Directory, "Ostrel/PM - D:\\SRC\\"},
    };
    for (const TitleCase& c : cases)
        EXPECT_EQ(WindowTitleText(c.name, c.directory, c.mask, c.view), c.expected)
            << c.directory << " " << c.mask << (c.view == TitleView::Tree ? " tree" : " directory");
}

TEST(SwitchEntryTitle, ShortTitleStaysWhole)
{
    const std::string title = "Ostrel/PM - C:\\OS2\\*";
    EXPECT_EQ(SwitchEntryTitle(title), title);
    // "Ostrel/PM - " is 12 bytes, so 51 more make exactly 63, the longest title that must come
    // back unchanged.
    const std::string exact = "Ostrel/PM - " + std::string(63 - 12, 'A');
    EXPECT_EQ(SwitchEntryTitle(exact), exact);
}

TEST(SwitchEntryTitle, LongTitleKeepsProgramNameAndPathEnd)
{
    // 15 bytes up to the drive's backslash, 80 of filler and a 19-byte end make 114, well over the
    // limit of 63, so the middle has to go.
    const std::string title = "Ostrel/PM - H:\\" + std::string(80, 'X') + "\\Projects\\Current\\*";
    const std::string fitted = SwitchEntryTitle(title);
    EXPECT_LE(fitted.size(), 63u);
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(fitted.rfind("Ostrel/PM - ...", 0), 0u) << fitted;
    EXPECT_EQ(fitted.substr(fitted.size() - 19), "\\Projects\\Current\\*") << fitted;
}

TEST(SwitchEntryTitle, CutNeverSplitsACharacter)
{
    // "é" is two bytes; whatever the cut, the fitted title starts no character in its middle.
    for (std::size_t pad = 0; pad < 3; ++pad) {
        // The padding puts the first two-byte character at offset 15, 16 or 17, so both even and
        // odd starts are tried.
        std::string title = "Ostrel/PM - H:\\" + std::string(pad, 'a');
        for (int i = 0; i < 40; ++i)
            title += "\xC3\xA9";
        const std::string fitted = SwitchEntryTitle(title);
        EXPECT_LE(fitted.size(), 63u);
        const std::size_t tail = std::string("Ostrel/PM - ...").size();
        // An assertion that stops the test, because the next check indexes the byte just after the
        // dots.
        ASSERT_GT(fitted.size(), tail);
        // UTF-8 continuation bytes have the top bits 10. A kept 0xC3 masks to 0xC0 and passes; a
        // stray 0xA9 masks to 0x80 and fails.
        EXPECT_NE(static_cast<unsigned char>(fitted[tail]) & 0xC0, 0x80) << "pad " << pad;
    }
}

// Frames and the switch-list registry of a private runtime directory.
class TitleWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into this buffer, so it must be a modifiable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/ostrel-title-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime_ = pattern;
        // Set before the first window call, so that the registry is looked up in the new
        // directory.
        setenv("OSTREL_RUNTIME_DIR", runtime_.c_str(), 1);
        AppState& app = App();
        app.anchorBlock = WinInitialize(0);
        // The queue stays in the application state from test to test, so it is created only when
        // there is none.
        if (app.messageQueue == 0)
            app.messageQueue = WinCreateMsgQueue(app.anchorBlock, 0);
        // FCF_TASKLIST is not requested; the entry under test is to come from SetWindowTitle.
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
        frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "", 0, 0, 0, nullptr);
        ASSERT_NE(frame_, 0u);
        // Cleared so that the first SetWindowTitle of each test adds an entry instead of changing
        // one left from before.
        switchHandle = 0;
    }
    void TearDown() override
    {
        // The entries go first, while the frame and the runtime directory still exist.
        if (switchHandle != 0)
            WinRemoveSwitchEntry(switchHandle);
        switchHandle = 0;
        for (HSWITCH added : added_)
            WinRemoveSwitchEntry(added);
        WinDestroyWindow(frame_);
        std::system(("rm -rf '" + runtime_ + "'").c_str());
    }
    // Adds an entry that stands for another instance and keeps its handle for TearDown. A failed
    // assertion here leaves only this helper, not the calling test.
    void AddEntry(const std::string& title)
    {
        SWCNTRL entry;
        title.copy(entry.szSwtitle, sizeof entry.szSwtitle - 1);
        HSWITCH handle = WinAddSwitchEntry(&entry);
        ASSERT_NE(handle, 0u) << title;
        added_.push_back(handle);
    }
    // The titles of the registry's entries for this frame.
    std::vector<std::string> EntriesOfFrame() const
    {
        std::vector<char> buffer(100 * 64 + 4);
        auto* block = reinterpret_cast<SWBLOCK*>(buffer.data());
        ULONG count = WinQuerySwitchList(App().anchorBlock, block, ULONG(buffer.size()));
        std::vector<std::string> titles;
        // The entries follow the block's 4-byte count.
        const auto* entries = reinterpret_cast<const SWENTRY*>(buffer.data() + 4);
        for (ULONG i = 0; i < count; ++i) {
            if (entries[i].swctl.hwnd == frame_)
                titles.push_back(entries[i].swctl.szSwtitle);
        }
        return titles;
    }
    std::string FrameTitle() const
    {
        std::string text;
        WinQueryWindowText(frame_, text);
        return text;
    }

    std::string runtime_;
    HWND frame_ = 0;
    std::vector<HSWITCH> added_;
};

TEST_F(TitleWindowTest, TitleAndSwitchEntryFollowTheView)
{
    AppState& app = App();
    app.currentPath = "C:\\OS2\\";
    app.fileMask = "*";
    app.treeMode = 0;
    SetWindowTitle(frame_, "Ostrel/PM");
    EXPECT_EQ(FrameTitle(), "Ostrel/PM - C:\\OS2\\*");
    ASSERT_NE(switchHandle, 0u) << "the first title adds the entry";
    const HSWITCH first = switchHandle;
    // Comparing the whole list also proves that the frame has exactly one entry. The titles here
    // are shorter than 63 bytes, so entry and window title are the same.
    EXPECT_EQ(EntriesOfFrame(), std::vector<std::string>{"Ostrel/PM - C:\\OS2\\*"});

    app.treeMode = 1;
    SetWindowTitle(frame_, "Ostrel/PM");
    EXPECT_EQ(FrameTitle(), "Ostrel/PM - Tree Under:  C:\\OS2\\  (*)");
    EXPECT_EQ(switchHandle, first) << "later titles change the same entry";
    EXPECT_EQ(EntriesOfFrame(), std::vector<std::string>{"Ostrel/PM - Tree Under:  C:\\OS2\\  (*)"});

    // Going back from 37 characters to 20 shows that nothing of the longer tree title remains in
    // the entry.
    app.treeMode = 0;
    SetWindowTitle(frame_, "Ostrel/PM");
    EXPECT_EQ(FrameTitle(), "Ostrel/PM - C:\\OS2\\*");
    EXPECT_EQ(EntriesOfFrame(), std::vector<std::string>{"Ostrel/PM - C:\\OS2\\*"});
}

TEST_F(TitleWindowTest, CountInstancesCountsTitlesBeginningWithTheProgramName)
{
    // SetWindowTitle is not called in this test, so the frame adds nothing to the count.
    EXPECT_EQ(CountInstances(), 0u);
    AddEntry("Ostrel/PM - D:\\WORK\\*");
    AddEntry("ostrel/pm - D:\\*");         // letter case counts
    AddEntry("Editor - Ostrel/PM notes");  // not at the start
    AddEntry("Ostrel/P");                  // shorter than the name
    // Of the four entries only the first matches.
    EXPECT_EQ(CountInstances(), 1u);
    AddEntry("Ostrel/PM - Tree Under:  C:\\  (*)");
    EXPECT_EQ(CountInstances(), 2u);
}

}  // namespace
