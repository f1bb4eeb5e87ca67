// DosMove: renames within a drive, refuses existing targets and other drives, renames by
// case alone, and crosses host file systems inside one drive by copy, then delete: never
// through a mount inside the tree, with pipes, devices, sockets and links as what they are.
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Lists one level of a directory, links and hidden names included, sorted so that it can be
// compared. A directory that cannot be opened gives the same empty list as an empty one.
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
    std::sort(names.begin(), names.end());
    return names;
}

// Looks at the entry itself and does not follow it, so a link whose target is gone still counts as
// existing. Checks that a source was removed depend on this.
bool Exists(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

bool IsLink(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A tmpfs mounted on a directory for the life of the object, when the test may mount.
class MountedVolume {
public:
    // The steps are tried in order and stop at the first that fails: the user must be root, the
    // directory is created, then the tmpfs is mounted with the given limit, such as "size=1m". A
    // failure is only recorded, and the test asks Mounted to decide whether to skip.
    MountedVolume(const std::string& directory, const char* size) : directory_(directory)
    {
        const std::string options = std::string("size=") + size;
        mounted_ = ::geteuid() == 0 && testsupport::MakeDirs(directory) &&
            ::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    // Unmounts only what this object mounted. The lazy detach succeeds even if something inside is
    // still in use, so the temporary tree can be cleared afterwards.
    ~MountedVolume()
    {
        if (mounted_)
            ::umount2(directory_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    std::string directory_;
    bool mounted_ = false;
};

// A directory bound (mount --bind) onto another for the life of the object.
class BindMount {
public:
    // Both paths must exist already, either two directories or two files. Declared after a
    // MountedVolume, a bind is undone first, since local objects are destroyed in reverse order.
    BindMount(const std::string& from, const std::string& onto) : onto_(onto)
    {
        mounted_ = ::geteuid() == 0 && ::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BindMount()
    {
        if (mounted_)
            ::umount2(onto_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    std::string onto_;
    bool mounted_ = false;
};

// Describes the entry itself, links not followed. If it is missing the structure stays zeroed, and
// a zero mode fails each of the S_IS checks made on it.
struct stat Status(const std::string& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

// Returns a link's text unchanged. readlink adds no terminator, so the string is built from the
// returned length; a missing entry or one that is not a link gives a marker that equals no
// expected text.
std::string LinkText(const std::string& path)
{
    char text[512] = {};
    const ssize_t size = ::readlink(path.c_str(), text, sizeof text - 1);
    return size < 0 ? std::string("<no link>") : std::string(text, static_cast<std::size_t>(size));
}

// Makes a socket node at path (bound, then closed: the node stays).
bool MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path has to leave room for a final zero in the address, so a path that is too long is
    // reported as a failure and not cut short.
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        return false;
    // Copies no terminator of its own; the zeroed address provides it.
    path.copy(address.sun_path, path.size());
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

using DosMoveTest = testsupport::TempDrivesTest;

TEST_F(DosMoveTest, RenamesFilesAndDirectoriesWithinADrive)
{
    ASSERT_TRUE(WriteFile(drives.Host('C', "A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "DIR/IN.TXT"), "in"));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "OTHER")));

    // Moves into another directory and renames in one call; the content check shows that the file
    // under the new name is the same one.
    EXPECT_EQ(DosMove("C:\\A.TXT", "C:\\OTHER\\B.TXT"), NO_ERROR);
    EXPECT_FALSE(Exists(drives.Host('C', "A.TXT")));
    EXPECT_EQ(ReadFile(drives.Host('C', "OTHER/B.TXT")), "a");

    // The directory goes as a whole: its file is found below the new name and the old name is
    // gone.
    EXPECT_EQ(DosMove("C:\\DIR", "C:\\OTHER\\MOVED"), NO_ERROR);
    EXPECT_EQ(ReadFile(drives.Host('C', "OTHER/MOVED/IN.TXT")), "in");
    EXPECT_FALSE(Exists(drives.Host('C', "DIR")));
}

TEST_F(DosMoveTest, RefusesWhatCannotBeRenamed)
{
    ASSERT_TRUE(WriteFile(drives.Host('C', "A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "B.TXT"), "b"));
    // A second name for the same file. The host's rename reports success and does nothing when
    // both names are one file, so the existing target has to be noticed before it is called.
    ASSERT_EQ(::link(drives.Host('C', "A.TXT").c_str(), drives.Host('C', "HARD.TXT").c_str()), 0);
    ASSERT_TRUE(WriteFile(drives.Host('C', "DIR/SUB/X.TXT"), "x"));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "DIR2")));
    struct Case {
        const char* source;
        const char* target;
        APIRET expected;
    };
    // Each row expects the code for its own reason to refuse. Another drive is refused by its
    // letter, even though both temporary roots may lie on one host file system.
    const Case cases[] = {
        {"C:\\A.TXT", "C:\\B.TXT", ERROR_ACCESS_DENIED},     // an existing target
        {"C:\\A.TXT", "C:\\b.txt", ERROR_ACCESS_DENIED},     // found by the case rule
        {"C:\\A.TXT", "C:\\HARD.TXT", ERROR_ACCESS_DENIED},  // another name of the same file
        {"C:\\DIR", "C:\\DIR2", ERROR_ACCESS_DENIED},
        {"C:\\DIR", "C:\\DIR\\SUB\\INSIDE", ERROR_ACCESS_DENIED},  // into itself
        {"C:\\A.TXT", "D:\\A.TXT", ERROR_NOT_SAME_DEVICE},
        {"C:\\NONE.TXT", "C:\\C.TXT", ERROR_FILE_NOT_FOUND},
        {"C:\\A.TXT", "C:\\NODIR\\A.TXT", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosMove(c.source, c.target), c.expected) << c.source << " -> " << c.target;
    }
    // The cases run one after another on the same files, so these checks at the end cover them
    // all: no refused move may have changed, removed or created anything.
    EXPECT_EQ(ReadFile(drives.Host('C', "A.TXT")), "a");
    EXPECT_EQ(ReadFile(drives.Host('C', "B.TXT")), "b");
    EXPECT_EQ(ReadFile(drives.Host('C', "HARD.TXT")), "a");
    EXPECT_EQ(Names(drives.Host('C', "DIR")), std::vector<std::string>{"SUB"});
    EXPECT_EQ(Names(drives.DriveRoot('D')), std::vector<std::string>{});
}

TEST_F(DosMoveTest, RenamesByCaseAlone)
{
    ASSERT_TRUE(WriteFile(drives.Host('C', "readme.txt"), "r"));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "src")));
    // Looking up the target without regard to case finds the source itself. That must not count as
    // an existing target, unlike b.txt in the test above, which finds a different file.
    EXPECT_EQ(DosMove("C:\\readme.txt", "C:\\README.TXT"), NO_ERROR);
    EXPECT_EQ(DosMove("C:\\src", "C:\\Src"), NO_ERROR);
    // Moving a name onto exactly itself succeeds and changes nothing.
    EXPECT_EQ(DosMove("C:\\README.TXT", "C:\\README.TXT"), NO_ERROR);
    // The full listing shows that the old spellings are gone and that no second entry was made
    // beside the new ones.
    EXPECT_EQ(Names(drives.DriveRoot('C')), (std::vector<std::string>{"README.TXT", "Src"}));
    EXPECT_EQ(ReadFile(drives.Host('C', "README.TXT")), "r");
}

TEST_F(DosMoveTest, CrossesHostFileSystemsByCopyThenDelete)
{
    // A tmpfs inside the directory of C: puts two host file systems under one drive letter. The
    // host cannot rename between them, so the move has to copy and then delete.
    MountedVolume volume(drives.Host('C', "MNT"), "1m");
    if (!volume.Mounted()) {
        GTEST_SKIP() << "needs the right to mount a tmpfs inside the drive (run as root)";
    }
    const std::string source = drives.Host('C', "A.TXT");
    ASSERT_TRUE(WriteFile(source, "moved across"));
    // An unusual mode, unlikely to come from the defaults of a new file, so finding it on the
    // target shows that it was carried over.
    ASSERT_EQ(::chmod(source.c_str(), 0604), 0);
    ASSERT_EQ(::setxattr(source.c_str(), "user.DOSATTRIB", "0x4", 3, 0), 0);
    // The first entry is the access time, the second the modification time. The odd nanoseconds
    // show whether the copy keeps more than whole seconds.
    const struct timespec times[2] = {{1300000000, 5}, {1400000000, 7}};
    // Set after the content is written, as writing would replace the modification time.
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/SUB/B.TXT"), "b"));
    ASSERT_EQ(::symlink("SUB/B.TXT", drives.Host('C', "TREE/LINK").c_str()), 0);

    ASSERT_EQ(DosMove("C:\\A.TXT", "C:\\MNT\\A.TXT"), NO_ERROR);
    const std::string moved = drives.Host('C', "MNT/A.TXT");
    struct stat status {};
    ASSERT_EQ(::stat(moved.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    EXPECT_EQ(status.st_mtim.tv_sec, 1400000000);
    EXPECT_EQ(status.st_mtim.tv_nsec, 7);
    // Zeroed and larger than the value, so the three bytes stored without a terminator can be
    // compared as a string.
    char value[8] = {};
    EXPECT_EQ(::getxattr(moved.c_str(), "user.DOSATTRIB", value, sizeof value), 3);
    EXPECT_STREQ(value, "0x4");
    EXPECT_EQ(ReadFile(moved), "moved across");
    EXPECT_FALSE(Exists(source));

    ASSERT_EQ(DosMove("C:\\TREE", "C:\\MNT\\TREE"), NO_ERROR);
    EXPECT_EQ(ReadFile(drives.Host('C', "MNT/TREE/SUB/B.TXT")), "b");
    // The link arrives as a link and not as a copy of the file it names.
    EXPECT_TRUE(IsLink(drives.Host('C', "MNT/TREE/LINK")));
    EXPECT_FALSE(Exists(drives.Host('C', "TREE")));

    // An existing target on the other file system is refused before anything is copied.
    ASSERT_TRUE(WriteFile(source, "again"));
    EXPECT_EQ(DosMove("C:\\A.TXT", "C:\\MNT\\A.TXT"), ERROR_ACCESS_DENIED);
    // The target still has the content from the first move, and the source its new one, so the
    // refusal touched neither.
    EXPECT_EQ(ReadFile(moved), "moved across");
    EXPECT_EQ(ReadFile(source), "again");
}

TEST_F(DosMoveTest, FailedCrossingKeepsTheSource)
{
    MountedVolume volume(drives.Host('C', "MNT"), "1m");
    if (!volume.Mounted()) {
        GTEST_SKIP() << "needs the right to mount a tmpfs inside the drive (run as root)";
    }
    // 3 << 20 is 3145728 bytes, three times what the 1 MiB volume can hold, so the copy has to run
    // out of space.
    const std::string big(3 << 20, 'x');
    ASSERT_TRUE(WriteFile(drives.Host('C', "BIG.DAT"), big));
    // The small file fits and the big one does not, so the tree can fail after part of it has been
    // copied. What was copied must then be removed again.
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/SMALL.TXT"), "small"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/ZBIG.DAT"), big));

    EXPECT_EQ(DosMove("C:\\BIG.DAT", "C:\\MNT\\BIG.DAT"), ERROR_DISK_FULL);
    EXPECT_EQ(ReadFile(drives.Host('C', "BIG.DAT")), big);
    EXPECT_EQ(DosMove("C:\\TREE", "C:\\MNT\\TREE"), ERROR_DISK_FULL);
    EXPECT_EQ(ReadFile(drives.Host('C', "TREE/SMALL.TXT")), "small");
    EXPECT_EQ(ReadFile(drives.Host('C', "TREE/ZBIG.DAT")), big);
    // Checked after both failures: neither half of a big file nor the directory begun for the tree
    // may remain.
    EXPECT_EQ(Names(drives.Host('C', "MNT")), std::vector<std::string>{}) << "no partial target is left";
}

TEST_F(DosMoveTest, CrossingNeverDeletesThroughAMountInsideTheTree)
{
    MountedVolume volume(drives.Host('C', "MNT"), "4m");
    if (!volume.Mounted()) {
        GTEST_SKIP() << "needs the right to mount a tmpfs and bind a directory (run as root)";
    }
    // SRC2/BOUND shows ELSEWHERE, a directory of the same file system outside the tree.
    ASSERT_TRUE(WriteFile(drives.Host('C', "ELSEWHERE/KEEP.TXT"), "not part of the tree"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "SRC2/OWN.TXT"), "own"));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "SRC2/BOUND")));
    // Declared after the volume, so it is unmounted before it.
    BindMount bound(drives.Host('C', "ELSEWHERE"), drives.Host('C', "SRC2/BOUND"));
    ASSERT_TRUE(bound.Mounted());
    // Makes sure that the case is the hard one: comparing device numbers would not reveal this
    // mount, so the move needs some other way to notice it.
    ASSERT_EQ(Status(drives.Host('C', "SRC2/BOUND")).st_dev, Status(drives.Host('C', "SRC2")).st_dev)
        << "the bind mount keeps the device number";

    // A tree with a mount inside is refused as a whole. Copying and then deleting it would remove
    // KEEP.TXT, which the tree only shows and does not own.
    EXPECT_EQ(DosMove("C:\\SRC2", "C:\\MNT\\SRC2"), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(ReadFile(drives.Host('C', "ELSEWHERE/KEEP.TXT")), "not part of the tree");
    EXPECT_EQ(ReadFile(drives.Host('C', "SRC2/BOUND/KEEP.TXT")), "not part of the tree");
    EXPECT_EQ(ReadFile(drives.Host('C', "SRC2/OWN.TXT")), "own") << "the source stays whole";
    EXPECT_EQ(Names(drives.Host('C', "MNT")), std::vector<std::string>{}) << "no partial target is left";

    // A file bound onto a file inside the tree is another mount too.
    ASSERT_TRUE(WriteFile(drives.Host('C', "SRC3/BOUND.TXT"), "placeholder"));
    // Covers the placeholder with the outside file for the rest of the test, so reading BOUND.TXT
    // gives the content of KEEP.TXT.
    BindMount boundFile(drives.Host('C', "ELSEWHERE/KEEP.TXT"), drives.Host('C', "SRC3/BOUND.TXT"));
    ASSERT_TRUE(boundFile.Mounted());
    EXPECT_EQ(DosMove("C:\\SRC3", "C:\\MNT\\SRC3"), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(ReadFile(drives.Host('C', "SRC3/BOUND.TXT")), "not part of the tree");
    EXPECT_EQ(Names(drives.Host('C', "MNT")), std::vector<std::string>{});
}

TEST_F(DosMoveTest, CrossingKeepsPipesDevicesSocketsAndLinks)
{
    MountedVolume volume(drives.Host('C', "MNT"), "4m");
    if (!volume.Mounted()) {
        GTEST_SKIP() << "needs the right to mount a tmpfs inside the drive (run as root)";
    }
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/PLAIN.TXT"), "plain"));
    // One entry of each special kind goes into the tree. Opening a pipe to copy its content could
    // block, and reading a device would copy its data, so these have to be made anew on the other
    // side.
    ASSERT_EQ(::mkfifo(drives.Host('C', "TREE/FIFO").c_str(), 0640), 0);
    ASSERT_EQ(::mknod(drives.Host('C', "TREE/NULLDEV").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    ASSERT_TRUE(MakeSocket(drives.Host('C', "TREE/SOCK")));
    ASSERT_TRUE(WriteFile(drives.Host('C', "OUTSIDE/FILE.TXT"), "outside"));
    // One link with an absolute text and one with a relative text, to show that neither is
    // rewritten on the way.
    ASSERT_EQ(::symlink(drives.Host('C', "OUTSIDE").c_str(), drives.Host('C', "TREE/TODIR").c_str()), 0);
    ASSERT_EQ(::symlink("../OUTSIDE/FILE.TXT", drives.Host('C', "TREE/TOFILE").c_str()), 0);
    ASSERT_EQ(::symlink("OUTSIDE", drives.Host('C', "DIRLINK").c_str()), 0);
    ASSERT_EQ(::symlink("OUTSIDE/FILE.TXT", drives.Host('C', "FILELINK").c_str()), 0);
    ASSERT_EQ(::mkfifo(drives.Host('C', "TOPFIFO").c_str(), 0600), 0);

    ASSERT_EQ(DosMove("C:\\TREE", "C:\\MNT\\TREE"), NO_ERROR);
    EXPECT_FALSE(Exists(drives.Host('C', "TREE")));
    EXPECT_EQ(ReadFile(drives.Host('C', "MNT/TREE/PLAIN.TXT")), "plain");
    const struct stat fifo = Status(drives.Host('C', "MNT/TREE/FIFO"));
    EXPECT_TRUE(S_ISFIFO(fifo.st_mode));
    EXPECT_EQ(fifo.st_mode & 07777, 0640u);
    const struct stat device = Status(drives.Host('C', "MNT/TREE/NULLDEV"));
    EXPECT_TRUE(S_ISCHR(device.st_mode));
    // The type alone would not do: the new node must also name the same device by its major and
    // minor numbers.
    EXPECT_EQ(device.st_rdev, makedev(1, 3));
    EXPECT_TRUE(S_ISSOCK(Status(drives.Host('C', "MNT/TREE/SOCK")).st_mode));
    EXPECT_EQ(LinkText(drives.Host('C', "MNT/TREE/TODIR")), drives.Host('C', "OUTSIDE"));
    // The text stays as written, although from its new place the relative path no longer leads to
    // the file. The move keeps the link and does not mend it.
    EXPECT_EQ(LinkText(drives.Host('C', "MNT/TREE/TOFILE")), "../OUTSIDE/FILE.TXT");

    // Links and nodes moved by themselves travel as what they are.
    ASSERT_EQ(DosMove("C:\\DIRLINK", "C:\\MNT\\DIRLINK"), NO_ERROR);
    EXPECT_EQ(LinkText(drives.Host('C', "MNT/DIRLINK")), "OUTSIDE");
    ASSERT_EQ(DosMove("C:\\FILELINK", "C:\\MNT\\FILELINK"), NO_ERROR);
    // Had the move followed the link, there would be a plain file here and LinkText would return
    // its marker.
    EXPECT_EQ(LinkText(drives.Host('C', "MNT/FILELINK")), "OUTSIDE/FILE.TXT");
    ASSERT_EQ(DosMove("C:\\TOPFIFO", "C:\\MNT\\TOPFIFO"), NO_ERROR);
    EXPECT_TRUE(S_ISFIFO(Status(drives.Host('C', "MNT/TOPFIFO")).st_mode));
    EXPECT_FALSE(Exists(drives.Host('C', "DIRLINK")));
    EXPECT_FALSE(Exists(drives.Host('C', "FILELINK")));
    EXPECT_FALSE(Exists(drives.Host('C', "TOPFIFO")));
    EXPECT_EQ(ReadFile(drives.Host('C', "OUTSIDE/FILE.TXT")), "outside") << "what the links name is untouched";
}

// Without the right to make device nodes, a tree holding one cannot be moved across: the
// move fails and deletes nothing.
TEST_F(DosMoveTest, CrossingKeepsTheSourceWhenANodeIsRefused)
{
    MountedVolume volume(drives.Host('C', "MNT"), "4m");
    if (!volume.Mounted()) {
        GTEST_SKIP() << "needs the right to mount a tmpfs inside the drive (run as root)";
    }
    ASSERT_TRUE(WriteFile(drives.Host('C', "TREE/A.TXT"), "a"));
    ASSERT_EQ(::mknod(drives.Host('C', "TREE/NULLDEV").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    // The right is given up in a child process, because the parent still needs its own to unmount
    // the volume at the end.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Drop the right to make device nodes in this process alone.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // Version 3 of the interface spreads the capabilities over two 32-bit words, hence two
        // elements.
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            ::_exit(100);
        // Finds the word and the bit: CAP_MKNOD is 27, so 27 / 32 picks word 0 and 27 % 32 its bit
        // 27. Clearing the effective set is enough for the kernel to refuse the node; the other
        // rights stay, so nothing else about the move changes.
        data[CAP_MKNOD / 32].effective &= ~(1u << (CAP_MKNOD % 32));
        // A failure to change the rights ends the child with a code of its own, so it cannot pass
        // for the result of the move. Each way out of the child is _exit, which runs no
        // destructors; otherwise the child would unmount the volume under the parent.
        if (::syscall(SYS_capset, &header, data) != 0)
            ::_exit(101);
        ::_exit(static_cast<int>(DosMove("C:\\TREE", "C:\\MNT\\TREE")));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure that the child ended by itself, since only then does the status carry the result
    // of DosMove.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadFile(drives.Host('C', "TREE/A.TXT")), "a");
    EXPECT_TRUE(S_ISCHR(Status(drives.Host('C', "TREE/NULLDEV")).st_mode));
    // Whatever was copied before the refused node has been removed again, so the failed move
    // leaves no trace on the other volume.
    EXPECT_EQ(Names(drives.Host('C', "MNT")), std::vector<std::string>{});
}

}  // namespace
