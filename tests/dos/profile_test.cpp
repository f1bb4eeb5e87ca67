// The Prf calls on our profile file: what each call answers, what a second handle or a second
// process sees, and that processes writing different keys at the same time keep them all.
#include "platform/pmprf.h"
#include "platform/dos/profilefile.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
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
    ASSERT_EQ(symlink(drives.Host('C', "DOTFILES/OSTRELPM.INI").c_str(), drives.Host('C', "CFG/LINKED.INI").c_str()), 0);
    HINI linked = PrfOpenProfile(0, "C:\\CFG\\LINKED.INI");
    ASSERT_NE(linked, 0u);
    ASSERT_TRUE(PrfWriteProfileString(linked, kApp, "MASK", "*"));
    PrfCloseProfile(linked);
    struct stat status {};
    ASSERT_EQ(lstat(drives.Host('C', "CFG/LINKED.INI").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(testsupport::ReadFile(drives.Host('C', "DOTFILES/OSTRELPM.INI")), "[OSTRELPM]\nSORT=hex:0200\nMASK=\"*\"\n");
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
