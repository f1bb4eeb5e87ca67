// Hostile names, links and vanishing ground through the real commands: names with a line
// feed, invalid UTF-8, blanks at both ends, 255 bytes and shell metacharacters are deleted,
// renamed and put on the clipboard exactly, beside decoys their pieces would name, and no
// shell runs; loops, a link to "/" and links out of a tree end the delete's walk with only the
// links removed; a directory that vanishes or turns into a file while it is listed, counted or
// deleted, an unreadable sub-directory and a path deeper than the platform's limit are
// reported and touch nothing else.
#include "resources/commandids.h"
#include "dragdrop/clipboard.h"
#include "files/countfiles.h"
#include "files/scan.h"
#include "tests/fault/fault_fixture.h"
#include "tests/operations/operations_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ReadFile;

using fault::Hostile;
const std::vector<Hostile>& kHostile = fault::HostileNames();
class HostileTest : public OperationsTest {
protected:
    void MakeCase(const Hostile& c)
    {
        ASSERT_TRUE(MakeDir("H"));
        ASSERT_TRUE(Make("H/" + c.name, "hostile"));
        for (const char* decoy : fault::kDecoys)
            ASSERT_TRUE(Make(std::string("H/") + decoy, decoy));
        AutomationStop();
        AutomationStart();
    }

    // Marks the entries of D:\H\ that are not decoys: the hostile one alone.
    void MarkHostile()
    {
        ListAndMark("D:\\H\\", {});
        int marked = 0;
        for (Item* item = App().fileList->first; item != nullptr; item = item->next) {
            const std::string shown = ItemPlainName(item);
            bool decoy = shown == "..\\";
            for (const char* name : fault::kDecoys)
                decoy = decoy || shown == name;
            if (!decoy) {
                item->flags |= ITEM_MARKED;
                ++marked;
            }
        }
        ASSERT_EQ(marked, 1);
    }

    // Every decoy whole, and no shell ran.
    void CheckUntouched(const Hostile& c)
    {
        for (const char* decoy : fault::kDecoys) {
            ++fault::Totals().compared;
            EXPECT_EQ(ReadFile(Host(std::string("H/") + decoy)), decoy) << c.what << ": " << decoy;
        }
        EXPECT_FALSE(Exists("H/PWNED")) << c.what;
        EXPECT_FALSE(Exists("PWNED")) << c.what;
        struct stat status;
        EXPECT_NE(::lstat("PWNED", &status), 0) << c.what << ": a shell ran in the current directory";
    }
};

TEST_F(HostileTest, DeleteTakesTheHostileEntryAlone)
{
    for (const Hostile& c : kHostile) {
        MakeCase(c);
        MarkHostile();
        AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES));
        Delete();
        EXPECT_FALSE(Exists("H/" + c.name)) << c.what;
        EXPECT_TRUE(Boxes().empty()) << c.what;
        CheckUntouched(c);
        ASSERT_TRUE(testsupport::RemoveTree(Host("H")));
    }
}

TEST_F(HostileTest, RenameMovesTheHostileEntryAlone)
{
    for (const Hostile& c : kHostile) {
        MakeCase(c);
        MarkHostile();
        AutomationQueueDialog(
            DialogScript(DLG_FILE_NAME).setText(ID_FILE_NAME_ENTRY, "RENAMED.TXT").click(ID_FILE_NAME_OK));
        Run(IDM_RENAME);
        EXPECT_EQ(ReadFile(Host("H/RENAMED.TXT")), "hostile") << c.what;
        EXPECT_FALSE(Exists("H/" + c.name)) << c.what;
        EXPECT_TRUE(Boxes().empty()) << c.what;
        CheckUntouched(c);
        ASSERT_TRUE(testsupport::RemoveTree(Host("H")));
    }
}

// A typed name full of shell metacharacters is the new name, as typed.
TEST_F(HostileTest, RenameToAHostileNameGivesExactlyThatName)
{
    const char* const typed[] = {"$(touch PWNED)", "`touch PWNED`;rm -rf KEEP", "a'b\"c|d&e>f", "-rf"};
    for (const char* name : typed) {
        MakeCase({"plain", "PLAIN.TXT"});
        ASSERT_TRUE(Make("H/PLAIN.TXT", "hostile"));
        ListAndMark("D:\\H\\", {"PLAIN.TXT"});
        AutomationQueueDialog(DialogScript(DLG_FILE_NAME).setText(ID_FILE_NAME_ENTRY, name).click(ID_FILE_NAME_OK));
        Run(IDM_RENAME);
        EXPECT_EQ(ReadFile(Host(std::string("H/") + name)), "hostile") << name;
        EXPECT_FALSE(Exists("H/PLAIN.TXT")) << name;
        CheckUntouched({name, name});
        ASSERT_TRUE(testsupport::RemoveTree(Host("H")));
    }
}

// The clipboard gets one entry per marked file, and it leads back to that file.
TEST_F(HostileTest, TheClipboardNamesTheHostileEntryExactly)
{
    for (const Hostile& c : kHostile) {
        MakeCase(c);
        MarkHostile();
        Run(IDM_COPY_TO_CLIPBOARD);
        ItemList* lines = nullptr;
        ASSERT_EQ(ReadClipBoard(&lines), 1) << c.what;
        ASSERT_NE(lines, nullptr);
        int count = 0;
        for (Item* line = lines->first; line != nullptr; line = line->next)
            ++count;
        EXPECT_EQ(count, 1) << c.what << ": one marked entry gives one line";
        if (lines->first != nullptr) {
            FILESTATUS3 status;
            EXPECT_EQ(DosQueryPathInfo(ItemName(lines->first), FIL_STANDARD, &status), NO_ERROR) << c.what;
            EXPECT_EQ(status.cbFile, 7u) << c.what << ": the line leads to the hostile file";
        }
        ItemListFree(&lines);
        CheckUntouched(c);
        ASSERT_TRUE(testsupport::RemoveTree(Host("H")));
    }
}

// ---------------------------------------------------------------------------------------
// Links.

TEST_F(OperationsTest, LoopsAndLinksToTheRootEndTheDeleteWithOnlyTheLinksGone)
{
    ASSERT_TRUE(Make("OUT/PRECIOUS.TXT", "precious"));
    ASSERT_TRUE(Make("T/IN/A.TXT"));
    ASSERT_EQ(::symlink("/", Host("T/ROOT").c_str()), 0);
    ASSERT_EQ(::symlink("..", Host("T/IN/UP").c_str()), 0);
    ASSERT_EQ(::symlink(Host("T").c_str(), Host("T/IN/SELF").c_str()), 0);
    ASSERT_EQ(::symlink("LOOPB", Host("T/LOOPA").c_str()), 0);
    ASSERT_EQ(::symlink("LOOPA", Host("T/LOOPB").c_str()), 0);
    ASSERT_EQ(::symlink(Host("OUT").c_str(), Host("T/IN/OUT").c_str()), 0);
    ASSERT_EQ(::symlink(Host("T").c_str(), Host("MARKEDLOOP").c_str()), 0);
    App().promptDirectoryDelete = 0;
    ListAndMark("D:\\", {"T\\", "MARKEDLOOP\\"});
    AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES));
    Delete();
    EXPECT_FALSE(Exists("T"));
    EXPECT_FALSE(Exists("MARKEDLOOP"));
    EXPECT_EQ(ReadFile(Host("OUT/PRECIOUS.TXT")), "precious");
    struct stat status;
    EXPECT_EQ(::stat("/etc/hostname", &status) == 0 || ::stat("/etc/passwd", &status) == 0, true);
    EXPECT_TRUE(Boxes().empty());
}

// ---------------------------------------------------------------------------------------
// Vanishing ground.

// A directory that is removed and made again as a file, over and over, while it is listed:
// every listing ends with a result or an error, and the program goes on.
TEST_F(OperationsTest, ADirectoryVanishingWhileItIsListedEndsEveryListing)
{
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(Make("V/F" + std::to_string(i) + ".TXT"));
    ASSERT_TRUE(Make("STAY.TXT", "stay"));
    std::atomic<bool> stop{false};
    const std::string host = Host("V");
    std::thread spoiler([&] {
        while (!stop) {
            testsupport::RemoveTree(host);
            testsupport::WriteFile(host, "now a file");
            ::unlink(host.c_str());
            for (int i = 0; i < 300; ++i)
                testsupport::WriteFile(host + "/F" + std::to_string(i) + ".TXT", "x");
        }
    });
    int listed = 0;
    int failed = 0;
    ULONG counted = 0;
    for (int round = 0; round < 200; ++round) {
        ItemList* list = nullptr;
        const APIRET rc = ReadDirectory(&list, "D:\\V\\", "*", 0x31);
        (rc == NO_ERROR ? listed : failed) += 1;
        ItemListFree(&list);
        // Counted as a copy counts it: whatever was read of it, never more than it held.
        ULONGLONG bytes = 0;
        const ULONG files = CountFilesBelow("D:\\V\\", "*", nullptr, 0x31, &bytes);
        EXPECT_LE(files, 300u) << "round " << round;
        counted += files;
    }
    stop = true;
    spoiler.join();
    EXPECT_EQ(listed + failed, 200);
    EXPECT_EQ(ReadFile(Host("STAY.TXT")), "stay");
    std::printf("vanishing listing: %d listings read, %d reported an error, %lu files counted\n", listed, failed,
                static_cast<unsigned long>(counted));
}

// A tree that vanishes under the running delete, an unreadable sub-directory and a path
// deeper than PATH_MAX: the delete goes down the deep tree by descriptors, as rm does, reports
// what it cannot remove, ends, and touches nothing outside what was marked.
TEST_F(OperationsTest, VanishingAndUnreachableGroundInADeleteIsReported)
{
    ASSERT_TRUE(Make("KEEP/PRECIOUS.TXT", "precious"));
    // A path longer than the limit, made one level at a time below D:\DEEP.
    ASSERT_TRUE(MakeDir("DEEP"));
    {
        const int top = ::open(Host("DEEP").c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(top, 0);
        int at = top;
        const std::string level(200, 'd');
        for (int depth = 0; depth * 201 < PATH_MAX + 400; ++depth) {
            ASSERT_EQ(::mkdirat(at, level.c_str(), 0755), 0);
            const int next = ::openat(at, level.c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_GE(next, 0);
            if (at != top)
                ::close(at);
            at = next;
        }
        const int file = ::openat(at, "BOTTOM.TXT", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(file, 0);
        ::close(file);
        ::close(at);
        ::close(top);
    }
    ASSERT_TRUE(Make("LOCKED/SHUT/IN.TXT"));
    ASSERT_EQ(::chmod(Host("LOCKED/SHUT").c_str(), 0), 0);
    ASSERT_TRUE(Make("GONE/A.TXT"));
    App().promptDirectoryDelete = 0;
    ListAndMark("D:\\", {"DEEP\\", "LOCKED\\", "GONE\\"});
    testsupport::RemoveTree(Host("GONE"));
    ASSERT_TRUE(testsupport::WriteFile(Host("GONE"), "a file now"));
    AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES));
    for (int i = 0; i < 8; ++i)
        AutomationQueueMessageBox(MBID_OK);
    Delete();
    EXPECT_EQ(ReadFile(Host("KEEP/PRECIOUS.TXT")), "precious");
    const bool root = ::geteuid() == 0;
    // As root the closed directory opens anyway and goes; otherwise it is reported and stays.
    if (!root) {
        EXPECT_TRUE(Exists("LOCKED/SHUT"));
    }
    ::chmod(Host("LOCKED/SHUT").c_str(), 0755);
    bool goneReported = false;
    for (const ShownWindow& box : Boxes())
        goneReported = goneReported || box.text.find("D:\\GONE\\") != std::string::npos;
    EXPECT_FALSE(Exists("DEEP")) << "the tree below the path limit goes whole";
    EXPECT_TRUE(goneReported) << "the directory that turned into a file is reported";
    EXPECT_EQ(ReadFile(Host("GONE")), "a file now")
        << "the file in the confirmed directory's place is not what was confirmed";
    std::printf("vanishing delete: %zu boxes, DEEP %s\n", Boxes().size(),
                Exists("DEEP") ? "reported and kept" : "deleted");
    // Whatever is left of it is deeper than any path call reaches: rm walks it level by level.
    ASSERT_EQ(std::system(("rm -rf '" + Host("DEEP") + "'").c_str()), 0);
    EXPECT_FALSE(DeleteJobRunning());
    // The program still answers: a listing of D:\ reads.
    ItemList* list = nullptr;
    EXPECT_EQ(ReadDirectory(&list, "D:\\", "*", 0x31), NO_ERROR);
    ItemListFree(&list);
}

}  // namespace
