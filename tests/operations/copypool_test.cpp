// Copies run on several threads beside the worker: every box still comes in the order of the
// files, before the next question, whatever the number of threads; a copy still queued for a
// name is finished before that name is looked at again; a move of a tree across drives leaves
// every file in one place and no source directory behind; a cancel stops the copies in
// flight and starts none of the queued ones.
#include "operations/copypool.h"
#include "tests/operations/transfer_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

using testsupport::MakeDirs;
using testsupport::ReadFile;
using testsupport::WriteFile;

class CopyPoolTest : public TransferTest {
protected:
    void TearDown() override
    {
        TransferTest::TearDown();
        TransferSetCopyThreads(4);
    }
};

std::string Name(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.TXT", i);
    return name;
}

// Among 120 files (more than the pool queues) three pipes, and the file listed right after one
// of them exists at the target: the error boxes and the question come in the order of the files.
TEST_F(CopyPoolTest, BoxesComeInTheOrderOfTheFiles)
{
    const auto isPipe = [](const std::string& name) {
        return name == Name(3) || name == Name(40) || name == Name(111);
    };
    for (unsigned threads : {0U, 1U, 4U}) {
        SCOPED_TRACE(threads);
        TransferSetCopyThreads(threads);
        std::system(("rm -rf '" + D("SRC") + "' '" + C("OUT") + "'").c_str());
        ASSERT_TRUE(MakeDirs(D("SRC")));
        std::vector<std::string> names;
        for (int i = 0; i < 120; ++i) {
            names.push_back(Name(i));
            if (isPipe(Name(i)))
                ASSERT_EQ(::mkfifo(D("SRC/" + Name(i)).c_str(), 0644), 0);
            else
                ASSERT_TRUE(WriteFile(D("SRC/" + Name(i)), "new " + Name(i)));
        }
        MarkIn("D:\\SRC\\", names);
        // The files go in the order of the listing they were marked in.
        std::vector<std::string> listed;
        for (const Item* item = App().fileList->first; item != nullptr; item = item->next)
            listed.push_back(ItemPlainName(item));
        const auto second = std::find(listed.begin(), listed.end(), Name(40));
        ASSERT_TRUE(second != listed.end() && second + 1 != listed.end());
        const std::string existing = *(second + 1);
        ASSERT_TRUE(WriteFile(C("OUT/" + existing), "old"));
        std::vector<std::string> expected;
        std::vector<ULONG> answers;
        for (const std::string& name : listed) {
            if (name == existing) {
                expected.push_back("C:\\OUT\\" + name + " Already Exists, Overwrite It ?");
                answers.push_back(MBID_YES);
            } else if (isPipe(name)) {
                expected.push_back("Cannot Copy to C:\\OUT\\" + name +
                                   "\nThe file system cannot do this (a pipe, socket or device is not copied)");
                answers.push_back(MBID_OK);
            }
        }
        AutomationStart();
        Transfer(IDM_COPY, "C:\\OUT", answers);
        std::vector<std::string> texts;
        for (const ShownWindow& box : Boxes())
            texts.push_back(box.text);
        EXPECT_EQ(texts, expected);
        int wrong = 0;
        for (const std::string& name : names)
            wrong += ReadFile(C("OUT/" + name)) != (isPipe(name) ? "" : "new " + name);
        EXPECT_EQ(wrong, 0) << "files not copied as they are";
    }
}

// A tree of three directories of 50 files moved across drives: every file arrives whole, every
// source file and directory is gone, on one thread and on four.
TEST_F(CopyPoolTest, ATreeMovedAcrossDrivesLeavesNothingBehind)
{
    for (unsigned threads : {0U, 4U}) {
        SCOPED_TRACE(threads);
        TransferSetCopyThreads(threads);
        std::system(("rm -rf '" + D("SRC") + "' '" + C("OUT") + "'").c_str());
        for (const char* directory : {"TREE/A", "TREE/B", "TREE/B/C"}) {
            for (int i = 0; i < 50; ++i)
                ASSERT_TRUE(WriteFile(D(std::string("SRC/") + directory + "/" + Name(i)), directory + Name(i)));
        }
        MarkIn("D:\\SRC\\", {"TREE\\"});
        AutomationStart();
        Transfer(IDM_MOVE, "C:\\OUT");
        EXPECT_TRUE(Boxes().empty());
        for (const char* directory : {"TREE/A", "TREE/B", "TREE/B/C"}) {
            for (int i = 0; i < 50; ++i)
                EXPECT_EQ(ReadFile(C(std::string("OUT/") + directory + "/" + Name(i))), directory + Name(i));
        }
        EXPECT_FALSE(Exists(D("SRC/TREE"))) << "every source directory removed after its files";
    }
}

// List lines that name one target (files of one name from two directories): each later line
// finds the first one's copy there and asks, though that copy may still be running.
TEST_F(CopyPoolTest, ACopyQueuedForANameEndsBeforeTheNameIsLookedAt)
{
    ASSERT_TRUE(WriteFile(D("ONE/SAME.TXT"), "one"));
    ASSERT_TRUE(WriteFile(D("TWO/SAME.TXT"), "two"));
    ASSERT_TRUE(MakeDirs(C("TO")));
    App().currentPath = "C:\\TO\\";
    App().copyChoice = 1;
    AutomationStart();
    AutomationQueueMessageBox(MBID_NO);
    AutomationQueueMessageBox(MBID_NO);
    std::string text = "D:\\ONE\\SAME.TXT\nD:\\TWO\\SAME.TXT\nD:\\ONE\\SAME.TXT";
    text.push_back('\0');
    text += "*";
    StartListTransfer(text, 0, 1);
    WaitForJobs();
    App().scanBusy = 0;
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "C:\\TO\\SAME.TXT Already Exists, Overwrite It ?");
    EXPECT_EQ(ReadFile(C("TO/SAME.TXT")), "one");
}

// A file of many small data extents with holes between them: its copy takes thousands of
// blocks, so that a cancel meets it half-way.
bool WriteManyBlocks(const std::string& host)
{
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const std::string block(4096, 'x');
    bool written = true;
    for (off_t at = 0; written && at < (off_t{8192} << 17); at += off_t{1} << 17)
        written = ::pwrite(fd, block.data(), block.size(), at) == 4096;
    ::close(fd);
    return written;
}

// Four large copies in flight and 28 small ones queued behind them: a cancel stops the four
// between two blocks (their temporaries removed) and starts none of the 28.
TEST_F(CopyPoolTest, ACancelStartsNoQueuedCopy)
{
    ASSERT_TRUE(MakeDirs(D("SRC")));
    std::vector<std::string> names;
    for (int i = 0; i < 32; ++i) {
        names.push_back(Name(i));
        if (i < 4)
            ASSERT_TRUE(WriteManyBlocks(D("SRC/" + Name(i))));
        else
            ASSERT_TRUE(WriteFile(D("SRC/" + Name(i)), "small " + Name(i)));
    }
    ASSERT_TRUE(MakeDirs(C("OUT")));
    std::atomic<ULONGLONG> bytes{0};
    std::atomic<USHORT> cancel{0};
    std::vector<CopyPool::Task> results;
    {
        CopyPool pool(4, bytes, &cancel);
        for (int i = 0; i < 32; ++i) {
            CopyPool::Task task;
            task.sourcePath = "D:\\SRC\\" + names[i];
            task.targetPath = "C:\\OUT\\" + names[i];
            task.pendingKey = task.targetPath;
            task.fileNumber = ULONG(i + 1);
            pool.Submit(std::move(task));
        }
        for (int round = 0; round < 10000 && pool.Running() < 4; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(pool.Running(), 4u) << "the four large copies run";
        cancel = 1;
        CopyPool::Task task;
        while (pool.TakeOldest(task, true))
            results.push_back(task);
    }
    ASSERT_EQ(results.size(), 32u);
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(results[i].fileNumber, ULONG(i + 1)) << "the results come in the order given";
        EXPECT_EQ(results[i].ran, i < 4);
        if (i < 4) {
            EXPECT_EQ(results[i].rc, ERROR_INTERRUPT) << "stopped between two blocks";
        }
        EXPECT_FALSE(Exists(C("OUT/" + names[i])));
    }
    EXPECT_FALSE(HoldsTemporary(C("OUT"))) << "the temporaries are removed";
}

}  // namespace
