// Deletes one after the other in one run of the real main window, with its scan thread and
// the following of the disk: a file first, then a marked link to a directory. Whatever the
// first job leaves behind (its refresh, the marks kept over a rescan, the follower's rescans)
// the second takes the link as the link: the directory it points to stays, and no
// "DELETE SUB-DIRECTORY ?" box is asked for it.
#include "resources/commandids.h"
#include "config/profile.h"
#include "operations/deletejob.h"
#include "platform/pmprf.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "tests/app/mainwindow_fixture.h"

#include <unistd.h>

#include <string>

namespace {

using testsupport::MakeDirs;
using testsupport::ReadFile;
using testsupport::WriteFile;

class DeleteSequenceTest : public MainWindowTest {
protected:
    std::string Host(const std::string& relative) const { return drives_.Host('D', relative); }

    // D:\SRC holds README, MAIN.C and LINKDIR (a link to ..\KEEP or to its full path); KEEP
    // holds PRECIOUS.TXT. The profile stores the following of the disk as given.
    bool MakeFiles(bool absoluteLink, USHORT follow)
    {
        if (!WriteFile(Host("SRC/README"), "read me") || !WriteFile(Host("SRC/MAIN.C"), "int main;") ||
            !WriteFile(Host("KEEP/PRECIOUS.TXT"), "precious"))
            return false;
        const std::string target = absoluteLink ? Host("KEEP") : "../KEEP";
        if (::symlink(target.c_str(), Host("SRC/LINKDIR").c_str()) != 0)
            return false;
        const BYTE value[2] = {BYTE(follow), 0};
        const HINI profile = PrfOpenProfile(0, "C:\\OSTRELPM.INI");
        if (profile == 0)
            return false;
        const bool written = PrfWriteProfileData(profile, PROFILE_APPLICATION, KEY_FOLLOWDISK, value, sizeof value);
        PrfCloseProfile(profile);
        return written;
    }

    // Marks the entry alone (cursor on it, as the arrow keys leave it) and deletes it, Yes to
    // every question; waits for the job and the rescan its refresh asked for.
    void DeleteEntry(const std::string& name)
    {
        const int index = IndexOfName(name);
        ASSERT_GE(index, 0) << name;
        Place(index, {index});
        AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES));
        AutomationQueueMessageBox(MBID_YES);
        WinSendMsg(App().clientWindow, WM_COMMAND, MPFROMSHORT(IDM_DELETE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        for (int round = 0; round < 4000 && DeleteJobRunning(); ++round) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(DeleteJobRunning());
        Settle();
        WaitForScan();
    }

    static bool SubDirectoryAsked()
    {
        for (const ShownWindow& shown : AutomationShown()) {
            if (shown.kind == ShownWindow::Kind::MessageBox && shown.title == "DELETE SUB-DIRECTORY ?")
                return true;
        }
        return false;
    }
};

TEST_F(DeleteSequenceTest, AFileThenALinkToADirectoryLeavesTheDirectory)
{
    struct Case {
        const char* name;
        bool absoluteLink;
        USHORT follow;  // FOLLOWDISK
        bool refresh;   // a Refresh between the two deletes
    };
    const Case cases[] = {
        {"relative link, following on", false, 1, false},
        {"absolute link, following on, refreshed between", true, 1, true},
        {"relative link, following off", false, 0, false},
        {"absolute link, following off, refreshed between", true, 0, true},
    };
    bool started = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RemoveTree(Host("SRC"));
        testsupport::RemoveTree(Host("KEEP"));
        ASSERT_TRUE(MakeFiles(c.absoluteLink, c.follow));
        if (!started) {
            ASSERT_TRUE(StartIn("D:\\SRC\\"));
            started = true;
        } else {
            App().followDisk = c.follow;
            WinSendMsg(App().clientWindow, WM_COMMAND, MPFROMSHORT(IDM_REFRESH), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            WaitForScan();
        }
        AutomationStart();
        DeleteEntry("README");
        EXPECT_FALSE(::access(Host("SRC/README").c_str(), F_OK) == 0) << "README went";
        if (c.refresh) {
            WinSendMsg(App().clientWindow, WM_COMMAND, MPFROMSHORT(IDM_REFRESH), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            WaitForScan();
        }
        DeleteEntry("LINKDIR\\");
        EXPECT_EQ(ReadFile(Host("KEEP/PRECIOUS.TXT")), "precious") << "the link's directory stays";
        EXPECT_NE(::access(Host("SRC/LINKDIR").c_str(), F_OK), 0) << "and the link goes";
        struct stat status;
        EXPECT_NE(::lstat(Host("SRC/LINKDIR").c_str(), &status), 0) << "the link itself is gone";
        EXPECT_EQ(ReadFile(Host("SRC/MAIN.C")), "int main;");
        EXPECT_FALSE(SubDirectoryAsked()) << "a link is no tree to ask about";
    }
}

}  // namespace
