// Copy and move across host file systems, as root (skipped with a message otherwise): a
// move between two host file systems inside one drive, a full target disk that keeps the old
// target whole and no temporary file, a target directory that cannot be created (the job
// ends with a box, the program runs on), the FAT-name shortening on an 8.3-only volume, and
// a target drive whose server stops answering mid-job.
#include "tests/operations/transfer_fixture.h"
#include "tests/support/hangingvolume.h"

#include "operations/copypool.h"
#include "platform/dos/volumewait.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

using testsupport::MakeDirs;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A file system mounted on a directory for the life of the object.
class ScopedMount {
public:
    ScopedMount(const std::string& directory, const char* type, const char* source, unsigned long flags,
                const std::string& options)
        : directory_(directory)
    {
        mounted_ = ::geteuid() == 0 && MakeDirs(directory) &&
            ::mount(source, directory.c_str(), type, flags, options.c_str()) == 0;
    }
    ~ScopedMount()
    {
        if (mounted_)
            ::umount2(directory_.c_str(), MNT_DETACH);
    }
    bool Ok() const { return mounted_; }

private:
    std::string directory_;
    bool mounted_ = false;
};

using TransferMountTest = TransferTest;

TEST_F(TransferMountTest, AMoveBetweenTwoFileSystemsInsideOneDrive)
{
    ScopedMount other(D("MNT"), "tmpfs", "tmpfs", 0, "size=4m");
    if (!other.Ok())
        GTEST_SKIP() << "needs the right to mount a tmpfs (run as root)";
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(D("SRC/DIR/IN.TXT"), "in"));
    ASSERT_TRUE(WriteFile(D("MNT/A.TXT"), "old"));
    MarkIn("D:\\SRC\\", {"A.TXT", "DIR\\"});
    Transfer(IDM_MOVE, "D:\\MNT", {MBID_YES});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, "FILE EXISTS");
    EXPECT_EQ(ReadFile(D("MNT/A.TXT")), "a");
    EXPECT_EQ(ReadFile(D("MNT/DIR/IN.TXT")), "in");
    EXPECT_FALSE(Exists(D("SRC/A.TXT")));
    EXPECT_FALSE(Exists(D("SRC/DIR")));
    EXPECT_FALSE(HoldsTemporary(D("MNT")));
}

TEST_F(TransferMountTest, AFullTargetDiskKeepsTheOldTargetWhole)
{
    ScopedMount small(C("FULL"), "tmpfs", "tmpfs", 0, "size=256k");
    if (!small.Ok())
        GTEST_SKIP() << "needs the right to mount a tmpfs (run as root)";
    ASSERT_TRUE(WriteFile(D("SRC/BIG.DAT"), std::string(1 << 20, 'x')));
    ASSERT_TRUE(WriteFile(D("SRC/SMALL.TXT"), "small"));
    ASSERT_TRUE(WriteFile(C("FULL/BIG.DAT"), "old"));
    for (USHORT command : {IDM_COPY, IDM_MOVE}) {
        SCOPED_TRACE(command == IDM_COPY ? "copy" : "move");
        MarkIn("D:\\SRC\\", {"BIG.DAT", "SMALL.TXT"});
        AutomationStart();
        App().replaceExisting = 1;
        Transfer(command, "C:\\FULL", {MBID_OK});
        const std::vector<ShownWindow> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Ostrel/PM");
        EXPECT_EQ(boxes[0].text, "Cannot transfer D:\\SRC\\BIG.DAT: target disk is full");
        EXPECT_EQ(boxes[0].style, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
        EXPECT_EQ(ReadFile(C("FULL/BIG.DAT")), "old");
        EXPECT_FALSE(HoldsTemporary(C("FULL"))) << "no temporary file left";
        EXPECT_EQ(ReadFile(C("FULL/SMALL.TXT")), "small") << "OK goes on with the next file";
        EXPECT_TRUE(Exists(D("SRC/BIG.DAT"))) << "a source whose copy failed stays";
        ::unlink(C("FULL/SMALL.TXT").c_str());
        ASSERT_TRUE(WriteFile(D("SRC/SMALL.TXT"), "small"));
    }
}

TEST_F(TransferMountTest, ATargetDirectoryThatCannotBeMadeEndsTheJob)
{
    ScopedMount readOnly(C("RO"), "tmpfs", "tmpfs", MS_RDONLY, "size=64k");
    if (!readOnly.Ok())
        GTEST_SKIP() << "needs the right to mount a tmpfs (run as root)";
    ASSERT_TRUE(WriteFile(D("SRC/DIR/IN.TXT"), "in"));
    MarkIn("D:\\SRC\\", {"DIR\\"});
    Transfer(IDM_COPY, "C:\\RO");
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Cannot Create Target Directory C:\\RO\\DIR\\");
    EXPECT_EQ(boxes[0].text, "Cannot Create Directory");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    for (const LoggedMessage& record : MessageLog::all())
        EXPECT_NE(record.msg, UM_INTERNAL_ERROR) << "the program runs on";
    EXPECT_EQ(Refreshes(), 0);
    EXPECT_EQ(App().transferActive, 0u);
}

// An 8.3-only volume (msdos, strict names) refuses a long name: the copy is made under its
// FAT form and a move leaves the source; a name that cannot be shortened far enough is a
// copy error, not counted as done.
TEST_F(TransferMountTest, LongNamesAreShortenedForAFatVolume)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the right to mount a FAT image (run as root)";
    const std::string image = drives_.Root() + "/fat.img";
    const std::string make = "truncate -s 4M '" + image + "' && mkfs.msdos '" + image + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "needs mkfs.msdos (dosfstools)";
    ASSERT_TRUE(MakeDirs(C("FAT")));
    const std::string mount = "mount -t msdos -o loop,check=strict '" + image + "' '" + C("FAT") + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0)
        GTEST_SKIP() << "cannot mount an msdos image here (no msdos file system or loop device)";
    struct Unmount {
        std::string directory;
        ~Unmount() { ::umount2(directory.c_str(), MNT_DETACH); }
    } unmount{C("FAT")};

    ASSERT_TRUE(WriteFile(D("SRC/VERYLONGNAME.TXT"), "long"));
    for (USHORT command : {IDM_COPY, IDM_MOVE}) {
        SCOPED_TRACE(command == IDM_COPY ? "copy" : "move");
        ::unlink(C("FAT/VRYLNGNM.TXT").c_str());
        MarkIn("D:\\SRC\\", {"VERYLONGNAME.TXT"});
        AutomationStart();
        Transfer(command, "C:\\FAT");
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(ReadFile(C("FAT/VRYLNGNM.TXT")), "long");
        EXPECT_TRUE(Exists(D("SRC/VERYLONGNAME.TXT"))) << "a move under another name leaves the source";
    }

    ASSERT_TRUE(WriteFile(D("SRC/VERYLONGNAME.HTML"), "html"));
    MarkIn("D:\\SRC\\", {"VERYLONGNAME.HTML"});
    AutomationStart();
    Transfer(IDM_MOVE, "C:\\FAT");
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "COPY ERROR (123)");
    EXPECT_EQ(boxes[0].text, "Cannot Copy to C:\\FAT\\VRYLNGNM.HTML");
    EXPECT_EQ(ReadFile(D("SRC/VERYLONGNAME.HTML")), "html");
}

// The target's server goes silent after the first file: the copy of the second gives up
// within the probe's bound, its box says why in the user's words, the source stays whole,
// and once the server answers again the target holds the first file and no half of the
// second.
testsupport::HangingVolume* silentTarget = nullptr;

TEST_F(TransferMountTest, ACopyToADeadServerSaysTheServerDoesNotAnswer)
{
    ASSERT_TRUE(MakeDirs(C("BACKING")));
    ASSERT_TRUE(MakeDirs(C("F")));
    // Gone before the drives, answering first, whatever the test's end.
    const auto volume = std::make_unique<testsupport::HangingVolume>(C("BACKING"), C("F"));
    if (!volume->Missing().empty())
        GTEST_SKIP() << volume->Missing();
    silentTarget = volume.get();
    struct Restore {
        ~Restore() { dos::SetVolumeWaits(dos::VolumeWaits{}); }
    } restore;
    const std::string map = "C=" + drives_.DriveRoot('C') + ",D=" + drives_.DriveRoot('D') + ",F=" + C("F");
    setenv("OSTREL_DRIVES", map.c_str(), 1);
    dos::ReloadDriveMap();
    dos::VolumeWaits waits;
    waits.probeAfter = 50;
    waits.notRespondingAfter = 500;
    dos::SetVolumeWaits(waits);
    ASSERT_TRUE(WriteFile(D("SRC/A.TXT"), "first"));
    ASSERT_TRUE(WriteFile(D("SRC/B.TXT"), "second"));
    MarkIn("D:\\SRC\\", {"A.TXT", "B.TXT"});
    TransferSetCopyThreads(0);
    ProgressDialogSetWatcher([](HWND, ULONG msg, TransferJob& job) {
        if (msg == UM_XFER_PROGRESS && job.fileNumber == 2)
            silentTarget->Hang();
    });
    Transfer(IDM_COPY, "F:\\", {MBID_CANCEL});
    TransferSetCopyThreads(CopyPool::ThreadsForMachine());
    const std::vector<ShownWindow> boxes = Boxes();
    silentTarget->Answer();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "COPY ERROR (21)");
    EXPECT_EQ(boxes[0].text, "Cannot Copy to F:\\B.TXT\nThe drive's server does not answer");
    EXPECT_EQ(ReadFile(D("SRC/A.TXT")), "first");
    EXPECT_EQ(ReadFile(D("SRC/B.TXT")), "second");
    EXPECT_EQ(ReadFile(C("BACKING/A.TXT")), "first");
    EXPECT_FALSE(Exists(C("BACKING/B.TXT")));
    EXPECT_FALSE(HoldsTemporary(C("BACKING")));
}

}  // namespace
