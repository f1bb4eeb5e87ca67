// DosCopy: contents, mode, times and stored attributes; existing and read-only targets (links
// written through); the same file under two names; directory trees; a copy that runs out of
// space; a copy killed half-way and the leftovers of one; sparse files; a copy cancelled
// between two blocks.
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Lists the entries by name, without the two dot entries. The order is whatever readdir gives, so
// callers that expect several names sort them first. A directory that cannot be opened gives an
// empty list.
std::vector<std::string> Names(const std::string& directory)
{
    std::vector<std::string> names;
    if (DIR* stream = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(stream)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(stream);
    }
    return names;
}

// True when no temporary entry of the copy engine is left in the directory.
bool NoTemporaries(const std::string& directory)
{
    for (const std::string& name : Names(directory)) {
        // Tests for the prefix at position 0 only. It is wider than the ".ostrel-copy-" of the
        // planted names below, so anything beginning with ".ostrel-" counts.
        if (name.rfind(".ostrel-", 0) == 0)
            return false;
    }
    return true;
}

std::string Attribute(const std::string& path, const char* name)
{
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("<none>") : std::string(value, static_cast<std::size_t>(size));
}

// Flag 0 creates the attribute or replaces an existing one. The file must be writable for the
// caller, so tests set attributes before they take the write permission away.
bool SetAttribute(const std::string& path, const char* name, const std::string& value)
{
    return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// Uses lstat, so a symbolic link is described itself and not what it points to; the link tests
// depend on this. The structure is zeroed first, so a missing path gives mode 0, which is neither
// a link nor a directory.
struct stat Status(const std::string& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

// A small tmpfs mounted on a directory for the life of the object, when the test runs with
// the right to mount.
class SmallVolume {
public:
    // Mounts only as root and otherwise leaves the object unmounted without failing; a test asks
    // Mounted() and skips or drops that part. What the directory held before is hidden while the
    // mount lasts, so files meant for the volume are written after this.
    SmallVolume(const std::string& directory, const char* size) : directory_(directory)
    {
        const std::string options = std::string("size=") + size;
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    // Runs at the end of the test body, before the fixture removes its drives. A detached unmount
    // takes the volume out of the tree at once, even if something on it is still open.
    ~SmallVolume()
    {
        if (mounted_)
            ::umount2(directory_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    std::string directory_;
    bool mounted_ = false;
};

class DosCopyTest : public testsupport::TempDrivesTest {
protected:
    // Both switches outlast a single copy, so they are put back here rather than only at the end
    // of a test, which a failed ASSERT would not reach.
    void TearDown() override
    {
        DosSetVerifyBatched(FALSE);
        DosSetVerify(0);
    }
};

TEST_F(DosCopyTest, CopiesContentsModeTimesAndStoredAttributes)
{
    for (BOOL verify : {FALSE, TRUE}) {
        SCOPED_TRACE(verify ? "verify on" : "verify off");
        ASSERT_EQ(DosSetVerify(verify), NO_ERROR);
        // Neither FALSE nor TRUE, so the comparison below fails if the query leaves the variable
        // untouched.
        BOOL state = 2;
        ASSERT_EQ(DosQueryVerify(&state), NO_ERROR);
        EXPECT_EQ(state, verify);

        const std::string source = drives.Host('C', "REPORT.TXT");
        // The second round finds the copy made by the first. It is deleted because option 0
        // refuses an existing target.
        const std::string target = drives.Host('D', "COPY.TXT");
        ::unlink(target.c_str());
        ASSERT_TRUE(WriteFile(source, std::string(100000, 'r') + "end"));
        ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
        ASSERT_TRUE(SetAttribute(source, "user.DOSATTRIB", "0x24"));
        ASSERT_TRUE(SetAttribute(source, "user.comment", "kept"));
        // The first entry is the access time and the second the modification time. They are set
        // after the contents are written, since writing would move the modification time to now.
        const struct timespec times[2] = {{1000000000, 123456789}, {1200000000, 987654321}};
        ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

        ASSERT_EQ(DosCopy("C:\\REPORT.TXT", "D:\\COPY.TXT", 0), NO_ERROR);
        const struct stat copied = Status(target);  // before reading, which moves the access time
        EXPECT_EQ(ReadFile(target), ReadFile(source));
        EXPECT_EQ(copied.st_mode & 07777, 0640u);
        EXPECT_EQ(copied.st_mtim.tv_sec, 1200000000);
        EXPECT_EQ(copied.st_mtim.tv_nsec, 987654321);
        EXPECT_EQ(copied.st_atim.tv_sec, 1000000000);
        EXPECT_EQ(Attribute(target, "user.DOSATTRIB"), "0x24");
        EXPECT_EQ(Attribute(target, "user.comment"), "kept");
        EXPECT_TRUE(NoTemporaries(drives.DriveRoot('D')));
    }
}

// The copy into a name known to be free takes shorter ways (no second look at the source,
// none at the target, the stored bits carried by the extended attributes): it must still
// carry everything, one file after another, without one file's attributes reaching the next.
TEST_F(DosCopyTest, CopiesIntoANewNameFileAfterFile)
{
    struct Case {
        const char* name;
        mode_t mode;
        const char* stored;   // user.DOSATTRIB of the source, or null for none
        const char* comment;  // user.comment of the source, or null for none
    };
    const Case cases[] = {
        {"PLAIN.TXT", 0644, nullptr, nullptr},         {"HIDDEN.TXT", 0640, "0x22", "kept"},
        {"AFTER.TXT", 0600, nullptr, nullptr},         {"RDONLY.TXT", 0444, "0x21", "read-only too"},
        {"LAST.TXT", 0644, nullptr, "only a comment"},
    };
    ASSERT_EQ(::mkdir(drives.Host('D', "NEW").c_str(), 0755), 0);
    ASSERT_EQ(DosSetVerifyBatched(TRUE), NO_ERROR);
    ASSERT_EQ(DosSetVerify(TRUE), NO_ERROR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = drives.Host('C', c.name);
        ASSERT_TRUE(WriteFile(source, std::string("contents of ") + c.name));
        if (c.stored != nullptr) {
            ASSERT_TRUE(SetAttribute(source, "user.DOSATTRIB", c.stored));
        }
        if (c.comment != nullptr) {
            ASSERT_TRUE(SetAttribute(source, "user.comment", c.comment));
        }
        const struct timespec times[2] = {{1100000000, 5}, {1300000000, 7}};
        ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
        // The mode comes last because RDONLY.TXT becomes 0444, and without write permission an
        // ordinary user could no longer set its attributes.
        ASSERT_EQ(::chmod(source.c_str(), c.mode), 0);

        ASSERT_EQ(DosCopyToNewName(std::string("C:\\") + c.name, "D:\\NEW\\", c.name, 0), NO_ERROR);
        const std::string target = drives.Host('D', std::string("NEW/") + c.name);
        const struct stat copied = Status(target);
        EXPECT_EQ(ReadFile(target), ReadFile(source));
        EXPECT_EQ(copied.st_mode & 07777, c.mode);
        EXPECT_EQ(copied.st_mtim.tv_sec, 1300000000);
        EXPECT_EQ(copied.st_mtim.tv_nsec, 7);
        EXPECT_EQ(Attribute(target, "user.DOSATTRIB"), c.stored != nullptr ? c.stored : "<none>");
        EXPECT_EQ(Attribute(target, "user.comment"), c.comment != nullptr ? c.comment : "<none>");
        // A second copy to the same name must be refused: this call is for free names and must not
        // overwrite when the name turns out to be taken.
        EXPECT_EQ(DosCopyToNewName(std::string("C:\\") + c.name, "D:\\NEW\\", c.name, 0), ERROR_ACCESS_DENIED)
            << "a name taken is refused, and the copy there stays whole";
        EXPECT_EQ(ReadFile(target), ReadFile(source));
    }
    DosSetVerifyBatched(FALSE);
    EXPECT_TRUE(NoTemporaries(drives.Host('D', "NEW")));
}

TEST_F(DosCopyTest, ExistingAndReadOnlyTargets)
{
    struct Case {
        const char* name;
        ULONG options;
        mode_t targetMode;  // 0: the target is a directory
        APIRET expected;
        const char* contents;  // of the target afterwards
    };
    // A read-only target is refused for both replace and append, and a directory is never replaced
    // by a file. Append gives "old" followed by "new", so "oldnew" shows the old contents kept in
    // front.
    const Case cases[] = {
        {"no option", 0, 0644, ERROR_ACCESS_DENIED, "old"},
        {"replace", DCPY_EXISTING, 0644, NO_ERROR, "new"},
        {"append", DCPY_APPEND, 0644, NO_ERROR, "oldnew"},
        {"read-only, replace", DCPY_EXISTING, 0444, ERROR_ACCESS_DENIED, "old"},
        {"read-only, append", DCPY_APPEND, 0444, ERROR_ACCESS_DENIED, "old"},
        {"directory in the way", DCPY_EXISTING, 0, ERROR_ACCESS_DENIED, nullptr},
    };
    ASSERT_TRUE(WriteFile(drives.Host('C', "NEW.TXT"), "new"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = drives.Host('D', "T.TXT");
        // Clears the target of the case before, whatever its kind or mode, so that each case
        // starts from exactly the target it describes.
        testsupport::RemoveTree(target);
        if (c.targetMode == 0) {
            ASSERT_TRUE(testsupport::MakeDirs(target));
        } else {
            ASSERT_TRUE(WriteFile(target, "old"));
            ASSERT_EQ(::chmod(target.c_str(), c.targetMode), 0);
        }
        // The inode number identifies the file itself. If a refused copy had swapped in another
        // file with the same contents, only this number would tell.
        const ino_t before = Status(target).st_ino;
        EXPECT_EQ(DosCopy("C:\\NEW.TXT", "D:\\T.TXT", c.options), c.expected);
        if (c.contents != nullptr) {
            EXPECT_EQ(ReadFile(target), c.contents);
        }
        if (c.expected != NO_ERROR) {
            EXPECT_EQ(Status(target).st_ino, before) << "a refused target is not replaced";
        }
        if (c.options == DCPY_APPEND && c.expected == NO_ERROR) {
            EXPECT_EQ(Status(target).st_mode & 0777, c.targetMode) << "an appended target keeps its mode";
        }
        EXPECT_TRUE(NoTemporaries(drives.DriveRoot('D')));
    }
}

TEST_F(DosCopyTest, RefusesTheSameFileUnderAnyName)
{
    // The one file is reached through a second drive letter, another letter case, a hard link and
    // a symbolic link. Comparing the path texts would miss all four, and a replace or append would
    // then read the file that it is writing.
    const std::string source = drives.Host('C', "DATA.TXT");
    ASSERT_TRUE(WriteFile(source, "precious"));
    ASSERT_EQ(::link(source.c_str(), drives.Host('C', "HARD.TXT").c_str()), 0);
    ASSERT_EQ(::symlink("DATA.TXT", drives.Host('C', "SOFT.TXT").c_str()), 0);
    // E: maps the very directory of C:.
    const std::string map =
        "C=" + drives.DriveRoot('C') + ",D=" + drives.DriveRoot('D') + ",E=" + drives.DriveRoot('C');
    ASSERT_EQ(::setenv("OSTREL_DRIVES", map.c_str(), 1), 0);
    // The changed variable takes effect only when the map is loaded again; until then E: is not
    // the directory of C:.
    dos::ReloadDriveMap();

    const char* targets[] = {"E:\\DATA.TXT", "C:\\data.txt", "C:\\HARD.TXT", "C:\\SOFT.TXT"};
    // Both options are tried because either would touch an existing target. The answer must be the
    // sharing violation, not the access denied that a target already there gets without an option.
    for (const char* target : targets) {
        for (ULONG options : {ULONG{DCPY_EXISTING}, ULONG{DCPY_APPEND}}) {
            EXPECT_EQ(DosCopy("C:\\DATA.TXT", target, options), ERROR_SHARING_VIOLATION) << target;
        }
    }
    EXPECT_EQ(ReadFile(source), "precious");
    EXPECT_TRUE(NoTemporaries(drives.DriveRoot('C')));
}

TEST_F(DosCopyTest, AnswersMissingNames)
{
    ASSERT_TRUE(WriteFile(drives.Host('C', "A.TXT"), "a"));
    // A missing last name in the source gives ERROR_FILE_NOT_FOUND, while a missing directory on
    // the way gives ERROR_PATH_NOT_FOUND, on the source side and the target side alike. In the
    // last line both names are good, so only the option value can be what is refused.
    EXPECT_EQ(DosCopy("C:\\NONE.TXT", "D:\\A.TXT", 0), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosCopy("C:\\NODIR\\A.TXT", "D:\\A.TXT", 0), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosCopy("C:\\A.TXT", "D:\\NODIR\\A.TXT", 0), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosCopy("C:\\A.TXT", "Q:\\A.TXT", 0), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosCopy("C:\\A.TXT", "D:\\A.TXT", 0x100), ERROR_INVALID_PARAMETER);
}

TEST_F(DosCopyTest, CopiesTreesWithLinksAsLinks)
{
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/TOP.TXT"), "top"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/SUB/DEEP.TXT"), "deep"));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "TREE/EMPTY")));
    ASSERT_EQ(::symlink("SUB/DEEP.TXT", drives.Host('C', "TREE/LINK").c_str()), 0);
    ASSERT_EQ(::symlink(drives.DriveRoot('D').c_str(), drives.Host('C', "TREE/OUT").c_str()), 0);
    // The source directory is read-only, and its copy must end up so too. The copy therefore has
    // to fill SUB first and set the mode afterwards, or an ordinary user could not create DEEP.TXT
    // in it.
    ASSERT_EQ(::chmod(drives.Host('C', "TREE/SUB").c_str(), 0555), 0);

    ASSERT_EQ(DosCopy("C:\\TREE", "D:\\TREE", 0), NO_ERROR);
    EXPECT_EQ(ReadFile(drives.Host('D', "TREE/TOP.TXT")), "top");
    EXPECT_EQ(ReadFile(drives.Host('D', "TREE/SUB/DEEP.TXT")), "deep");
    EXPECT_TRUE(S_ISDIR(Status(drives.Host('D', "TREE/EMPTY")).st_mode));
    EXPECT_EQ(Status(drives.Host('D', "TREE/SUB")).st_mode & 0777, 0555u);
    // readlink adds no terminating zero. The zeroed buffer and the size one short of it leave one
    // in place for the string comparison.
    char text[256] = {};
    ASSERT_TRUE(S_ISLNK(Status(drives.Host('D', "TREE/LINK")).st_mode));
    ASSERT_GT(::readlink(drives.Host('D', "TREE/LINK").c_str(), text, sizeof text - 1), 0);
    // The link text is relative and is copied as it stands, so the copied link points into the
    // copied tree and not back to the source.
    EXPECT_STREQ(text, "SUB/DEEP.TXT");
    EXPECT_TRUE(S_ISLNK(Status(drives.Host('D', "TREE/OUT")).st_mode)) << "a link to a directory is not entered";
    EXPECT_TRUE(NoTemporaries(drives.DriveRoot('D')));

    // A second copy onto the existing tree needs the replace option, and then merges.
    ASSERT_TRUE(WriteFile(drives.Host('D', "TREE/EXTRA.TXT"), "extra"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/TOP.TXT"), "top 2"));
    // Without the option an existing directory is refused as a whole, and TOP.TXT must still have
    // its first contents.
    EXPECT_EQ(DosCopy("C:\\TREE", "D:\\TREE", 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFile(drives.Host('D', "TREE/TOP.TXT")), "top");
    // The first copy gave this directory the mode 0555. It is made writable so that the merge can
    // replace DEEP.TXT in it.
    ASSERT_EQ(::chmod(drives.Host('D', "TREE/SUB").c_str(), 0755), 0);
    EXPECT_EQ(DosCopy("C:\\TREE", "D:\\TREE", DCPY_EXISTING), NO_ERROR);
    EXPECT_EQ(ReadFile(drives.Host('D', "TREE/TOP.TXT")), "top 2");
    // EXTRA.TXT exists only in the target, so its survival shows that the trees are merged and the
    // old one is not removed first.
    EXPECT_EQ(ReadFile(drives.Host('D', "TREE/EXTRA.TXT")), "extra");
    ::chmod(drives.Host('C', "TREE/SUB").c_str(), 0755);
}

TEST_F(DosCopyTest, RefusesADirectoryIntoItself)
{
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/SUB/A.TXT"), "a"));
    // Copying a tree below itself would keep finding its own output as new source. It is refused
    // whether the target is a new name or a directory already there.
    EXPECT_EQ(DosCopy("C:\\TREE", "C:\\TREE\\SUB\\COPY", 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosCopy("C:\\TREE", "C:\\TREE\\SUB", DCPY_EXISTING), ERROR_ACCESS_DENIED);
    // Here the target is the source directory itself in another letter case, so the answer is the
    // same-file error rather than the one for a target inside the source.
    EXPECT_EQ(DosCopy("C:\\TREE", "C:\\tree", DCPY_EXISTING), ERROR_SHARING_VIOLATION);
    // The listing must be unchanged: the refusal comes before COPY or anything else is created.
    EXPECT_EQ(Names(drives.Host('C', "TREE/SUB")), std::vector<std::string>{"A.TXT"});
}

TEST_F(DosCopyTest, DiskFullLeavesTheOldTargetWhole)
{
    // Mounted over the root of drive D:, which from here on has 1 MiB in all. The sources of 3 MiB
    // stay on C: and cannot fit.
    SmallVolume volume(drives.DriveRoot('D'), "1m");
    if (!volume.Mounted()) {
        GTEST_SKIP() << "needs the right to mount a small tmpfs (run as root)";
    }
    ASSERT_TRUE(WriteFile(drives.Host('D', "T.DAT"), "old contents"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "BIG.DAT"), std::string(3 << 20, 'b')));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "TREE")));
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/BIG.DAT"), std::string(3 << 20, 'b')));

    EXPECT_EQ(DosCopy("C:\\BIG.DAT", "D:\\T.DAT", DCPY_EXISTING), ERROR_DISK_FULL);
    EXPECT_EQ(ReadFile(drives.Host('D', "T.DAT")), "old contents");
    // An append that runs out of space must take back the part it wrote, or leave the target alone
    // until the end; either way the old contents have to be exact.
    EXPECT_EQ(DosCopy("C:\\BIG.DAT", "D:\\T.DAT", DCPY_APPEND), ERROR_DISK_FULL);
    EXPECT_EQ(ReadFile(drives.Host('D', "T.DAT")), "old contents");
    EXPECT_EQ(DosCopy("C:\\TREE", "D:\\TREE", 0), ERROR_DISK_FULL);
    // The one name left covers three things at once: no TREE, no temporary and no second file from
    // any of the failed copies.
    EXPECT_EQ(Names(drives.DriveRoot('D')), std::vector<std::string>{"T.DAT"}) << "no partial tree is left";
}

TEST_F(DosCopyTest, ExistingLinkIsWrittenThrough)
{
    struct Case {
        const char* name;
        ULONG options;
        const char* contents;  // of the linked file afterwards
    };
    const Case cases[] = {
        {"replace", DCPY_EXISTING, "new"},
        {"append", DCPY_APPEND, "oldnew"},
    };
    ASSERT_TRUE(WriteFile(drives.Host('C', "NEW.TXT"), "new"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string real = drives.Host('D', "SUB/REAL.TXT");
        const std::string link = drives.Host('D', "LINK.TXT");
        ::unlink(link.c_str());
        ASSERT_TRUE(WriteFile(real, "old"));
        // The link text is relative to the directory of the link, so it leads to SUB/REAL.TXT on
        // drive D:.
        ASSERT_EQ(::symlink("SUB/REAL.TXT", link.c_str()), 0);
        EXPECT_EQ(DosCopy("C:\\NEW.TXT", "D:\\LINK.TXT", c.options), NO_ERROR);
        EXPECT_TRUE(S_ISLNK(Status(link).st_mode)) << "the link stays";
        // Read through the real name, so new contents here mean that the copy went to the linked
        // file and did not put a file in the place of the link.
        EXPECT_EQ(ReadFile(real), c.contents);
        EXPECT_TRUE(NoTemporaries(drives.DriveRoot('D')));
        // The link and its file are in different directories, and both are checked because a
        // temporary could have been left in either.
        EXPECT_TRUE(NoTemporaries(drives.Host('D', "SUB")));
    }
}

// The temporaries a killed copy leaves (named after their writer's process) are removed by
// the next copy into the directory; those of a live writer and other hidden names stay.
TEST_F(DosCopyTest, NextCopyRemovesTheTemporariesOfAKilledCopy)
{
    // Gives a process number that belongs to no running process. The child must be waited for:
    // until then it stays as a zombie and its number still counts as in use.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string deadFile = ".ostrel-copy-" + std::to_string(gone) + "-Ab12Cd";
    const std::string deadTree = ".ostrel-copy-" + std::to_string(gone) + "-Ef34Gh";
    // The parent of the test process is still running, so its number stands for a live writer.
    const std::string liveFile = ".ostrel-copy-" + std::to_string(::getppid()) + "-Ij56Kl";
    // Names close to the pattern that must stay: one has a letter where the process number
    // belongs, one is merely hidden, and one ends in five characters where the temporaries have
    // six.
    const char* others[] = {".ostrel-copy-x-Ab12Cd", ".hidden", ".ostrel-copy-1-short"};
    ASSERT_TRUE(WriteFile(drives.Host('D', "DIR/" + deadFile), std::string(4096, 'd')));
    ASSERT_TRUE(WriteFile(drives.Host('D', "DIR/" + deadTree + "/SUB/A.TXT"), "a"));
    // A tree left by a killed copy can contain read-only directories. The removal has to make SUB
    // writable before it can delete A.TXT in it, unless it runs as root.
    ASSERT_EQ(::chmod(drives.Host('D', "DIR/" + deadTree + "/SUB").c_str(), 0555), 0);
    ASSERT_TRUE(WriteFile(drives.Host('D', "DIR/" + liveFile), "live"));
    for (const char* other : others)
        ASSERT_TRUE(WriteFile(drives.Host('D', std::string("DIR/") + other), "x"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "A.TXT"), "a"));
    // One of a dead writer's names that another user put there is not ours to remove.
    const std::string foreign = ".ostrel-copy-" + std::to_string(gone) + "-Mn78Op";
    ASSERT_TRUE(WriteFile(drives.Host('D', "DIR/" + foreign), "foreign"));
    // Giving a file to another user needs privilege. Without it the call fails, the file is taken
    // away again and the expected list leaves it out, so the test runs for ordinary users as well.
    const bool foreignOwned = ::lchown(drives.Host('D', "DIR/" + foreign).c_str(), ::geteuid() + 1, -1) == 0;
    if (!foreignOwned)
        ::unlink(drives.Host('D', "DIR/" + foreign).c_str());

    ASSERT_EQ(DosCopy("C:\\A.TXT", "D:\\DIR\\A.TXT", 0), NO_ERROR);
    std::vector<std::string> names = Names(drives.Host('D', "DIR"));
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {".hidden", ".ostrel-copy-1-short", ".ostrel-copy-x-Ab12Cd", "A.TXT", liveFile};
    if (foreignOwned)
        expected.push_back(foreign);
    // The names are sorted on both sides, because the directory order is arbitrary and the process
    // numbers change from run to run.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// The start-up sweep: the directories a killed copy noted in the runtime directory lose the
// temporaries it left, even where no copy goes again; a live writer's journal stays.
TEST_F(DosCopyTest, TheStartUpSweepRemovesWhatAKilledCopyNoted)
{
    // As in the test before, the child is waited for so that its number is free and its files
    // count as those of a dead writer.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string runtime = drives.Root() + "/run-sweep";
    setenv("OSTREL_RUNTIME_DIR", runtime.c_str(), 1);
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    const std::string dead = ".ostrel-copy-" + std::to_string(gone) + "-Ab12Cd";
    // A line feed is legal in a host name, so the journal cannot separate its entries by lines;
    // the zero bytes below can, since no path contains one.
    const std::string lineFeedDir = drives.Host('D', "LINE\nFEED");
    ASSERT_TRUE(WriteFile(lineFeedDir + "/" + dead, "half"));
    ASSERT_TRUE(WriteFile(lineFeedDir + "/KEEP.TXT", "keep"));
    const std::string journal = runtime + "/copy-temporaries-" + std::to_string(gone);
    // The journal has three entries: a real directory, one that does not exist, and a last one
    // without its ending zero, as a writer killed in the middle of a write would leave it. The
    // sweep has to clean the first and get past the other two.
    ASSERT_TRUE(
        WriteFile(journal, lineFeedDir + std::string(1, '\0') + "/nonexistent" + std::string(1, '\0') + "/cut"));
    const std::string liveJournal = runtime + "/copy-temporaries-" + std::to_string(::getppid());
    // Names the same directory as the dead journal, so only the process number in its file name
    // can be what keeps it.
    ASSERT_TRUE(WriteFile(liveJournal, lineFeedDir + std::string(1, '\0')));
    DosSweepCopyTemporaries();
    // The temporary goes and the ordinary file beside it stays, so the sweep chooses by name and
    // does not empty the directory.
    EXPECT_EQ(Names(lineFeedDir), std::vector<std::string>{"KEEP.TXT"});
    struct stat status;
    EXPECT_NE(::lstat(journal.c_str(), &status), 0) << "the dead writer's journal goes";
    EXPECT_EQ(::lstat(liveJournal.c_str(), &status), 0) << "a live writer's stays";
    unsetenv("OSTREL_RUNTIME_DIR");
}

// A copy killed at any instant leaves no temporary file beside its target: the file is
// written unnamed and named only when complete.
TEST_F(DosCopyTest, KilledCopyLeavesNothingBehind)
{
    // 48 MiB, so that the copy lasts long enough to be caught by a kill a few milliseconds after
    // it starts.
    ASSERT_TRUE(WriteFile(drives.Host('C', "BIG.DAT"), std::string(std::size_t{48} << 20, 'k')));
    ASSERT_TRUE(WriteFile(drives.Host('D', "OLD.DAT"), "old"));
    int killedHalfWay = 0;
    // Stops after five kills that hit a running copy, or after forty tries. Odd attempts replace
    // OLD.DAT and even ones create NEW.DAT. The delay steps from 2 to 23 ms: the new name gets 2,
    // 8, 14 and 20, the replacement 5, 11, 17 and 23.
    for (int attempt = 0; attempt < 40 && killedHalfWay < 5; ++attempt) {
        const bool replace = attempt % 2 == 1;
        const char* target = replace ? "D:\\OLD.DAT" : "D:\\NEW.DAT";
        ::unlink(drives.Host('D', "NEW.DAT").c_str());
        // The child does only the copy and leaves through _exit, so it does not run the
        // destructors and exit handlers it inherited, which could remove the drives the parent
        // still uses.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(static_cast<int>(DosCopy("C:\\BIG.DAT", target, replace ? DCPY_EXISTING : 0)));
        ::usleep(static_cast<useconds_t>(2000 + 3000 * (attempt % 8)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A copy that finished before the signal ends normally and does not count. One killed
        // after its target was already complete is sorted out by the test inside.
        if (WIFSIGNALED(status)) {
            const std::string left = replace ? ReadFile(drives.Host('D', "OLD.DAT")) : "";
            if (replace ? left == "old" : ::access(drives.Host('D', "NEW.DAT").c_str(), F_OK) != 0)
                ++killedHalfWay;
        }
        // A replacement is linked in under a named temporary for the moment before its rename;
        // a kill in that moment leaves it, and the next copy into the directory (another
        // process, as the next start of the program is) removes it.
        if (!NoTemporaries(drives.DriveRoot('D'))) {
            const pid_t next = ::fork();
            ASSERT_GE(next, 0);
            if (next == 0)
                ::_exit(static_cast<int>(DosCopy("C:\\BIG.DAT", "D:\\NEXT.DAT", DCPY_EXISTING)));
            int nextStatus = 0;
            ASSERT_EQ(::waitpid(next, &nextStatus, 0), next);
            EXPECT_TRUE(NoTemporaries(drives.DriveRoot('D'))) << "attempt " << attempt << ": left after the next copy";
            ::unlink(drives.Host('D', "NEXT.DAT").c_str());
        }
        if (replace) {
            const std::string left = ReadFile(drives.Host('D', "OLD.DAT"));
            // A replacement has two allowed results, the old three bytes or all 48 MiB. Any other
            // size would be a half-written target.
            EXPECT_TRUE(left == "old" || left.size() == std::size_t{48} << 20) << "the target is old or whole";
            // Puts the old contents back, so that the next replacement can again be told from one
            // that did nothing.
            ASSERT_TRUE(WriteFile(drives.Host('D', "OLD.DAT"), "old"));
        }
    }
    // On a machine fast enough to finish every copy, nothing about a kill was shown, so the test
    // is reported as skipped and not as passed.
    if (killedHalfWay == 0)
        GTEST_SKIP() << "every copy finished before it could be killed";
}

// Holes stay holes, as cp --sparse=auto keeps them: on the same file system and across to
// a tmpfs, by itself and appended.
TEST_F(DosCopyTest, SparseFilesKeepTheirHoles)
{
    constexpr off_t kSize = off_t{1} << 30;
    const std::string source = drives.Host('C', "SPARSE.DAT");
    {
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // The size is set without writing any data, so the whole gigabyte is one hole. The three
        // small writes then turn only the blocks around them into data.
        ASSERT_EQ(::ftruncate(fd, kSize), 0);
        ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
        ASSERT_EQ(::pwrite(fd, "middle", 6, kSize / 2), 6);
        ASSERT_EQ(::pwrite(fd, "tail", 4, kSize - 4), 4);
        ::close(fd);
    }
    std::vector<std::pair<const char*, const char*>> targets = {{"same file system", "C:\\COPY.DAT"}};
    testsupport::MakeDirs(drives.Host('C', "MNT"));
    // 64 MiB against a file of 1 GiB: a copy that wrote the holes out as zeros would also run out
    // of space here.
    SmallVolume tmpfs(drives.Host('C', "MNT"), "64m");
    if (tmpfs.Mounted())
        targets.push_back({"tmpfs", "C:\\MNT\\COPY.DAT"});
    // Reads exactly size bytes at an offset. A failed or short read gives "<unread>", so it cannot
    // be taken for the zeros expected from a hole.
    auto readAt = [](const std::string& path, off_t at, std::size_t size) {
        std::string text(size, '\0');
        const int fd = ::open(path.c_str(), O_RDONLY);
        const ssize_t got = fd < 0 ? -1 : ::pread(fd, text.data(), size, at);
        if (fd >= 0)
            ::close(fd);
        return got == static_cast<ssize_t>(size) ? text : std::string("<unread>");
    };
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name);
        ASSERT_EQ(DosCopy("C:\\SPARSE.DAT", target, 0), NO_ERROR);
        // Skips the three characters of "C:\". The backslashes left in the name are turned into
        // slashes below, so MNT\COPY.DAT becomes MNT/COPY.DAT under the root of C:.
        const std::string copy = drives.Host('C', std::string(target + 3));
        std::string hostCopy = copy;
        for (char& c : hostCopy)
            if (c == '\\')
                c = '/';
        const struct stat status = Status(hostCopy);
        EXPECT_EQ(status.st_size, kSize);
        // st_blocks counts units of 512 bytes whatever the block size. Less than 1 MiB allocated
        // for a size of 1 GiB means that the holes were kept.
        EXPECT_LT(status.st_blocks * 512, off_t{1} << 20) << "the holes were written";
        EXPECT_EQ(readAt(hostCopy, 0, 4), "head");
        EXPECT_EQ(readAt(hostCopy, kSize / 2, 6), "middle");
        EXPECT_EQ(readAt(hostCopy, kSize - 4, 4), "tail");
        // A quarter of the way in lies inside a hole, which must read as zeros.
        EXPECT_EQ(readAt(hostCopy, kSize / 4, 4), std::string(4, '\0'));

        // Appending places the source behind the first copy, so the size doubles to 2 GiB and the
        // old middle appears again at 1.5 GiB. The hole after the last data must be kept here as
        // well, which the allocated size shows.
        ASSERT_EQ(DosCopy("C:\\SPARSE.DAT", target, DCPY_APPEND), NO_ERROR);
        const struct stat appended = Status(hostCopy);
        EXPECT_EQ(appended.st_size, 2 * kSize);
        EXPECT_LT(appended.st_blocks * 512, off_t{1} << 20) << "the appended holes were written";
        EXPECT_EQ(readAt(hostCopy, kSize + kSize / 2, 6), "middle");
        EXPECT_EQ(readAt(hostCopy, 2 * kSize - 4, 4), "tail");
        ::unlink(hostCopy.c_str());
    }
}

// A cancel flag set before the copy or while it runs (seen by the bytes its temporary holds)
// stops the copy between two blocks: ERROR_INTERRUPT, the old target whole, no temporary
// left. The source has many small data extents, so that its copy takes many blocks.
TEST_F(DosCopyTest, ACancelStopsTheCopyBetweenBlocks)
{
    const std::string source = drives.Host('C', "MANY.DAT");
    {
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        // Writes 4 KiB at every 128 KiB, 8192 times: 32 MiB of data spread over almost 1 GiB. The
        // gaps keep the pieces apart as separate extents.
        for (off_t at = 0; at < (off_t{8192} << 17); at += off_t{1} << 17)
            ASSERT_EQ(::pwrite(fd, block.data(), block.size(), at), 4096);
        ::close(fd);
    }
    struct Case {
        const char* what;
        bool setBefore;
    };
    for (const Case& c : {Case{"set before the copy", true}, Case{"set while it copies", false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFile(drives.Host('C', "OUT.DAT"), "old"));
        std::atomic<USHORT> cancel{USHORT(c.setBefore ? 1 : 0)};
        std::atomic<bool> done{false};
        // Raises the flag as soon as the volume reports bytes being written, which puts the cancel
        // in the middle of the copy. It also ends on done, so that a copy it never catches cannot
        // leave it looping. With the flag set beforehand it ends at once.
        std::thread watcher([&] {
            while (!done && !cancel) {
                ULONGLONG bytes = 0;
                if (DosQueryBytesBeingWritten("C:\\", &bytes) == NO_ERROR && bytes > 0)
                    cancel = 1;
            }
        });
        DosSetCopyCancel(&cancel);
        const APIRET rc = DosCopy("C:\\MANY.DAT", "C:\\OUT.DAT", DCPY_EXISTING);
        // Taken back before anything else, because the flag is local to this round of the loop and
        // a later copy must not look at it after it is gone.
        DosSetCopyCancel(nullptr);
        done = true;
        // Joined before the result is judged, so that cancel no longer changes and the thread does
        // not outlive the two flags it reads.
        watcher.join();
        // Success with the flag still at 0 means that the watcher was too late, which shows
        // nothing about cancelling. Success with the flag set goes on and fails the check for
        // ERROR_INTERRUPT.
        if (rc == NO_ERROR && cancel == 0)
            GTEST_SKIP() << "the copy ended before the watcher saw it";
        EXPECT_EQ(rc, ERROR_INTERRUPT);
        EXPECT_EQ(ReadFile(drives.Host('C', "OUT.DAT")), "old") << "the old target stays whole";
        EXPECT_TRUE(NoTemporaries(drives.Host('C', ""))) << "the temporary is removed";
    }
    // The same copy without a flag must run to its end, which shows that the earlier cancels leave
    // no lasting state behind.
    ASSERT_EQ(DosCopy("C:\\MANY.DAT", "C:\\OUT.DAT", DCPY_EXISTING), NO_ERROR) << "no flag: the copy runs";
    EXPECT_EQ(Status(drives.Host('C', "OUT.DAT")).st_size, Status(source).st_size);
}

}  // namespace
