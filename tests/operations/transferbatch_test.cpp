// The durability of a transfer in batches: a move's sources are deleted only when the batch
// holding their copies has been synced (at a full batch or at the end of the job, also after
// a cancel), directories after the deletions queued before them; and the progress line's
// texts.
#include "operations/copypool.h"
#include "operations/progressdialog.h"
#include "operations/transferbatch.h"
#include "tests/operations/transfer_fixture.h"

namespace {

using testsupport::MakeDirs;
using testsupport::ReadFile;
using testsupport::WriteFile;

using TransferBatchTest = TransferTest;

TEST_F(TransferBatchTest, SourcesGoOnlyAfterTheSync)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(D("SRC/DIR/B.TXT"), "b"));
    ASSERT_TRUE(WriteFile(C("OUT/A.TXT"), "a"));
    TransferBatch batch;
    batch.Placed("C:\\OUT\\", 1);
    batch.DeleteLater("D:\\SRC\\DIR\\B.TXT");
    batch.RemoveDirectoryLater("D:\\SRC\\DIR\\");
    batch.DeleteLater("D:\\SRC\\A.TXT");
    EXPECT_TRUE(Exists(D("SRC/DIR/B.TXT"))) << "not before the sync";
    EXPECT_TRUE(Exists(D("SRC/DIR")));
    EXPECT_EQ(batch.Flush(), NO_ERROR);
    EXPECT_FALSE(Exists(D("SRC/DIR/B.TXT")));
    EXPECT_FALSE(Exists(D("SRC/DIR"))) << "the directory after its file";
    EXPECT_FALSE(Exists(D("SRC/A.TXT")));
}

TEST_F(TransferBatchTest, AFullBatchIsSyncedAtOnce)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    TransferBatch batch;
    batch.DeleteLater("D:\\SRC\\A.TXT");
    for (ULONG i = 0; i + 1 < TransferBatch::kFiles; ++i)
        batch.Placed("C:\\", 0);
    EXPECT_TRUE(Exists(D("SRC/A.TXT")));
    batch.Placed("C:\\", 0);
    EXPECT_FALSE(Exists(D("SRC/A.TXT"))) << "the batch was full";
    batch.DeleteLater("D:\\SRC\\GONE.TXT");
    batch.Placed("C:\\", TransferBatch::kBytes);
    EXPECT_EQ(batch.Flush(), NO_ERROR) << "a batch of bytes, and a source already gone";
}

// A full batch of copies alone is synced on a thread of its own; the end waits for it and
// answers its failure (here the file system's directory went away before the sync).
TEST_F(TransferBatchTest, AFullBatchOfCopiesIsSyncedBesideTheCopying)
{
    ASSERT_TRUE(MakeDirs(C("GOING")));
    {
        TransferBatch batch;
        for (ULONG i = 0; i < TransferBatch::kFiles; ++i)
            batch.Placed("C:\\", 1);
        batch.Placed("C:\\", 1);
        EXPECT_EQ(batch.Flush(), NO_ERROR) << "the sync beside the copying, then the last file's";
    }
    TransferBatch batch;
    batch.Placed("C:\\GOING\\", 1);
    ASSERT_EQ(::rmdir(C("GOING").c_str()), 0);
    for (ULONG i = 0; i + 1 < TransferBatch::kFiles; ++i)
        batch.Placed("C:\\GOING\\", 1);
    EXPECT_NE(batch.Flush(), NO_ERROR) << "the failure of the sync on its own thread";
    EXPECT_EQ(batch.Flush(), NO_ERROR) << "told once";
}

// A move across drives cancelled at its second file: every file is whole in exactly one
// place (on one file system the move renames; across two, the first file's source goes once
// its copy has been synced). On the worker alone the second file is given up and the third
// never started; with copying threads the worker has queued ahead, and what ended before the
// cancel stays moved.
TEST_F(TransferBatchTest, ACancelledMoveFinishesTheBatchInHand)
{
    for (unsigned threads : {0U, 4U}) {
        SCOPED_TRACE(threads);
        TransferSetCopyThreads(threads);
        std::system(("rm -rf '" + D("SRC") + "' '" + C("OUT") + "'").c_str());
        ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
        ASSERT_TRUE(WriteFile(D("SRC/B.TXT"), "b"));
        ASSERT_TRUE(WriteFile(D("SRC/C.TXT"), "c"));
        MarkIn("D:\\SRC\\", {"A.TXT", "B.TXT", "C.TXT"});
        // The files go in the order of the listing.
        std::string first;
        for (const Item* item = App().fileList->first; item != nullptr && first.empty(); item = item->next) {
            if (item->flags & ITEM_MARKED)
                first = ItemPlainName(item);
        }
        static int shown;
        shown = 0;
        ProgressDialogSetWatcher([](HWND dialog, ULONG msg, TransferJob&) {
            if (msg == UM_XFER_PROGRESS && ++shown == 2)
                WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(ID_XFER_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        });
        Transfer(IDM_MOVE, "C:\\OUT");
        int moved = 0;
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
            const std::string target = C(std::string("OUT/") + name);
            const bool there = Exists(target);
            EXPECT_NE(there, Exists(D(std::string("SRC/") + name))) << name << ": in one place";
            if (there) {
                EXPECT_EQ(ReadFile(target), std::string(1, char(name[0] - 'A' + 'a'))) << name << ": whole";
            }
            moved += there;
        }
        EXPECT_TRUE(Exists(C("OUT/" + first))) << "the first file's move was finished";
        if (threads == 0) {
            EXPECT_EQ(moved, 1) << "the file shown at the cancel is given up, the next not started";
        }
        EXPECT_FALSE(HoldsTemporary(C("OUT")));
    }
    TransferSetCopyThreads(CopyPool::ThreadsForMachine());
}

// The line of bytes and the bar, shown by the dialog's timer while the job runs.
std::string line;
std::string bar;

TEST_F(TransferBatchTest, TheProgressLineShowsBytesAndTimeLeft)
{
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), std::string(3000, 'a')));
    ASSERT_TRUE(WriteFile(D("SRC/B.TXT"), std::string(1000, 'b')));
    MarkIn("D:\\SRC\\", {"A.TXT", "B.TXT"});
    line.clear();
    ProgressDialogSetWatcher([](HWND dialog, ULONG msg, TransferJob& job) {
        if (msg != UM_XFER_PROGRESS || job.fileNumber != 2)
            return;
        // The first file may still be copying on a thread of its own.
        for (int round = 0; round < 2000 && job.bytesDone.load() < 3000; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        WinSendMsg(dialog, WM_TIMER, MPFROMLONG(1), 0);
        WinQueryDlgItemText(dialog, ID_XFER_BYTES, line);
        WinQueryDlgItemText(dialog, ID_XFER_BAR, bar);
    });
    Transfer(IDM_COPY, "C:\\OUT");
    // The second file is shown once the first is done; on a thread of its own it may be
    // done too by then.
    EXPECT_TRUE(line.rfind("2.9 KiB of 3.9 KiB, about ", 0) == 0 || line.rfind("1000 bytes of 3.9 KiB, about ", 0) == 0 ||
                line.rfind("3.9 KiB of 3.9 KiB, about ", 0) == 0)
        << line;
    EXPECT_NE(line.find(" left"), std::string::npos) << line;
    EXPECT_TRUE(bar == ProgressBarText(3000, 4000) || bar == ProgressBarText(1000, 4000) ||
                bar == ProgressBarText(4000, 4000))
        << bar;
}

struct TextCase {
    ULONGLONG value;
    const char* text;
};

TEST(ProgressTextTest, BytesAndTimesReadAsAPersonSaysThem)
{
    const TextCase bytes[] = {
        {0, "0 bytes"}, {1023, "1023 bytes"}, {1536, "1.5 KiB"}, {10 * 1024 * 1024, "10 MiB"}, {4ULL << 30, "4.0 GiB"}};
    for (const TextCase& c : bytes)
        EXPECT_EQ(ProgressBytesText(c.value), c.text) << c.value;
    const TextCase times[] = {{0, "0 s"}, {59, "59 s"}, {90, "2 min"}, {3600, "1 h 00 min"}, {7500, "2 h 05 min"}};
    for (const TextCase& c : times)
        EXPECT_EQ(ProgressTimeText(c.value), c.text) << c.value;
    const std::string full = "\u2588";
    const std::string empty = "\u2591";
    std::string quarter;
    for (int cell = 0; cell < 40; ++cell)
        quarter += cell < 10 ? full : empty;
    EXPECT_EQ(ProgressBarText(1, 4), quarter);
    EXPECT_EQ(ProgressBarText(0, 0).size(), 40 * empty.size());
}

}  // namespace

namespace {

// A moved tree's emptied source goes on the window thread, which first takes the program's
// current directory out of it.
TEST_F(TransferBatchTest, AMovedTreeTakesTheCurrentDirectoryOutOfItsSource)
{
    ASSERT_TRUE(testsupport::WriteFile(D("SRC/DIR/IN/A.TXT"), "a"));
    MarkIn("D:\\SRC\\", {"DIR\\"});
    // The drive's own current directory lies inside the tree (left there by an earlier visit).
    ASSERT_EQ(DosSetCurrentDir("D:\\SRC\\DIR\\IN"), NO_ERROR);
    Transfer(IDM_MOVE, "C:\\OUT");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(testsupport::ReadFile(C("OUT/DIR/IN/A.TXT")), "a");
    EXPECT_FALSE(Exists(D("SRC/DIR")));
    std::string directory;
    ASSERT_EQ(DosQueryCurrentDir(4, directory), NO_ERROR);
    EXPECT_EQ(directory.rfind("SRC\\DIR", 0), std::string::npos) << directory;
    EXPECT_EQ(App().currentPath.rfind("D:\\SRC\\DIR", 0), std::string::npos) << App().currentPath;
}

}  // namespace
