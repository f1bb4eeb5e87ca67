// The tree walker: entries as themselves (links not followed, mount points told), directories
// opened from the one above them, removals in the directory that holds the entry.
#include "platform/doscalls.h"
#include "platform/treewalk.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

namespace {

// lstat looks at the name itself, so a link whose target is missing still counts as existing.
// Every failure gives false, not only a missing entry.
bool Exists(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

using TreeWalkTest = testsupport::TempDrivesTest;

// A mount made by a test, taken away when it goes, whatever the test's end.
struct Mounted {
    std::string where;
    // True only when the mount succeeded. The destructor unmounts on this flag alone, so a failed
    // mount leaves the target directory untouched.
    bool ok = false;
    Mounted(const std::string& source, const std::string& target, const char* type, unsigned long flags)
        : where(target), ok(::mount(source.c_str(), target.c_str(), type, flags, nullptr) == 0)
    {
    }
    ~Mounted()
    {
        // MNT_DETACH takes the mount out of the tree even while something still uses it, so an
        // open handle cannot keep it there and get in the way of removing the temporary drives.
        if (ok)
            ::umount2(where.c_str(), MNT_DETACH);
    }
};

// Lists one open directory as name to kind. The map makes comparisons independent of the order in
// which the host returns entries, and a name returned twice would keep its last kind.
std::map<std::string, TreeEntryKind> Read(HTREE tree)
{
    std::vector<TREEENTRY> entries;
    EXPECT_EQ(DosReadTree(tree, "*", 0x37, entries), NO_ERROR);
    std::map<std::string, TreeEntryKind> kinds;
    for (const TREEENTRY& entry : entries)
        kinds[entry.find.achName] = entry.kind;
    return kinds;
}

TEST_F(TreeWalkTest, EntriesAreTakenAsThemselves)
{
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "T/FILE.TXT"), "f"));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "T/SUB")));
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "KEEP/PRECIOUS.TXT"), "p"));
    // The target is resolved from T, where the link lies, so TODIR leads to the KEEP directory
    // beside T. Anything that followed it would reach PRECIOUS.TXT.
    ASSERT_EQ(::symlink("../KEEP", drives.Host('D', "T/TODIR").c_str()), 0);
    ASSERT_EQ(::symlink("/", drives.Host('D', "T/TOROOT").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", drives.Host('D', "T/DANGLING").c_str()), 0);
    TreeHandle tree;
    ASSERT_EQ(DosOpenTree("D:\\T\\", tree.out()), NO_ERROR);
    // The maps are compared whole, so an extra entry such as ".." fails the test just as a missing
    // one does. DANGLING must be listed although its target does not exist.
    const std::map<std::string, TreeEntryKind> expected = {
        {"FILE.TXT", TreeEntryKind::File}, {"SUB", TreeEntryKind::Directory}, {"TODIR", TreeEntryKind::Link},
        {"TOROOT", TreeEntryKind::Link},   {"DANGLING", TreeEntryKind::Link},
    };
    EXPECT_EQ(Read(tree.get()), expected);

    TreeHandle link;
    EXPECT_EQ(DosOpenSubTree(tree.get(), "TODIR", link.out()), ERROR_DIRECTORY) << "a link is not entered";
    EXPECT_EQ(DosOpenTree("D:\\T\\TODIR\\", link.out()), ERROR_DIRECTORY) << "nor as the top of a walk";
    // The name must be an entry of the open directory; ".." would let a walk climb out of its top.
    EXPECT_EQ(DosOpenSubTree(tree.get(), "..", link.out()), ERROR_INVALID_NAME);
    // A link to a directory is still not a directory to remove: links go through DosDeleteInTree,
    // as the loop below does.
    EXPECT_EQ(DosDeleteDirInTree(tree.get(), "TODIR"), ERROR_DIRECTORY);
    for (const char* name : {"TODIR", "TOROOT", "DANGLING", "FILE.TXT"})
        EXPECT_EQ(DosDeleteInTree(tree.get(), name), NO_ERROR) << name;
    // The two removals do not stand in for each other: a directory is refused here and goes only
    // by DosDeleteDirInTree, which succeeds because SUB is empty.
    EXPECT_EQ(DosDeleteInTree(tree.get(), "SUB"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosDeleteDirInTree(tree.get(), "SUB"), NO_ERROR);
    EXPECT_TRUE(Read(tree.get()).empty());
    // Removing TODIR must have taken the link and nothing behind it.
    EXPECT_TRUE(Exists(drives.Host('D', "KEEP/PRECIOUS.TXT")));
}

// A directory renamed away and replaced by a link after the walk opened it: the open
// directory is still the one the walk read, and the link is met as a link.
TEST_F(TreeWalkTest, ADirectorySwappedForALinkIsNotFollowed)
{
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "T/SUB/IN.TXT"), "i"));
    // The same file name as in T/SUB, so a walk that wrongly followed the link would find just the
    // file it expects and could delete it.
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "KEEP/IN.TXT"), "p"));
    TreeHandle tree;
    ASSERT_EQ(DosOpenTree("D:\\T", tree.out()), NO_ERROR);
    // The kind is read before the swap, so what the walk knows about SUB is out of date when it
    // opens it. The open must therefore check the entry again and not rely on the listing.
    ASSERT_EQ(Read(tree.get()).at("SUB"), TreeEntryKind::Directory);
    ASSERT_EQ(::rename(drives.Host('D', "T/SUB").c_str(), drives.Host('D', "MOVED").c_str()), 0);
    ASSERT_EQ(::symlink("../KEEP", drives.Host('D', "T/SUB").c_str()), 0);
    TreeHandle sub;
    EXPECT_EQ(DosOpenSubTree(tree.get(), "SUB", sub.out()), ERROR_DIRECTORY);
    EXPECT_EQ(DosDeleteInTree(tree.get(), "SUB"), NO_ERROR);
    EXPECT_TRUE(Exists(drives.Host('D', "KEEP/IN.TXT")));
}

// The id of an open directory is the directory read, whatever its path leads to since: a
// copy by path checks the path against it before it takes a file from there.
TEST_F(TreeWalkTest, AnOpenDirectoryKeepsItsIdWhenItsPathIsSwapped)
{
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "T/SUB/IN.TXT"), "i"));
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "KEEP/IN.TXT"), "p"));
    TreeHandle tree;
    ASSERT_EQ(DosOpenTree("D:\\T", tree.out()), NO_ERROR);
    TreeHandle sub;
    ASSERT_EQ(DosOpenSubTree(tree.get(), "SUB", sub.out()), NO_ERROR);
    DIRECTORYID opened, byPath;
    ASSERT_EQ(DosQueryTreeId(sub.get(), &opened), NO_ERROR);
    ASSERT_EQ(DosQueryDirectoryId("D:\\T\\SUB", 0, &byPath), NO_ERROR);
    // Handle and path must agree before the swap; otherwise the difference found afterwards would
    // prove nothing.
    EXPECT_EQ(opened, byPath);
    ASSERT_EQ(::rename(drives.Host('D', "T/SUB").c_str(), drives.Host('D', "MOVED").c_str()), 0);
    ASSERT_EQ(::symlink("../KEEP", drives.Host('D', "T/SUB").c_str()), 0);
    DIRECTORYID still, now;
    ASSERT_EQ(DosQueryTreeId(sub.get(), &still), NO_ERROR);
    EXPECT_EQ(still, opened);
    ASSERT_EQ(DosQueryDirectoryId("D:\\T\\SUB", 0, &now), NO_ERROR);
    EXPECT_NE(now, opened) << "the path leads through the link elsewhere now";
    EXPECT_EQ(DosQueryTreeId(0, &still), ERROR_INVALID_HANDLE);
}

TEST_F(TreeWalkTest, MountPointsAreToldAndNeverEntered)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "OUTSIDE/PRECIOUS.TXT"), "p"));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "T/BIND")));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('D', "T/TMPFS")));
    // Both mounts are made before the tree is opened, and the handles declared later are destroyed
    // first. The bind source lies outside T, so a walk that entered BIND would reach the real
    // PRECIOUS.TXT.
    const Mounted bind(drives.Host('D', "OUTSIDE"), drives.Host('D', "T/BIND"), nullptr, MS_BIND);
    ASSERT_TRUE(bind.ok);
    const Mounted tmpfsMount("tmpfs", drives.Host('D', "T/TMPFS"), "tmpfs", 0);
    const bool tmpfs = tmpfsMount.ok;
    TreeHandle tree;
    EXPECT_EQ(DosOpenTree("D:\\T\\", tree.out()), NO_ERROR);
    const std::map<std::string, TreeEntryKind> kinds = Read(tree.get());
    EXPECT_EQ(kinds.at("BIND"), TreeEntryKind::MountPoint) << "a bind mount shares the device number";
    // Where the tmpfs mount was not permitted, TMPFS is still the plain directory made above and
    // must be told as one.
    EXPECT_EQ(kinds.at("TMPFS"), tmpfs ? TreeEntryKind::MountPoint : TreeEntryKind::Directory);
    TreeHandle sub;
    EXPECT_EQ(DosOpenSubTree(tree.get(), "BIND", sub.out()), ERROR_NOT_SAME_DEVICE);
    EXPECT_EQ(DosDeleteDirInTree(tree.get(), "BIND"), ERROR_NOT_SAME_DEVICE);
    EXPECT_TRUE(DosIsMountPoint("D:\\T\\BIND"));
    // The counterpart: T holds mount points but is none itself.
    EXPECT_FALSE(DosIsMountPoint("D:\\T"));
    EXPECT_TRUE(Exists(drives.Host('D', "OUTSIDE/PRECIOUS.TXT")));
}

}  // namespace
