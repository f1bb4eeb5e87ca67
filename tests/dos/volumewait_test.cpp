// Calls on a volume whose server stops answering (a FUSE passthrough that hangs on demand as
// drive F:): they are refused with ERROR_NOT_READY in bounded time instead of hanging, the
// drive is reported silent, other drives go on, and everything works again once the volume
// answers.
#include "platform/dos/dosint.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"
#include "tests/support/hangingvolume.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Drives are numbered from 1 for A:, so C: is 3 and F: is 6.
constexpr ULONG kDriveF = 6;

// Drive F: is a passthrough over the backing directory. Tests reach its files through F: with the
// calls under test, and directly through the backing path, which works without the volume's
// answer.
class VolumeWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        const std::string backing = drives.Root() + "/backing";
        ASSERT_TRUE(testsupport::WriteFile(backing + "/A.TXT", "the contents"));
        ASSERT_TRUE(testsupport::MakeDirs(backing + "/SUB"));
        ASSERT_TRUE(testsupport::WriteFile(drives.Host('C', "LOCAL.TXT"), "the local file"));
        volume = std::make_unique<testsupport::HangingVolume>(backing, drives.DriveRoot('F'));
        // A skip or failed assertion here keeps the test body from running, but TearDown still
        // runs.
        if (!volume->Missing().empty())
            GTEST_SKIP() << volume->Missing();
        // This has to follow the mounting: a table read earlier would not hold F: as a FUSE
        // volume.
        dos::SetVolumeWaits(dos::VolumeWaits{});  // reads the mount table anew
    }

    void TearDown() override
    {
        // The pointer is still null when SetUp failed before making the volume. Answering comes
        // first because a test may end with the volume hanging, and the wait below would then use
        // up its whole time.
        if (volume != nullptr)
            volume->Answer();
        WaitUntilAnswering();
        volume.reset();
        // The mark set by SetImpatientThread would otherwise stay on this thread and shorten the
        // waits of the tests after it.
        dos::ForgetImpatientThread();
    }

    static ULONG Answer(ULONG drive)
    {
        ULONG answer = 99;
        EXPECT_EQ(DosQueryDriveAnswer(drive, &answer), NO_ERROR);
        return answer;
    }

    // Polls for at most 400 rounds of 25 ms, ten seconds, and then returns without a failure, so
    // callers check the state themselves. DRIVE_MAY_HANG ends the wait too: it is the normal state
    // of an answering FUSE drive.
    static void WaitUntilAnswering()
    {
        for (int round = 0; round < 400 && Answer(kDriveF) == DRIVE_SILENT; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }

    // Collects the names a search finds. An empty set comes back when the search cannot start,
    // with the reason in rc. After a full listing rc holds the code that ended the loop, never
    // NO_ERROR, so the tests compare only the names.
    static std::set<std::string> Listing(const std::string& spec, APIRET& rc)
    {
        std::set<std::string> names;
        HDIR handle = HDIR_CREATE;
        FILEFINDBUF found;
        ULONG count = 1;
        rc = DosFindFirst(spec, &handle, FILE_DIRECTORY, &found, &count);
        if (rc != NO_ERROR)
            return names;
        while (rc == NO_ERROR) {
            names.insert(found.achName);
            // The count goes in as the number wanted and comes back as the number found, so it is
            // set again before each call.
            count = 1;
            rc = DosFindNext(handle, &found, &count);
        }
        DosFindClose(handle);
        return names;
    }

    // Declared before volume and so destroyed after it: the volume is mounted on a directory that
    // belongs to these drives.
    testsupport::TempDrives drives{"CF"};
    std::unique_ptr<testsupport::HangingVolume> volume;
};

struct Call {
    const char* name;
    std::function<APIRET()> run;
};

// One call of each kind that touches F:, as source, target or subject. The list is run three times
// in one test, so every entry must be repeatable; DCPY_EXISTING lets the copies replace an earlier
// result. A call that succeeds with a wrong result returns ERROR_GEN_FAILURE, so comparing the
// return code checks both.
std::vector<Call> CallsOnF()
{
    return {
        {"DosSetCurrentDir", [] { return DosSetCurrentDir("F:\\SUB"); }},
        {"DosQueryPathInfo",
         [] {
             FILESTATUS3 status;
             return DosQueryPathInfo("F:\\A.TXT", FIL_STANDARD, &status);
         }},
        {"DosFindFirst",
         [] {
             HDIR handle = HDIR_CREATE;
             FILEFINDBUF found;
             ULONG count = 1;
             const APIRET rc = DosFindFirst("F:\\*", &handle, FILE_DIRECTORY, &found, &count);
             if (rc == NO_ERROR)
                 DosFindClose(handle);
             return rc;
         }},
        {"DosCopy to the volume", [] { return DosCopy("C:\\LOCAL.TXT", "F:\\COPY.TXT", DCPY_EXISTING); }},
        {"DosCopy from the volume", [] { return DosCopy("F:\\A.TXT", "C:\\FROM.TXT", DCPY_EXISTING); }},
        {"DosQueryFSInfo",
         [] {
             FSALLOCATE allocation;
             return DosQueryFSInfo(kDriveF, FSIL_ALLOC, &allocation, 18);
         }},
        {"DosQueryPathInfo at full name",
         [] {
             std::string fullName;
             // Asked in lower case, the call must give the name as F:\SUB; any other spelling
             // counts as a failure.
             const APIRET rc = DosQueryPathInfo("f:\\sub", FIL_QUERYFULLNAME, fullName);
             return rc == NO_ERROR && fullName != "F:\\SUB" ? ERROR_GEN_FAILURE : rc;
         }},
        {"DosSetPathInfo",
         [] {
             FILESTATUS3 unchanged{};  // all-zero times are left alone; archived it already is
             unchanged.attrFile = FILE_ARCHIVED;
             return DosSetPathInfo("F:\\A.TXT", FIL_STANDARD, &unchanged, 0);
         }},
        {"DosQuerySameEntry",
         [] {
             // Starts as the wrong answer, so a call that reports success without writing its
             // result is caught. DosQueryPathInside below does the same with FALSE.
             BOOL same = TRUE;
             const APIRET rc = DosQuerySameEntry("F:\\A.TXT", "C:\\LOCAL.TXT", &same);
             return rc == NO_ERROR && same ? ERROR_GEN_FAILURE : rc;
         }},
        {"DosQueryPathInside",
         [] {
             BOOL inside = FALSE;
             const APIRET rc = DosQueryPathInside("F:\\SUB", "F:\\", &inside);
             return rc == NO_ERROR && !inside ? ERROR_GEN_FAILURE : rc;
         }},
    };
}

TEST_F(VolumeWaitTest, ASilentVolumeIsRefusedInBoundedTimeAndAnswersAgain)
{
    EXPECT_EQ(Answer(3), DRIVE_ANSWERS) << "C: is a local directory";
    EXPECT_EQ(Answer(kDriveF), DRIVE_MAY_HANG) << "F: is a FUSE volume";
    for (const Call& call : CallsOnF())
        EXPECT_EQ(call.run(), NO_ERROR) << call.name << " while the volume answers";
    APIRET rc = NO_ERROR;
    EXPECT_EQ(Listing("F:\\*", rc), (std::set<std::string>{"A.TXT", "COPY.TXT", "SUB"}));
    ::unlink((drives.Root() + "/backing/COPY.TXT").c_str());
    ::unlink(drives.Host('C', "FROM.TXT").c_str());

    // Both copies have just been unlinked, so a COPY.TXT or FROM.TXT found later can only come
    // from a later pass. This gives the listing of C: below its meaning: a refused copy must leave
    // no FROM.TXT behind.
    volume->Hang();
    // The first call waits until the probe of the volume has gone unanswered for two
    // seconds; every later one is refused at once. None hangs.
    for (const Call& call : CallsOnF()) {
        // Each call is timed on its own, so one slow call cannot hide among quick ones. The limit
        // is far above the two seconds expected, to allow for a loaded machine.
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(call.run(), ERROR_NOT_READY) << call.name << " while the volume hangs";
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        EXPECT_LT(waited.count(), 15000) << call.name;
    }
    EXPECT_EQ(Answer(kDriveF), DRIVE_SILENT);
    // Other drives go on meanwhile, and the copies' sources are whole.
    EXPECT_EQ(Listing("C:\\*", rc), (std::set<std::string>{"LOCAL.TXT"}));
    EXPECT_EQ(testsupport::ReadFile(drives.Host('C', "LOCAL.TXT")), "the local file");
    FSALLOCATE allocation;
    EXPECT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &allocation, 18), NO_ERROR);

    volume->Answer();
    // The drive stays silent until a probe gets through, so calls made straight after Answer could
    // still be refused.
    WaitUntilAnswering();
    EXPECT_EQ(Answer(kDriveF), DRIVE_MAY_HANG) << "the probe has heard the volume again";
    for (const Call& call : CallsOnF())
        EXPECT_EQ(call.run(), NO_ERROR) << call.name << " once the volume answers again";
    EXPECT_EQ(testsupport::ReadFile(drives.Root() + "/backing/A.TXT"), "the contents");
    // Read from the backing directory and not through F:, which shows that the copy really reached
    // the volume's storage.
    EXPECT_EQ(testsupport::ReadFile(drives.Root() + "/backing/COPY.TXT"), "the local file");
    EXPECT_EQ(testsupport::ReadFile(drives.Host('C', "FROM.TXT")), "the contents");
    EXPECT_EQ(Listing("F:\\*", rc), (std::set<std::string>{"A.TXT", "COPY.TXT", "SUB"}));
}

TEST_F(VolumeWaitTest, TheWindowThreadWaitsBrieflyOnly)
{
    // Marks the calling thread. The query before the hang shows that the mark alone refuses
    // nothing while the volume answers.
    dos::SetImpatientThread();
    FILESTATUS3 status;
    EXPECT_EQ(DosQueryPathInfo("F:\\A.TXT", FIL_STANDARD, &status), NO_ERROR) << "an answering volume answers";
    volume->Hang();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(DosQueryPathInfo("F:\\A.TXT", FIL_STANDARD, &status), ERROR_NOT_READY);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    // Forty milliseconds and forty more for a probe that finds no answer either, on a loaded
    // machine a little more; never the two seconds that make the volume silent.
    EXPECT_LT(waited.count(), 1000);
    std::cout << "the window thread waited " << waited.count() << " ms on the hanging volume\n";
}

TEST_F(VolumeWaitTest, ACancelledJobStopsWaitingAtOnce)
{
    volume->Hang();
    // Set by the test thread while the job thread's copy watches it, hence atomic. rc and waited
    // are plain because they are read only after join.
    std::atomic<USHORT> cancel{0};
    APIRET rc = NO_ERROR;
    long long waited = 0;
    std::thread job([&] {
        // The flag is handed over on the thread that makes the copy and withdrawn there before the
        // thread ends, so no pointer to this local variable is left behind.
        DosSetCancelFlag(&cancel);
        const Clock::time_point start = Clock::now();
        rc = DosCopy("C:\\LOCAL.TXT", "F:\\COPY.TXT", DCPY_EXISTING);
        waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        DosSetCancelFlag(nullptr);
    });
    // Gives the copy time to start and be waiting on the volume when the cancel comes. The wait
    // should then end after about 200 ms, well under the 1500 allowed below.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = 1;
    job.join();
    // The code tells the two endings apart: ERROR_NOT_READY would mean the copy had waited until
    // the drive was given up.
    EXPECT_EQ(rc, ERROR_INTERRUPT);
    // The Cancel ends the wait, not the two seconds after which the drive counts as silent.
    EXPECT_LT(waited, 1500);
    EXPECT_EQ(testsupport::ReadFile(drives.Host('C', "LOCAL.TXT")), "the local file") << "the source is whole";
}

}  // namespace
