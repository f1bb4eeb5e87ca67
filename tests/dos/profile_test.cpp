// The Prf calls on our profile file: what each call answers, what a second handle or a second
// process sees, that processes writing different keys at the same time keep them all, that a
// file is parsed once per version and a large one quickly, that pipes, devices and huge files
// are refused at once, and that a write gives up on a lock held too long.
#include "platform/dos/profilefile.h"
#include "platform/pmprf.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr char kApp[] = "OSTRELPM";
constexpr char kProfile[] = "C:\\CFG\\OSTRELPM.INI";
// Set for the child processes of the two-writer test: "<profile>|<key prefix>|<count>".
constexpr char kChildVariable[] = "OSTREL_PROFILE_TEST_CHILD";

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "CFG")));
        hini = PrfOpenProfile(0, kProfile);
        ASSERT_NE(hini, 0u);
    }
    void TearDown() override
    {
        if (hini != 0)
            PrfCloseProfile(hini);
    }
    std::string FileText() const { return testsupport::ReadFile(drives.Host('C', "CFG/OSTRELPM.INI")); }

    testsupport::TempDrives drives{"C"};
    HINI hini = 0;
};

TEST_F(ProfileTest, OpenMakesTheFileAndFailsWithoutItsDirectory)
{
    struct stat status {};
    EXPECT_EQ(stat(drives.Host('C', "CFG/OSTRELPM.INI").c_str(), &status), 0);
    EXPECT_EQ(PrfOpenProfile(0, "C:\\MISSING\\OSTRELPM.INI"), 0u);
    EXPECT_EQ(PrfOpenProfile(0, "Q:\\OSTRELPM.INI"), 0u);
    EXPECT_EQ(PrfOpenProfile(0, ""), 0u);
}

TEST_F(ProfileTest, TextsAndDataReadBackAsWritten)
{
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "MASK", "*.C *.H"));
    const BYTE number[2] = {0x37, 0x00};
    ASSERT_TRUE(PrfWriteProfileData(hini, kApp, "FILEATTRIB", number, 2));

    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(hini, kApp, "MASK", &size));
    EXPECT_EQ(size, 8u);  // the text and its NUL
    char text[32] = {};
    EXPECT_EQ(PrfQueryProfileString(hini, kApp, "MASK", "", text, sizeof text), 8u);
    EXPECT_STREQ(text, "*.C *.H");

    BYTE read[2] = {};
    ULONG length = sizeof read;
    ASSERT_TRUE(PrfQueryProfileData(hini, kApp, "FILEATTRIB", read, &length));
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(read[0], 0x37);
    EXPECT_EQ(FileText(), "[OSTRELPM]\nMASK=\"*.C *.H\"\nFILEATTRIB=hex:3700\n");
}

struct QueryCase {
    const char* name;
    const char* key;
    const char* defaultText;
    ULONG bufferMax;
    ULONG answer;
    const char* text;
};

TEST_F(ProfileTest, QueryStringCutsToTheBufferAndFallsBackToTheDefault)
{
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "CFPREFIX", "C:\\$$OST"));
    const QueryCase cases[] = {
        {"fits", "CFPREFIX", "", 32, 9, "C:\\$$OST"},
        {"cut to the buffer", "CFPREFIX", "", 4, 4, "C:\\"},
        {"absent: the default", "ABSENT", "dflt", 32, 5, "dflt"},
        {"absent: the default cut", "ABSENT", "default", 3, 3, "de"},
        {"absent without a default", "ABSENT", nullptr, 32, 0, "untouched"},
    };
    for (const QueryCase& c : cases) {
        char buffer[32];
        std::strcpy(buffer, "untouched");
        EXPECT_EQ(PrfQueryProfileString(hini, kApp, c.key, c.defaultText, buffer, c.bufferMax), c.answer) << c.name;
        EXPECT_STREQ(buffer, c.text) << c.name;
    }
}

TEST_F(ProfileTest, QueryDataRefusesAbsentKeysAndShortBuffers)
{
    const BYTE record[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    ASSERT_TRUE(PrfWriteProfileData(hini, kApp, "WINDOWPOS", record, sizeof record));
    BYTE buffer[18] = {};
    ULONG length = 4;
    EXPECT_FALSE(PrfQueryProfileData(hini, kApp, "WINDOWPOS", buffer, &length));
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(buffer[3], 4);
    length = sizeof buffer;
    EXPECT_FALSE(PrfQueryProfileData(hini, kApp, "ABSENT", buffer, &length));
    EXPECT_FALSE(PrfQueryProfileData(hini, "NOAPP", "WINDOWPOS", buffer, &length));
    ULONG size = 0;
    EXPECT_FALSE(PrfQueryProfileSize(hini, kApp, "ABSENT", &size));
    EXPECT_FALSE(PrfQueryProfileSize(hini + 100, kApp, "WINDOWPOS", &size));
    EXPECT_FALSE(PrfWriteProfileString(hini, nullptr, "K", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini + 100, kApp, "K", "v"));
}

TEST_F(ProfileTest, NullValuesDeleteKeysAndANullKeyTheApplication)
{
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "QDLIST", "C:\\\n"));
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "CMDLIST", "ls\n"));
    ASSERT_TRUE(PrfWriteProfileString(hini, "OTHER", "K", "v"));
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "QDLIST", nullptr));
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "QDLIST", nullptr));  // already gone: still TRUE
    ULONG size = 0;
    EXPECT_FALSE(PrfQueryProfileSize(hini, kApp, "QDLIST", &size));
    EXPECT_TRUE(PrfQueryProfileSize(hini, kApp, "CMDLIST", &size));
    ASSERT_TRUE(PrfWriteProfileData(hini, kApp, "CMDLIST", nullptr, 0));
    EXPECT_FALSE(PrfQueryProfileSize(hini, kApp, "CMDLIST", &size));
    ASSERT_TRUE(PrfWriteProfileString(hini, "OTHER", nullptr, nullptr));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "OTHER", "K", &size));
}

TEST_F(ProfileTest, AHandleSeesWhatAnotherHandleWrote)
{
    HINI other = PrfOpenProfile(0, kProfile);
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(PrfWriteProfileString(other, kApp, "MASK", "*.TXT"));
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "FONT", "Courier"));
    char text[16] = {};
    EXPECT_EQ(PrfQueryProfileString(hini, kApp, "MASK", "", text, sizeof text), 6u);
    EXPECT_STREQ(text, "*.TXT");
    EXPECT_EQ(PrfQueryProfileString(other, kApp, "FONT", "", text, sizeof text), 8u);
    EXPECT_TRUE(PrfCloseProfile(other));
    EXPECT_FALSE(PrfCloseProfile(other));
}

TEST_F(ProfileTest, AProfileReachedThroughALinkStaysALink)
{
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "DOTFILES")));
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('C', "DOTFILES/OSTRELPM.INI"), "[OSTRELPM]\nSORT=hex:0200\n"));
    ASSERT_EQ(symlink(drives.Host('C', "DOTFILES/OSTRELPM.INI").c_str(), drives.Host('C', "CFG/LINKED.INI").c_str()),
              0);
    HINI linked = PrfOpenProfile(0, "C:\\CFG\\LINKED.INI");
    ASSERT_NE(linked, 0u);
    ASSERT_TRUE(PrfWriteProfileString(linked, kApp, "MASK", "*"));
    PrfCloseProfile(linked);
    struct stat status {};
    ASSERT_EQ(lstat(drives.Host('C', "CFG/LINKED.INI").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(testsupport::ReadFile(drives.Host('C', "DOTFILES/OSTRELPM.INI")),
              "[OSTRELPM]\nSORT=hex:0200\nMASK=\"*\"\n");
}

// A file is parsed once per version: reopening an unchanged file (same inode, size and
// modification time) takes the parse already made, and a changed one is read again.
TEST_F(ProfileTest, AFileIsParsedOncePerVersion)
{
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "MASK", "*.AB"));
    const std::string path = drives.Host('C', "CFG/OSTRELPM.INI");
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // The same bytes' length, other bytes, the old modification time: the same version.
    std::string text = FileText();
    text.replace(text.find("*.AB"), 4, "*.XY");
    {
        int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(futimens(fd, times), 0);
        close(fd);
    }
    char value[16] = {};
    for (int open = 0; open < 17; ++open) {
        HINI again = PrfOpenProfile(0, kProfile);
        ASSERT_NE(again, 0u);
        EXPECT_EQ(PrfQueryProfileString(again, kApp, "MASK", "", value, sizeof value), 5u);
        EXPECT_STREQ(value, "*.AB") << "open " << open << " parsed the file again";
        PrfCloseProfile(again);
    }
    // Another modification time is another version.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
    HINI changed = PrfOpenProfile(0, kProfile);
    ASSERT_NE(changed, 0u);
    EXPECT_EQ(PrfQueryProfileString(changed, kApp, "MASK", "", value, sizeof value), 5u);
    EXPECT_STREQ(value, "*.XY");
    PrfCloseProfile(changed);
}

// 80,000 keys load, answer and take a write (the lines keep their order); before the keys
// were kept in maps this took minutes. Its speed is measured by bench/profile_bench.
TEST_F(ProfileTest, AProfileOfEightyThousandKeysLoadsAndWrites)
{
    constexpr int kKeys = 80000;
    std::string text = "[OSTRELPM]\n";
    for (int i = 0; i < kKeys; ++i)
        text += "KEY" + std::to_string(i) + "=\"value " + std::to_string(i) + "\"\n";
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('C', "CFG/BIG.INI"), text));
    HINI big = PrfOpenProfile(0, "C:\\CFG\\BIG.INI");
    ASSERT_NE(big, 0u);
    char value[32] = {};
    for (int i = 0; i < kKeys; i += 997) {
        const std::string key = "KEY" + std::to_string(i);
        ASSERT_GT(PrfQueryProfileString(big, kApp, key.c_str(), nullptr, value, sizeof value), 0u) << key;
        EXPECT_EQ(std::string(value), "value " + std::to_string(i));
    }
    ASSERT_TRUE(PrfWriteProfileString(big, kApp, "KEY5", "changed"));
    ASSERT_TRUE(PrfWriteProfileString(big, kApp, "KEY6", nullptr));
    ASSERT_TRUE(PrfWriteProfileString(big, kApp, "NEWKEY", "new"));
    PrfCloseProfile(big);
    const std::string written = testsupport::ReadFile(drives.Host('C', "CFG/BIG.INI"));
    EXPECT_EQ(written.compare(0, 59, "[OSTRELPM]\nKEY0=\"value 0\"\nKEY1=\"value 1\"\nKEY2=\"value 2\"\nKEY"), 0);
    EXPECT_NE(written.find("KEY4=\"value 4\"\nKEY5=\"changed\"\nKEY7=\"value 7\"\n"), std::string::npos);
    EXPECT_EQ(written.substr(written.size() - 36), "KEY79999=\"value 79999\"\nNEWKEY=\"new\"\n");
}

// What is not a regular file of a sane size is refused at once: a pipe (which would wait for
// a writer), a link to /dev/zero (which never ends), a file far too large. Each open runs in
// a child with a time and memory limit, so a hang or a runaway read fails the test.
TEST_F(ProfileTest, APipeADeviceOrAHugeFileIsRefusedWithoutWaiting)
{
    ASSERT_EQ(mkfifo(drives.Host('C', "CFG/FIFO.INI").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", drives.Host('C', "CFG/ZERO.INI").c_str()), 0);
    {
        int fd = open(drives.Host('C', "CFG/HUGE.INI").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(dos::kProfileMaxSize) + 1), 0);
        close(fd);
    }
    for (const char* name : {"C:\\CFG\\FIFO.INI", "C:\\CFG\\ZERO.INI", "C:\\CFG\\HUGE.INI"}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(10);
            const struct rlimit memory = {std::size_t{1} << 30, std::size_t{1} << 30};
            setrlimit(RLIMIT_AS, &memory);
            try {
                _exit(PrfOpenProfile(0, name) == 0 ? 0 : 1);
            } catch (...) {
                _exit(2);  // out of memory: the child must not go on with the other tests
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << name << ": the open hung or ran out of memory";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << name << " was opened";
    }
    struct stat status {};
    ASSERT_EQ(lstat(drives.Host('C', "CFG/FIFO.INI").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe was not replaced";
}

// A child process that holds the profile's write lock until it is told to go.
class LockHolder {
public:
    explicit LockHolder(const std::string& hostPath)
    {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            int fd = open(dos::ProfileLockPath(hostPath).c_str(), O_RDWR | O_CREAT, 0600);
            if (fd < 0 || flock(fd, LOCK_EX) != 0)
                _exit(1);
            (void)!write(ready[1], "L", 1);
            char go;
            (void)!read(release_[0], &go, 1);
            _exit(0);
        }
        char locked = 0;
        held_ = child_ > 0 && read(ready[0], &locked, 1) == 1;
        close(ready[0]);
        close(ready[1]);
    }
    ~LockHolder() { Release(); }
    bool Held() const { return held_; }
    void Release()
    {
        if (child_ <= 0)
            return;
        (void)!write(release_[1], "G", 1);
        waitpid(child_, nullptr, 0);
        child_ = -1;
        close(release_[0]);
        close(release_[1]);
    }

private:
    pid_t child_ = -1;
    int release_[2] = {-1, -1};
    bool held_ = false;
};

// A write waits for another process's lock a few seconds at most, then fails and leaves the
// file as it was; once the lock is free, writes go through again.
TEST_F(ProfileTest, AWriteGivesUpOnALockHeldTooLong)
{
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "MASK", "*"));
    const std::string before = FileText();
    LockHolder holder(drives.Host('C', "CFG/OSTRELPM.INI"));
    ASSERT_TRUE(holder.Held());
    auto write = std::async(std::launch::async, [this] {
        const auto start = std::chrono::steady_clock::now();
        const BOOL written = PrfWriteProfileString(hini, kApp, "MASK", "*.C");
        return std::make_pair(written, std::chrono::steady_clock::now() - start);
    });
    if (write.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        holder.Release();  // lets the stuck write finish
        FAIL() << "the write waited for the lock without end";
    }
    const auto [written, waited] = write.get();
    EXPECT_FALSE(written);
    EXPECT_GE(waited, std::chrono::milliseconds(1000)) << "a lock held briefly is waited for";
    EXPECT_EQ(FileText(), before);
    // The next writes to the file, through any handle, give up sooner: a save of many keys
    // waits once.
    HINI other = PrfOpenProfile(0, kProfile);
    ASSERT_NE(other, 0u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PrfWriteProfileString(hini, kApp, "FONT", "x"));
    EXPECT_FALSE(PrfWriteProfileString(other, kApp, "FONT", "x"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    PrfCloseProfile(other);
    holder.Release();
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "MASK", "*.C"));
    char value[8] = {};
    EXPECT_EQ(PrfQueryProfileString(hini, kApp, "MASK", "", value, sizeof value), 4u);
    EXPECT_STREQ(value, "*.C");
}

// The child's part of the two-writer test: writes its keys one by one, each write a whole
// read-change-replace of the file. Skipped when the test runs on its own.
TEST(ProfileChildProcess, WritesItsKeys)
{
    const char* task = std::getenv(kChildVariable);
    if (task == nullptr)
        GTEST_SKIP() << "runs as a child of ProfileTest.ProcessesWritingDifferentKeysKeepThemAll";
    std::string text = task;
    std::size_t bar1 = text.find('|');
    std::size_t bar2 = text.find('|', bar1 + 1);
    const std::string file = text.substr(0, bar1);
    const std::string prefix = text.substr(bar1 + 1, bar2 - bar1 - 1);
    const int count = std::atoi(text.c_str() + bar2 + 1);
    HINI hini = PrfOpenProfile(0, file);
    ASSERT_NE(hini, 0u);
    for (int i = 0; i < count; ++i) {
        std::string key = prefix + std::to_string(i);
        ASSERT_TRUE(PrfWriteProfileString(hini, kApp, key.c_str(), key.c_str()));
    }
    PrfCloseProfile(hini);
}

TEST_F(ProfileTest, ProcessesWritingDifferentKeysKeepThemAll)
{
    constexpr int kChildren = 4;
    constexpr int kKeysEach = 40;
    std::vector<pid_t> children;
    for (int child = 0; child < kChildren; ++child) {
        std::string task = std::string(kChildVariable) + "=" + kProfile + "|P" + std::to_string(child) + "_|" +
            std::to_string(kKeysEach);
        std::vector<std::string> environment{task};
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp(*variable, kChildVariable, std::strlen(kChildVariable)) != 0)
                environment.emplace_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string program = "/proc/self/exe";
        std::string filter = "--gtest_filter=ProfileChildProcess.WritesItsKeys";
        char* argv[] = {program.data(), filter.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        children.push_back(pid);
    }
    // The parent writes too, through its own open handle, while the children run.
    for (int i = 0; i < kKeysEach; ++i) {
        std::string key = "PARENT_" + std::to_string(i);
        ASSERT_TRUE(PrfWriteProfileString(hini, kApp, key.c_str(), key.c_str()));
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << pid;
    }
    std::vector<std::string> prefixes{"PARENT_"};
    for (int child = 0; child < kChildren; ++child)
        prefixes.push_back("P" + std::to_string(child) + "_");
    for (const std::string& prefix : prefixes) {
        for (int i = 0; i < kKeysEach; ++i) {
            std::string key = prefix + std::to_string(i);
            char text[32] = {};
            EXPECT_EQ(PrfQueryProfileString(hini, kApp, key.c_str(), nullptr, text, sizeof text), key.size() + 1)
                << key;
            EXPECT_EQ(text, key);
        }
    }
}

}  // namespace

namespace {

// A set of writes reaches the file in one replacement at its end: nothing of it before, all
// of it after (deletes and the nested set's writes too), and a replacement that fails at the
// end writes none of it. Closing the profile ends a set still open.
TEST_F(ProfileTest, ASetOfWritesReplacesTheFileOnceWithAllOfThem)
{
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "GONE", "old"));
    ASSERT_TRUE(PrfWriteProfileString(hini, kApp, "MASK", "*.OLD"));
    const std::string before = FileText();
    int replacements = 0;
    dos::ProfileBeforeRename() = [&replacements] {
        ++replacements;
        return true;
    };
    ASSERT_TRUE(PrfBeginWrites(hini));
    EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "MASK", "*.NEW"));
    EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "GONE", nullptr));
    ASSERT_TRUE(PrfBeginWrites(hini));
    const char font[] = {1, 2, 0, 3};
    EXPECT_TRUE(PrfWriteProfileData(hini, kApp, "FONT32", font, sizeof font));
    EXPECT_TRUE(PrfEndWrites(hini));
    EXPECT_EQ(FileText(), before) << "the inner end writes nothing";
    EXPECT_EQ(replacements, 0);
    EXPECT_TRUE(PrfEndWrites(hini));
    EXPECT_EQ(replacements, 1) << "one replacement for the whole set";
    char text[16] = {};
    EXPECT_EQ(PrfQueryProfileString(hini, kApp, "MASK", "", text, sizeof text), 6u);
    EXPECT_STREQ(text, "*.NEW");
    ULONG size = 0;
    EXPECT_FALSE(PrfQueryProfileSize(hini, kApp, "GONE", &size));
    EXPECT_TRUE(PrfQueryProfileSize(hini, kApp, "FONT32", &size));
    EXPECT_EQ(size, sizeof font);
    EXPECT_FALSE(PrfEndWrites(hini)) << "an end without its begin";

    // A set whose replacement fails writes nothing of it.
    const std::string whole = FileText();
    dos::ProfileBeforeRename() = [] { return false; };
    ASSERT_TRUE(PrfBeginWrites(hini));
    EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "MASK", "*.LOST"));
    EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "SORT", "9"));
    EXPECT_FALSE(PrfEndWrites(hini));
    dos::ProfileBeforeRename() = nullptr;
    EXPECT_EQ(FileText(), whole);

    // Closing ends the set.
    ASSERT_TRUE(PrfBeginWrites(hini));
    EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "MASK", "*.CLOSED"));
    EXPECT_TRUE(PrfCloseProfile(hini));
    hini = PrfOpenProfile(0, kProfile);
    ASSERT_NE(hini, 0u);
    EXPECT_EQ(PrfQueryProfileString(hini, kApp, "MASK", "", text, sizeof text), 9u);
    EXPECT_STREQ(text, "*.CLOSED");
}

}  // namespace
