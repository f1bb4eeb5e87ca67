// Save Current Options on a full disk (a small tmpfs holding the profile, as root; skipped
// with a message otherwise): the profile's box is shown once, the old profile stays whole and
// no temporary file of the write is left. A copy and a move onto a full disk are the
// transfer tests' (tests/operations/transfer_mounts_test.cpp).
#include "tests/fault/fault_fixture.h"

#include <sys/mount.h>

#include <cerrno>
#include <string>

namespace {

class DiskFullTest : public fault::FaultTest {
protected:
    void TearDown() override
    {
        if (mounted_)
            ::umount2(drives_.DriveRoot('C').c_str(), MNT_DETACH);
    }

    bool MountSmallC()
    {
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", drives_.DriveRoot('C').c_str(), "tmpfs", 0, "size=256k") == 0;
        return mounted_ &&
            testsupport::WriteFile(drives_.Host('C', "OSTREL32.HLP"),
                                   ":panel id=3000 title=\"Choose Destination\"\nHelp.\n");
    }

    // Fills C: with one file, then gives `spare` bytes back.
    bool Fill(size_t spare)
    {
        const std::string filler = drives_.Host('C', "FILLER");
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const std::string block(4096, 'f');
        off_t written = 0;
        for (;;) {
            const ssize_t got = ::write(fd, block.data(), block.size());
            if (got <= 0)
                break;
            written += got;
        }
        const bool full = errno == ENOSPC;
        const bool trimmed = ::ftruncate(fd, written > off_t(spare) ? written - off_t(spare) : 0) == 0;
        ::close(fd);
        return full && trimmed;
    }

    bool mounted_ = false;
};

TEST_F(DiskFullTest, SaveCurrentOptionsOnAFullDiskKeepsTheOldProfile)
{
    if (!MountSmallC())
        GTEST_SKIP() << "needs the right to mount a tmpfs (run as root)";
    ASSERT_EQ(fault::RunDriver({"save-options", "old", "1"}, errors_).exitCode, 0) << DriverErrors();
    // A profile larger than the room given back, as a profile of long lists is.
    {
        std::string text = testsupport::ReadFile(ProfilePath());
        text += "BIGLIST=hex:" + std::string(32768, 'a') + "\n";
        ASSERT_TRUE(testsupport::WriteFile(ProfilePath(), text));
    }
    const std::string old = testsupport::ReadFile(ProfilePath());
    ASSERT_TRUE(fault::ReadProfileLines(old).parsed);
    for (size_t spare : {size_t(0), size_t(4096), size_t(12288)}) {
        SCOPED_TRACE(std::to_string(spare) + " bytes free");
        ASSERT_TRUE(Fill(spare));
        const fault::DriverRun run = fault::RunDriver({"save-options", "new", "1"}, errors_);
        EXPECT_EQ(run.exitCode, 0) << "the program runs on: " << DriverErrors();
        const std::string box = "box Ostrel/PM|Cannot open configuration file C:\\OSTRELPM.INI: Customized options "
                                "cannot be read and will not be saved\n";
        const size_t first = run.output.find(box);
        EXPECT_NE(first, std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(box, first + 1), std::string::npos) << "shown once: " << run.output;
        ++fault::Totals().compared;
        EXPECT_EQ(testsupport::ReadFile(ProfilePath()), old) << "the old profile is whole";
        // Besides the profile, its lock, the help library and the filler only the program's
        // log of the failure (OSTRELPM.DBG) may be there.
        for (const std::string& name : fault::NamesIn(drives_.DriveRoot('C')))
            EXPECT_TRUE(name == "OSTRELPM.INI" || name == ".OSTRELPM.INI.lock" || name == "OSTREL32.HLP" ||
                        name == "FILLER" || name == "OSTRELPM.DBG")
                << name << " left behind";
        ::unlink(drives_.Host('C', "FILLER").c_str());
    }
}

}  // namespace
