// Copy and Move through the real commands, the destination chooser and the progress dialog on
// temporary drives: the refusal while a transfer runs, the refusals of a file over itself and
// a directory under itself (by identity), the overwrite prompt and the replace options,
// read-only targets, moves within and across drives, links and special files, a file in the
// way of a directory, mask-limited trees, the counter and the Refresh postings.
#include "tests/operations/transfer_fixture.h"

#include "operations/copypool.h"
#include "resources/stringids.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::MakeDirs;
using testsupport::ReadFile;
using testsupport::WriteFile;

// ---------------------------------------------------------------------------------------
// The refusal while a transfer runs.

TEST_F(TransferTest, RefusedWhileATransferRuns)
{
    // With a marked file in the listing both commands have something to work on, so the box
    // checked below answers the flag and not an empty selection.
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    MarkIn("D:\\SRC\\", {"A.TXT"});
    for (USHORT command : {IDM_COPY, IDM_MOVE}) {
        // Starts a fresh record for each command; without it the second round would count the
        // first round's box too and the size check for one box would fail.
        AutomationStart();
        // Set by hand, with no worker behind it. Run is used instead of Transfer because Transfer
        // would queue a destination chooser, and the refusal has to come before that dialog.
        App().transferActive = 1;
        Run(command);
        const std::vector<ShownWindow> shown = AutomationShown();
        ASSERT_EQ(shown.size(), 1u) << command << ": no chooser, only the box";
        EXPECT_EQ(shown[0].kind, ShownWindow::Kind::MessageBox);
        EXPECT_EQ(shown[0].title, "File Transfer In Progress");
        EXPECT_EQ(shown[0].text, "Cannot copy/move more files until current operation is completed");
        EXPECT_EQ(shown[0].style, MB_OK | MB_MOVEABLE);
        EXPECT_EQ(shown[0].owner, HWND_DESKTOP);
    }
    // No job ran, so no dialog closes and clears the flag; the test has to put it back itself.
    App().transferActive = 0;
    EXPECT_TRUE(Exists(D("SRC/A.TXT")));
    EXPECT_EQ(TransferJobsAlive(), 0u);
}

// A second Copy while the first one's progress dialog is up (its worker waiting on the
// dialog) is refused too.
TransferTest* running = nullptr;
// The watcher is a lambda without captures, so it reaches the fixture and hands back its result
// through variables at namespace scope. They outlive a test, which is why the test sets both
// before it installs the watcher.
std::vector<ShownWindow> refusedWhileUp;

TEST_F(TransferTest, RefusedWhileTheProgressDialogIsUp)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    ASSERT_TRUE(MakeDirs(C("OUT")));
    MarkIn("D:\\SRC\\", {"A.TXT"});
    running = this;
    refusedWhileUp.clear();
    ProgressDialogSetWatcher([](HWND, ULONG msg, TransferJob&) {
        // The result vector is also the latch: once it holds the refusal box, later progress
        // messages return here and no further command is sent.
        if (msg != UM_XFER_PROGRESS || !refusedWhileUp.empty())
            return;
        // The record already holds what the first job showed, so only the entries added by the
        // nested command are kept. With two windows shown before and one box after, the slice is
        // the element at index 2.
        const size_t before = AutomationShown().size();
        running->RunCommand(IDM_COPY);
        const std::vector<ShownWindow> shown = AutomationShown();
        refusedWhileUp.assign(shown.begin() + long(before), shown.end());
    });
    // Queues one chooser script, for the first Copy only. The nested command runs while this job
    // is being served inside WaitForJobs, and TearDown removes the watcher.
    Transfer(IDM_COPY, "C:\\OUT");
    ASSERT_EQ(refusedWhileUp.size(), 1u);
    EXPECT_EQ(refusedWhileUp[0].title, "File Transfer In Progress");
    EXPECT_EQ(ReadFile(C("OUT/A.TXT")), "a") << "the first job went on";
    EXPECT_EQ(App().transferActive, 0u);
}

// ---------------------------------------------------------------------------------------
// A file over itself: compared by identity, nothing deleted or truncated.

struct SameFileCase {
    // Also used by the directory test below. The destination is the text typed into the chooser;
    // the name only labels the trace.
    const char* name;
    const char* destination;
};

TEST_F(TransferTest, AFileOverItselfIsRefused)
{
    // Every destination leads to the very file being copied, though the path text differs: D:\src
    // by ignoring case, E: because the fixture maps it to D:'s host directory, LINKED because a
    // hard link shares the inode. Comparing path strings would miss the last three.
    const SameFileCase cases[] = {
        {"the same directory", "D:\\SRC"},
        {"a case variant", "D:\\src"},
        {"a second drive letter", "E:\\SRC"},
        {"a hard link", "D:\\LINKED"},
    };
    for (const SameFileCase& c : cases) {
        for (USHORT command : {IDM_COPY, IDM_MOVE}) {
            SCOPED_TRACE(std::string(c.name) + (command == IDM_COPY ? " (copy)" : " (move)"));
            ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "first"));
            ASSERT_TRUE(WriteFile(D("SRC/B.TXT"), "second"));
            // link() fails when the new name exists, so the link of the previous round is removed
            // before it is made again; in the first round there is nothing to remove and the
            // result is ignored. Linking anew also ties the name to the file just written.
            ASSERT_TRUE(MakeDirs(D("LINKED")));
            ::unlink(D("LINKED/A.TXT").c_str());
            ASSERT_EQ(::link(D("SRC/A.TXT").c_str(), D("LINKED/A.TXT").c_str()), 0);
            // Two files are marked so that the single box tells something: had the job gone on
            // after A.TXT, B.TXT would have met itself as well in the first three cases and
            // brought a second box.
            MarkIn("D:\\SRC\\", {"A.TXT", "B.TXT"});
            AutomationStart();
            App().replaceExisting = 1;  // even when told to replace
            Transfer(command, c.destination);
            const std::vector<ShownWindow> boxes = Boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Cannot Copy a file over itself");
            EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
            EXPECT_EQ(ReadFile(D("SRC/A.TXT")), "first");
            EXPECT_EQ(ReadFile(D("SRC/B.TXT")), "second") << "the job ended at the first entry";
            EXPECT_EQ(Refreshes(), 0);
        }
    }
}

// ---------------------------------------------------------------------------------------
// A directory under itself, at any depth and however the target is named.

TEST_F(TransferTest, ADirectoryUnderItselfIsRefusedBeforeAnythingIsCopied)
{
    // The destinations reach B or something below it. NEW and DEEPER do not exist and so have no
    // identity to compare; the refusal has to rest on the existing D:\B\SUB above them. LINK leads
    // to B/SUB, so D:\LINK\INNER is really B/SUB/INNER.
    const SameFileCase cases[] = {
        {"itself", "D:\\B"},
        {"a sub-directory", "D:\\B\\SUB"},
        {"a deeper new directory", "D:\\B\\SUB\\NEW\\DEEPER"},
        {"a case variant", "D:\\b\\sub"},
        {"a second drive letter", "E:\\B\\SUB"},
        {"a link into it", "D:\\LINK"},
        {"a path through a link", "D:\\LINK\\INNER"},
    };
    // The tree is built once for all rounds, since a refused transfer must leave it as it was; a
    // round that copied something would also spoil those after it.
    ASSERT_TRUE(WriteFile(D("B/FILE.TXT"), "f"));
    ASSERT_TRUE(MakeDirs(D("B/SUB/INNER")));
    // The link text is relative and is resolved from the directory holding the link, here the root
    // of D:.
    ASSERT_EQ(::symlink("B/SUB", D("LINK").c_str()), 0);
    for (const SameFileCase& c : cases) {
        for (USHORT command : {IDM_COPY, IDM_MOVE}) {
            SCOPED_TRACE(std::string(c.name) + (command == IDM_COPY ? " (copy)" : " (move)"));
            MarkIn("D:\\", {"B\\"});
            AutomationStart();
            Transfer(command, c.destination);
            const std::vector<ShownWindow> boxes = Boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Cannot Copy a directory under itself");
            // Only the start of the text is compared, as the rest names the target, which differs
            // from case to case.
            EXPECT_EQ(boxes[0].text.rfind("Cannot Copy D:\\B\\ to ", 0), 0u) << boxes[0].text;
            // The places where a copy of B would land: D:\B gives B/B, D:\B\SUB gives B/SUB/B, and
            // D:\LINK\INNER gives B/SUB/INNER/B.
            EXPECT_FALSE(Exists(D("B/SUB/B"))) << "nothing copied";
            EXPECT_FALSE(Exists(D("B/SUB/INNER/B")));
            EXPECT_FALSE(Exists(D("B/B")));
            EXPECT_FALSE(Exists(D("B/SUB/NEW"))) << "not even the target directory was made";
            EXPECT_EQ(ReadFile(D("B/FILE.TXT")), "f");
        }
    }
}

// ---------------------------------------------------------------------------------------
// FILE EXISTS and the replace options.

struct ExistsCase {
    const char* name;
    std::vector<ULONG> answers;  // to the FILE EXISTS boxes, in order
    size_t prompts;              // boxes shown
    const char* a;               // A.TXT's contents afterwards
    const char* b;               // B.TXT's
};

TEST_F(TransferTest, AnExistingTargetBringsTheOverwritePrompt)
{
    // No skips one file and the job asks again for the next, so two answers are needed; Cancel
    // ends the job, so B.TXT brings no box and stays old although nobody was asked about it.
    const ExistsCase cases[] = {
        {"Yes, Yes", {MBID_YES, MBID_YES}, 2, "new a", "new b"},
        {"No, Yes", {MBID_NO, MBID_YES}, 2, "old a", "new b"},
        {"Cancel", {MBID_CANCEL}, 1, "old a", "old b"},
    };
    for (const ExistsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sources and targets are written again for each case, because a Yes in an earlier case
        // has already replaced the old contents.
        ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "new a"));
        ASSERT_TRUE(WriteFile(D("SRC/B.TXT"), "new b"));
        ASSERT_TRUE(WriteFile(D("OUT/A.TXT"), "old a"));
        ASSERT_TRUE(WriteFile(D("OUT/B.TXT"), "old b"));
        MarkIn("D:\\SRC\\", {"A.TXT", "B.TXT"});
        AutomationStart();
        Transfer(IDM_COPY, "D:\\OUT", c.answers);
        const std::vector<ShownWindow> boxes = Boxes();
        ASSERT_EQ(boxes.size(), c.prompts);
        EXPECT_EQ(boxes[0].title, "FILE EXISTS");
        EXPECT_EQ(boxes[0].text, "D:\\OUT\\A.TXT Already Exists, Overwrite It ?");
        EXPECT_EQ(boxes[0].style, MB_YESNOCANCEL | MB_ICONQUESTION | MB_SYSTEMMODAL);
        EXPECT_NE(boxes[0].owner, App().frameWindow) << "modal to the progress dialog";
        EXPECT_EQ(ReadFile(D("OUT/A.TXT")), c.a);
        EXPECT_EQ(ReadFile(D("OUT/B.TXT")), c.b);
    }
}

// The two flags go into the program's replaceExisting and replaceOlder. The last member has a
// trailing underscore only because the flag already uses the name older.
struct ReplaceCase {
    const char* name;
    USHORT existing;
    USHORT older;
    const char* newer;   // contents of the target newer than its source afterwards
    const char* older_;  // contents of the target older than its source afterwards
};

TEST_F(TransferTest, TheReplaceOptionsDecideWithoutAsking)
{
    const std::time_t early = testsupport::LocalTime(2001, 1, 1);
    const std::time_t middle = testsupport::LocalTime(2010, 1, 1);
    const std::time_t late = testsupport::LocalTime(2020, 1, 1);
    // Sources are dated 2010, the target N.TXT 2020 and the target O.TXT 2001. Replace older
    // therefore overwrites O.TXT and keeps N.TXT. With both flags set N.TXT is still kept, which
    // shows that the date rule decides; replace existing alone would have overwritten it.
    const ReplaceCase cases[] = {
        {"replace existing", 1, 0, "source n", "source o"},
        {"replace older", 0, 1, "target n", "source o"},
        {"both: older wins", 1, 1, "target n", "source o"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(D("SRC/N.TXT"), "source n", middle));
        ASSERT_TRUE(WriteFile(D("SRC/O.TXT"), "source o", middle));
        ASSERT_TRUE(WriteFile(D("OUT/N.TXT"), "target n", late));
        ASSERT_TRUE(WriteFile(D("OUT/O.TXT"), "target o", early));
        MarkIn("D:\\SRC\\", {"N.TXT", "O.TXT"});
        AutomationStart();
        App().replaceExisting = c.existing;  // the chooser starts with the defaults
        App().replaceOlder = c.older;
        Transfer(IDM_COPY, "D:\\OUT");
        // A target that is kept is skipped silently: the options settle both outcomes without a
        // question.
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(ReadFile(D("OUT/N.TXT")), c.newer);
        EXPECT_EQ(ReadFile(D("OUT/O.TXT")), c.older_);
    }
    // A dangling link in the way has no date to be older than: kept, and the program runs on.
    ASSERT_EQ(::symlink("NOWHERE", D("OUT/L.TXT").c_str()), 0);
    ASSERT_TRUE(WriteFile(D("SRC/L.TXT"), "l"));
    MarkIn("D:\\SRC\\", {"L.TXT"});
    AutomationStart();
    App().replaceExisting = 0;
    App().replaceOlder = 1;
    Transfer(IDM_COPY, "D:\\OUT");
    EXPECT_TRUE(Boxes().empty());
    // IsLink looks with lstat, so it sees the link itself; a call that follows links would fail on
    // the missing NOWHERE.
    EXPECT_TRUE(IsLink(D("OUT/L.TXT")));
    for (const LoggedMessage& record : MessageLog::all())
        EXPECT_NE(record.msg, UM_INTERNAL_ERROR);
}

// A read-only target is replaced only with REPRODEFAULT; else "Access Denied" and it stays.
TEST_F(TransferTest, AReadOnlyTargetNeedsReplaceReadOnly)
{
    for (USHORT command : {IDM_COPY, IDM_MOVE}) {
        for (USHORT allow : {0, 1}) {
            SCOPED_TRACE(std::string(command == IDM_COPY ? "copy" : "move") + (allow ? " allowed" : " refused"));
            ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "new"));
            ::chmod(D("OUT/A.TXT").c_str(), 0644);
            // The previous round can leave the target with mode 0444, which would stop an ordinary
            // user from writing it, so the chmod above opens it first. In the first round that
            // chmod finds no file and its failure is ignored.
            ASSERT_TRUE(WriteFile(D("OUT/A.TXT"), "old"));
            // On the host, a rename over a file depends on the rights of the directory, not on the
            // mode of the file replaced. The refusal of the move must therefore come from the
            // program's own check.
            ASSERT_EQ(::chmod(D("OUT/A.TXT").c_str(), 0444), 0);
            MarkIn("D:\\SRC\\", {"A.TXT"});
            AutomationStart();
            App().replaceExisting = 1;
            App().replaceReadOnly = allow;
            // The two commands name the same directory in two spellings, without and with the
            // closing backslash, so both forms get through the chooser.
            Transfer(command, command == IDM_COPY ? "D:\\OUT" : "D:\\OUT\\");
            const std::vector<ShownWindow> boxes = Boxes();
            if (allow) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(ReadFile(D("OUT/A.TXT")), "new");
                EXPECT_EQ(Exists(D("SRC/A.TXT")), command == IDM_COPY);
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].title, "Ostrel/PM");
                EXPECT_EQ(boxes[0].text, "Access Denied transferring D:\\SRC\\A.TXT");
                EXPECT_EQ(boxes[0].style, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
                EXPECT_EQ(ReadFile(D("OUT/A.TXT")), "old");
                EXPECT_EQ(ReadFile(D("SRC/A.TXT")), "new") << "a failed move keeps both";
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Moves, and the Refresh postings.

struct MoveCase {
    // One transfer of A.TXT and DIR, with what is left at the source and how many Refresh commands
    // it posts. targetHost covers A.TXT only; the directory's contents are looked for under OUT in
    // each case.
    const char* name;
    USHORT command;
    const char* destination;
    const char* targetHost;  // relative to the drive root of `drive`
    char drive;
    bool sourceStays;
    int refreshes;
};

TEST_F(TransferTest, MovesAndCopiesEndWithTheirRefreshes)
{
    // The moves change the listed source directory and post one Refresh; the copy to C: leaves it
    // alone and posts none.
    const MoveCase cases[] = {
        {"move within a drive", IDM_MOVE, "D:\\OUT", "OUT/A.TXT", 'D', false, 1},
        {"move across drives", IDM_MOVE, "C:\\OUT", "OUT/A.TXT", 'C', false, 1},
        {"copy outside the tree view", IDM_COPY, "C:\\OUT", "OUT/A.TXT", 'C', true, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
        ASSERT_TRUE(WriteFile(D("SRC/DIR/IN.TXT"), "in"));
        ::unlink(drives_.Host(c.drive, c.targetHost).c_str());
        // OUT is deleted at the end of each case, because the second and third both write to
        // C:\OUT and a leftover A.TXT would bring the FILE EXISTS box.
        MarkIn("D:\\SRC\\", {"A.TXT", "DIR\\"});
        AutomationStart();
        Transfer(c.command, c.destination);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(ReadFile(drives_.Host(c.drive, c.targetHost)), "a");
        EXPECT_EQ(ReadFile(drives_.Host(c.drive, "OUT/DIR/IN.TXT")), "in");
        EXPECT_EQ(Exists(D("SRC/A.TXT")), c.sourceStays);
        EXPECT_EQ(Exists(D("SRC/DIR")), c.sourceStays) << "a moved directory goes with its contents";
        EXPECT_EQ(Refreshes(), c.refreshes);
        ASSERT_NE(App().quickDirList, nullptr);
        EXPECT_STREQ(ItemName(App().quickDirList->first), "D:\\SRC\\") << "pushed after the menu transfer";
        ::system(("rm -rf '" + drives_.Host(c.drive, "OUT") + "'").c_str());
    }
}

// A same-drive move over an existing target is one rename: the old target is replaced, and
// with "No" both stay as they were.
TEST_F(TransferTest, AMoveOverATargetIsOneRename)
{
    for (ULONG answer : {MBID_YES, MBID_NO}) {
        SCOPED_TRACE(answer == MBID_YES ? "Yes" : "No");
        ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "new"));
        ASSERT_TRUE(WriteFile(D("OUT/A.TXT"), "old"));
        struct stat before;
        // The inode is noted before the move. A rename keeps it, whereas a copy made while the
        // source still exists must get another one, so comparing the two numbers tells the methods
        // apart.
        ASSERT_EQ(::stat(D("SRC/A.TXT").c_str(), &before), 0);
        MarkIn("D:\\SRC\\", {"A.TXT"});
        AutomationStart();
        Transfer(IDM_MOVE, "D:\\OUT", {answer});
        struct stat after;
        ASSERT_EQ(::stat(D("OUT/A.TXT").c_str(), &after), 0);
        if (answer == MBID_YES) {
            EXPECT_EQ(after.st_ino, before.st_ino) << "renamed, not copied";
            EXPECT_FALSE(Exists(D("SRC/A.TXT")));
        } else {
            EXPECT_EQ(ReadFile(D("OUT/A.TXT")), "old");
            EXPECT_EQ(ReadFile(D("SRC/A.TXT")), "new");
        }
    }
}

// A move between two drive letters of one host file system renames each entry, as a move on
// one letter does: the moved files keep their inodes (a copy would make new ones), and the
// sources are gone.
TEST_F(TransferTest, AMoveBetweenTwoLettersOfOneFileSystemRenames)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(D("SRC/TREE/SUB/B.TXT"), "b"));
    struct stat a, b;
    ASSERT_EQ(::stat(D("SRC/A.TXT").c_str(), &a), 0);
    ASSERT_EQ(::stat(D("SRC/TREE/SUB/B.TXT").c_str(), &b), 0);
    MarkIn("D:\\SRC\\", {"A.TXT", "TREE\\"});
    AutomationStart();
    Transfer(IDM_MOVE, "E:\\OUT");
    struct stat movedA, movedB;
    ASSERT_EQ(::stat(D("OUT/A.TXT").c_str(), &movedA), 0);
    ASSERT_EQ(::stat(D("OUT/TREE/SUB/B.TXT").c_str(), &movedB), 0);
    EXPECT_EQ(movedA.st_ino, a.st_ino) << "A.TXT was copied, not renamed";
    EXPECT_EQ(movedB.st_ino, b.st_ino) << "TREE\\SUB\\B.TXT was copied, not renamed";
    EXPECT_EQ(ReadFile(D("OUT/TREE/SUB/B.TXT")), "b");
    EXPECT_FALSE(Exists(D("SRC/A.TXT")));
    EXPECT_FALSE(Exists(D("SRC/TREE")));
    EXPECT_TRUE(Boxes().empty());
}

// ---------------------------------------------------------------------------------------
// Links and special files.

TEST_F(TransferTest, LinksAreTransferredAsLinks)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(D("SRC/SUB/IN.TXT"), "in"));
    // All the link texts are relative. Copied to C:\OUT, FILELINK points to an A.TXT that was not
    // transferred, so these checks must look at the links and not at what they lead to.
    ASSERT_EQ(::symlink("A.TXT", D("SRC/FILELINK").c_str()), 0);
    ASSERT_EQ(::symlink("SUB", D("SRC/DIRLINK").c_str()), 0);
    ASSERT_EQ(::symlink("NOWHERE", D("SRC/DANGLING").c_str()), 0);
    ASSERT_TRUE(MakeDirs(D("TREE")));
    ASSERT_EQ(::symlink("../SRC", D("TREE/UP").c_str()), 0);  // a loop if followed
    // DIRLINK is listed with a closing backslash like a directory, while the dangling link is
    // listed as a plain name.
    MarkIn("D:\\SRC\\", {"FILELINK", "DIRLINK\\", "DANGLING"});
    Transfer(IDM_COPY, "C:\\OUT");
    EXPECT_TRUE(Boxes().empty());
    // readlink writes no terminating zero. The zeroed buffer and the size reduced by one leave
    // room for it, so the text can be compared as a string.
    char text[64] = {};
    EXPECT_TRUE(IsLink(C("OUT/FILELINK")));
    ASSERT_GT(::readlink(C("OUT/FILELINK").c_str(), text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "A.TXT");
    EXPECT_TRUE(IsLink(C("OUT/DIRLINK"))) << "a link to a directory is not descended";
    EXPECT_TRUE(IsLink(C("OUT/DANGLING")));

    // Inside a tree the links stay links too, and a move renames them.
    MarkIn("D:\\", {"TREE\\"});
    AutomationStart();
    Transfer(IDM_MOVE, "D:\\MOVED");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(IsLink(D("MOVED/TREE/UP")));
    EXPECT_FALSE(Exists(D("TREE")));
}

// The target directory removed in the middle of a job (as when its disk goes): the box keeps
// its title and text and says why in a second line.
std::string goneTarget;

TEST_F(TransferTest, ACopyErrorSaysWhy)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(D("SRC/B.TXT"), "b"));
    MarkIn("D:\\SRC\\", {"A.TXT", "B.TXT"});
    TransferSetCopyThreads(0);
    goneTarget = C("OUT");
    ProgressDialogSetWatcher([](HWND, ULONG msg, TransferJob& job) {
        if (msg == UM_XFER_PROGRESS && job.fileNumber == 2)
            std::system(("rm -rf '" + goneTarget + "'").c_str());
    });
    Transfer(IDM_COPY, "C:\\OUT", {MBID_OK});
    TransferSetCopyThreads(CopyPool::ThreadsForMachine());
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title.rfind("COPY ERROR (", 0), 0u) << boxes[0].title;
    const std::string second = boxes[0].text.substr(boxes[0].text.find('\n') + 1);
    EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find('\n')).rfind("Cannot Copy to C:\\OUT\\", 0), 0u);
    EXPECT_EQ(second, "The target directory is gone (was its disk removed?)");
}

TEST_F(TransferTest, AFifoIsReportedAndTheJobGoesOn)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(D("SRC/Z.TXT"), "z"));
    ASSERT_EQ(::mkfifo(D("SRC/PIPE").c_str(), 0644), 0);
    MarkIn("D:\\SRC\\", {"A.TXT", "PIPE", "Z.TXT"});
    Transfer(IDM_COPY, "C:\\OUT");
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "COPY ERROR (50)");
    EXPECT_EQ(boxes[0].text,
              "Cannot Copy to C:\\OUT\\PIPE\nThe file system cannot do this (a pipe, socket or device is not copied)");
    EXPECT_EQ(ReadFile(C("OUT/A.TXT")), "a");
    EXPECT_EQ(ReadFile(C("OUT/Z.TXT")), "z") << "the job went on";
    EXPECT_FALSE(Exists(C("OUT/PIPE")));
}

// ---------------------------------------------------------------------------------------
// Directories: a file in the way, mask-limited trees.

TEST_F(TransferTest, AFileInTheWayOfADirectoryIsReplacedOnlyWithYes)
{
    for (ULONG answer : {MBID_YES, MBID_NO}) {
        SCOPED_TRACE(answer == MBID_YES ? "Yes" : "No");
        ASSERT_TRUE(WriteFile(D("SRC/DIR/IN.TXT"), "in"));
        ::system(("rm -rf '" + C("OUT") + "'").c_str());
        // OUT is removed first because the Yes round leaves OUT/DIR as a directory, and a plain
        // file could not be written under that name.
        ASSERT_TRUE(WriteFile(C("OUT/DIR"), "a file"));
        MarkIn("D:\\SRC\\", {"DIR\\"});
        AutomationStart();
        Transfer(IDM_COPY, "C:\\OUT", {answer});
        const std::vector<ShownWindow> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Relpace file with Directory ?");
        EXPECT_EQ(boxes[0].text, "Replace C:\\OUT\\DIR with D:\\SRC\\DIR ?");
        EXPECT_EQ(boxes[0].style, MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL);
        if (answer == MBID_YES)
            EXPECT_EQ(ReadFile(C("OUT/DIR/IN.TXT")), "in");
        else
            EXPECT_EQ(ReadFile(C("OUT/DIR")), "a file");
    }
}

TEST_F(TransferTest, AMaskLimitedTreeLeavesWhatTheMaskHides)
{
    // Three situations under one tree: a hidden file directly in DIR, a matching file one level
    // down, and a sub-directory in which nothing matches.
    ASSERT_TRUE(WriteFile(D("SRC/DIR/KEEP.DAT"), "dat"));
    ASSERT_TRUE(WriteFile(D("SRC/DIR/IN/A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(D("SRC/DIR/ONLY/HIDDEN.DAT"), "dat"));
    App().fileMask = "*.TXT";
    // Copy has to come first: it leaves the source complete, while the move takes IN/A.TXT away
    // and the files are not written again.
    for (USHORT command : {IDM_COPY, IDM_MOVE}) {
        SCOPED_TRACE(command == IDM_COPY ? "copy" : "move");
        ::system(("rm -rf '" + C("OUT") + "'").c_str());
        // Called with no names, this sets the current directory and clears the marks. The list is
        // then read again with the mask *, and DIR is marked only after that, on the list the
        // command will use.
        MarkIn("D:\\SRC\\", {});
        ReadDirectory(&App().fileList, "D:\\SRC\\", "*", 0x31);
        Entry("DIR\\")->flags |= ITEM_MARKED;
        AutomationStart();
        Transfer(command, "C:\\OUT");
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(ReadFile(C("OUT/DIR/IN/A.TXT")), "a");
        EXPECT_FALSE(Exists(C("OUT/DIR/KEEP.DAT")));
        EXPECT_TRUE(Exists(C("OUT/DIR/ONLY"))) << "made, empty";
        EXPECT_FALSE(Exists(C("OUT/DIR/ONLY/HIDDEN.DAT")));
        EXPECT_TRUE(Exists(D("SRC/DIR/ONLY/HIDDEN.DAT"))) << "a move leaves what the mask hid";
        EXPECT_TRUE(Exists(D("SRC/DIR/KEEP.DAT")));
        EXPECT_EQ(Exists(D("SRC/DIR/IN/A.TXT")), command == IDM_COPY);
    }
    App().fileMask = "*";
}

// ---------------------------------------------------------------------------------------
// The counter: n of m, m counting the matching files at every depth, n advancing over
// skipped files too.

std::vector<std::string> counters;

TEST_F(TransferTest, TheCounterShowsFileNOfM)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(D("SRC/B.TXT"), "b"));
    ASSERT_TRUE(WriteFile(D("SRC/DIR/C.TXT"), "c"));
    // Does not match *.TXT, so the total is 3: A.TXT, B.TXT and DIR/C.TXT.
    ASSERT_TRUE(WriteFile(D("SRC/DIR/D.DAT"), "d"));
    ASSERT_TRUE(WriteFile(C("OUT/A.TXT"), "old"));
    App().fileMask = "*.TXT";
    MarkIn("D:\\SRC\\", {});
    ReadDirectory(&App().fileList, "D:\\SRC\\", "*", 0x31);
    for (const char* name : {"A.TXT", "B.TXT", "DIR\\"})
        Entry(name)->flags |= ITEM_MARKED;
    counters.clear();
    // The text is read from the dialog itself, so the test sees the counter as the user would at
    // each progress message.
    ProgressDialogSetWatcher([](HWND dialog, ULONG msg, TransferJob&) {
        if (msg != UM_XFER_PROGRESS)
            return;
        std::string text;
        WinQueryDlgItemText(dialog, ID_XFER_COUNTER, text);
        counters.push_back(text);
    });
    Transfer(IDM_COPY, "C:\\OUT", {MBID_NO});
    // A.TXT is answered with No and gives no progress message, yet it uses up number 1; the first
    // text seen is therefore the one for B.TXT.
    EXPECT_EQ(counters, (std::vector<std::string>{"File 2 of 3", "File 3 of 3"}));
    EXPECT_EQ(ReadFile(C("OUT/A.TXT")), "old");
    App().fileMask = "*";
}

// The pair and the counter follow the files as they are finished, on the worker alone and
// with copying threads that the worker has queued ahead of: each showing names the oldest
// file not finished, every file before it is at the target, and the last file is shown.
struct Shown {
    ULONG number;
    std::string source;
    std::string counter;
    int before;  // files before it found at the target
};
std::vector<Shown> showings;
std::vector<std::string> order;
std::string outHost;  // the target directory, host form with a slash

TEST_F(TransferTest, TheCounterFollowsTheFilesAsTheyFinish)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%02d.BIN", i);
        names.push_back(name);
        ASSERT_TRUE(WriteFile(D(std::string("SRC/") + name), std::string(5000, 'x')));
    }
    for (unsigned threads : {0U, 4U}) {
        SCOPED_TRACE(threads);
        TransferSetCopyThreads(threads);
        std::system(("rm -rf '" + C("OUT") + "'").c_str());
        MarkIn("D:\\SRC\\", names);
        order.clear();
        for (const Item* item = App().fileList->first; item != nullptr; item = item->next) {
            if (item->flags & ITEM_MARKED)
                order.push_back(ItemPlainName(item));
        }
        showings.clear();
        outHost = C("OUT/");
        ProgressDialogSetWatcher([](HWND dialog, ULONG msg, TransferJob&) {
            if (msg != UM_XFER_PROGRESS)
                return;
            Shown shown{};
            WinQueryDlgItemText(dialog, ID_XFER_SOURCE, shown.source);
            WinQueryDlgItemText(dialog, ID_XFER_COUNTER, shown.counter);
            for (shown.number = 0; shown.number < order.size(); ++shown.number) {
                if (shown.source == "D:\\SRC\\" + order[shown.number])
                    break;
            }
            ++shown.number;
            for (ULONG i = 0; i + 1 < shown.number; ++i)
                shown.before += ::access((outHost + order[i]).c_str(), F_OK) == 0;
            showings.push_back(shown);
        });
        Transfer(IDM_COPY, "C:\\OUT");
        ASSERT_FALSE(showings.empty());
        ULONG last = 0;
        for (const Shown& shown : showings) {
            SCOPED_TRACE(shown.source);
            ASSERT_LE(shown.number, order.size()) << "a file of the job";
            EXPECT_GT(shown.number, last) << "the showings move on";
            EXPECT_EQ(shown.counter, "File " + std::to_string(shown.number) + " of 40");
            EXPECT_EQ(shown.before, int(shown.number) - 1) << "every file before the one shown is done";
            last = shown.number;
        }
        EXPECT_EQ(last, 40u) << "the last file is shown";
    }
    TransferSetCopyThreads(CopyPool::ThreadsForMachine());
}

// While the dialog asks about a file, it shows that file and its number.
std::string askedCounter;
std::string askedSource;

TEST_F(TransferTest, ABoxShowsTheFileItAsksAbout)
{
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
        ASSERT_TRUE(WriteFile(D(std::string("SRC/") + name), name));
    MarkIn("D:\\SRC\\", {"A.TXT", "B.TXT", "C.TXT"});
    std::vector<std::string> listed;
    for (const Item* item = App().fileList->first; item != nullptr; item = item->next) {
        if (item->flags & ITEM_MARKED)
            listed.push_back(ItemPlainName(item));
    }
    ASSERT_TRUE(WriteFile(C("OUT/" + listed[1]), "old"));
    askedCounter.clear();
    ProgressDialogSetWatcher([](HWND dialog, ULONG msg, TransferJob&) {
        if (msg != UM_XFER_EXISTS)
            return;
        WinQueryDlgItemText(dialog, ID_XFER_COUNTER, askedCounter);
        WinQueryDlgItemText(dialog, ID_XFER_SOURCE, askedSource);
    });
    Transfer(IDM_COPY, "C:\\OUT", {MBID_NO});
    EXPECT_EQ(askedCounter, "File 2 of 3");
    EXPECT_EQ(askedSource, "D:\\SRC\\" + listed[1]);
}

// Esc, the Cancel button and a close that is not the worker's all cancel, and until the
// worker has stopped the dialog shows it: Cancel disabled, the line saying so.
struct CancelWay {
    const char* what;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
};
const CancelWay* cancelWay = nullptr;
bool buttonEnabled = true;
std::string stoppingLine;
USHORT cancelSeen = 0;

TEST_F(TransferTest, EscTheButtonAndACloseCancelAndTheDialogSaysItStops)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(D("SRC/B.TXT"), "b"));
    const CancelWay ways[] = {
        {"Esc", WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_ESC)},
        {"Cancel button", WM_COMMAND, MPFROMSHORT(ID_XFER_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)},
        {"close", WM_CLOSE, 0, 0},
    };
    for (const CancelWay& way : ways) {
        SCOPED_TRACE(way.what);
        std::system(("rm -rf '" + C("OUT") + "'").c_str());
        MarkIn("D:\\SRC\\", {"A.TXT", "B.TXT"});
        cancelWay = &way;
        buttonEnabled = true;
        stoppingLine.clear();
        cancelSeen = 0;
        ProgressDialogSetWatcher([](HWND dialog, ULONG msg, TransferJob& job) {
            if (msg != UM_XFER_PROGRESS || job.cancel)
                return;
            WinSendMsg(dialog, cancelWay->msg, cancelWay->mp1, cancelWay->mp2);
            // Esc comes as a posted command.
            for (int round = 0; round < 200 && !job.cancel; ++round)
                QCoreApplication::processEvents();
            cancelSeen = job.cancel;
            buttonEnabled = WinIsWindowEnabled(WinWindowFromID(dialog, ID_XFER_CANCEL));
            WinSendMsg(dialog, WM_TIMER, MPFROMLONG(1), 0);
            WinQueryDlgItemText(dialog, ID_XFER_BYTES, stoppingLine);
        });
        Transfer(IDM_COPY, "C:\\OUT");
        EXPECT_EQ(cancelSeen, 1u);
        EXPECT_FALSE(buttonEnabled) << "Cancel is disabled once taken";
        EXPECT_EQ(stoppingLine, "Cancelled, stopping ...");
        EXPECT_FALSE(HoldsTemporary(C("OUT")));
        EXPECT_EQ(App().transferActive, 0u);
    }
}

// ---------------------------------------------------------------------------------------
// A job started after Cancel while the cancelled worker still stops has its own dialog and
// flags: the old dialog's close does not clear the new job's transferActive.

std::vector<HWND> dialogs;
// Starts at a value that is neither 0 nor 1, so a watcher that did not get as far as storing the
// flag cannot pass for either result.
USHORT activeWhenOldClosed = 99;
TransferTest* fixture = nullptr;

TEST_F(TransferTest, EachDialogServesItsOwnJob)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(D("SRC/B.TXT"), "b"));
    MarkIn("D:\\SRC\\", {"A.TXT", "B.TXT"});
    dialogs.clear();
    activeWhenOldClosed = 99;
    fixture = this;
    ProgressDialogSetWatcher([](HWND dialog, ULONG msg, TransferJob& job) {
        if (msg != UM_XFER_PROGRESS)
            return;
        if (std::find(dialogs.begin(), dialogs.end(), dialog) != dialogs.end())
            return;
        dialogs.push_back(dialog);
        if (dialogs.size() == 1) {
            // The first job is cancelled at its first file, and a second one started at once.
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(ID_XFER_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            EXPECT_EQ(App().transferActive, 0u);
            EXPECT_EQ(job.cancel.load(), 1u);
            AutomationQueueDialog(DialogScript(DLG_DESTINATION).setText(ID_DEST_ENTRY, "C:\\SECOND").click(ID_DEST_OK));
            fixture->RunCommand(IDM_COPY);
            return;
        }
        // The second job's worker waits on its dialog: let the first job end meanwhile.
        for (int round = 0; round < 2000 && WinIsWindow(App().anchorBlock, dialogs[0]); ++round) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        activeWhenOldClosed = App().transferActive;
    });
    Transfer(IDM_COPY, "C:\\FIRST");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(activeWhenOldClosed, 1u) << "the newer job keeps the flag";
    // The file shown at the cancel may have been copied already on a thread of its own; if
    // not, it is given up whole.
    EXPECT_TRUE(!Exists(C("FIRST/A.TXT")) || ReadFile(C("FIRST/A.TXT")) == "a");
    EXPECT_FALSE(HoldsTemporary(C("FIRST")));
    EXPECT_FALSE(Exists(C("FIRST/B.TXT"))) << "the cancelled job stopped before its next file";
    EXPECT_EQ(ReadFile(C("SECOND/B.TXT")), "b");
    EXPECT_EQ(App().transferActive, 0u);
}

// ---------------------------------------------------------------------------------------
// StartListTransfer: full paths, one a line, into the current directory.

TEST_F(TransferTest, AListOfPathsIsTransferredIntoTheCurrentDirectory)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(D("SRC/DIR/IN.TXT"), "in"));
    ASSERT_TRUE(WriteFile(D("SRC/DIR/SKIP.DAT"), "dat"));
    ASSERT_TRUE(MakeDirs(C("TO")));
    // There is no chooser on this route: the current directory is the destination.
    App().currentPath = "C:\\TO\\";
    App().copyChoice = 0;
    // The program's own client window plays the sender, so the Refresh meant for the sender lands
    // in the same message log and can be counted.
    const HWND sender = App().clientWindow;
    std::string text = "D:\\SRC\\A.TXT\nD:\\SRC\\DIR\\";
    // The mask follows the paths after a zero character. It is added with push_back because a zero
    // inside a literal would end the text there when appended as a C string.
    text.push_back('\0');
    text += "*.TXT";
    // Transfer is not used here, so its steps are done by hand: clear the log before the start,
    // wait for the job, then release scanBusy.
    MessageLog::clear();
    StartListTransfer(text, sender, 1);
    WaitForJobs();
    App().scanBusy = 0;
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(ReadFile(C("TO/A.TXT")), "a");
    EXPECT_EQ(ReadFile(C("TO/DIR/IN.TXT")), "in");
    EXPECT_FALSE(Exists(C("TO/DIR/SKIP.DAT"))) << "the sender's mask";
    EXPECT_FALSE(Exists(D("SRC/A.TXT")));
    EXPECT_TRUE(Exists(D("SRC/DIR/SKIP.DAT")));
    EXPECT_EQ(App().fileMask, "*") << "the program's mask is back";
    // Refreshes counts the command whichever window it was sent to, so both postings add up.
    EXPECT_EQ(Refreshes(), 2) << "the main window (full paths) and the sender (a move)";
}

}  // namespace
