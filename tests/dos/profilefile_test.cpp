// The profile file's text form and its replacement on disk: every byte survives a round trip,
// malformed and truncated files load what they can and keep the rest verbatim, and a write
// stopped before its rename leaves the old file whole.
#include "platform/dos/profilefile.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using dos::ProfileForm;
using dos::ProfileText;

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

struct RoundTripCase {
    const char* name;
    std::string application;
    std::string key;
    std::string value;
    ProfileForm form;
    const char* line;  // the key's line as written, or null when its exact form does not matter
};

TEST(ProfileFileTest, EveryValueSurvivesFormattingAndParsing)
{
    std::string allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes += static_cast<char>(b);
    const RoundTripCase cases[] = {
        {"number", "OSTRELPM", "SORT", Bytes({1, 0}), ProfileForm::Data, "SORT=hex:0100"},
        {"text", "OSTRELPM", "MASK", std::string("*.C *.H\0", 8), ProfileForm::Text, "MASK=\"*.C *.H\""},
        {"empty text", "OSTRELPM", "FONT", std::string("\0", 1), ProfileForm::Text, "FONT=\"\""},
        {"empty data", "OSTRELPM", "NOTHING", "", ProfileForm::Data, "NOTHING=hex:"},
        {"list with line feeds", "OSTRELPM", "QDLIST", std::string("C:\\A\\\nD:\\B\\\n\0", 13), ProfileForm::Text,
         "QDLIST=\"C:\\\\A\\\\\\nD:\\\\B\\\\\\n\""},
        {"quotes, tabs, returns", "OSTRELPM", "DROPLIST", std::string("a\"b\tc\rd~e\0", 10), ProfileForm::Text,
         "DROPLIST=\"a\\\"b\\tc\\rd~e\""},
        {"control and high bytes", "OSTRELPM", "X", std::string("\x01\x7F\xC3\xA9\0", 5), ProfileForm::Text,
         "X=\"\\x01\\x7F\xC3\xA9\""},
        {"a text that is not one string goes in hex", "OSTRELPM", "Y", std::string("a\0b\0", 4), ProfileForm::Text,
         "Y=hex:61006200"},
        {"data that looks like a text stays data", "OSTRELPM", "Z", std::string("ab\0", 3), ProfileForm::Data,
         "Z=hex:616200"},
        {"every byte", "OSTRELPM", "ALL", allBytes, ProfileForm::Data, nullptr},
        {"odd names", "my app [1]", "key=with;odd#bytes \\", std::string("v\0", 2), ProfileForm::Text, nullptr},
    };
    for (const RoundTripCase& c : cases) {
        ProfileText profile;
        ASSERT_TRUE(dos::SetProfileValue(profile, c.application, c.key, &c.value, c.form)) << c.name;
        const std::string written = dos::FormatProfile(profile);
        if (c.line != nullptr) {
            EXPECT_NE(written.find(std::string("\n") + c.line + "\n"), std::string::npos) << c.name << ": " << written;
        }
        const ProfileText read = dos::ParseProfile(written);
        const std::string* value = dos::FindProfileValue(read, c.application, c.key);
        ASSERT_NE(value, nullptr) << c.name << ": " << written;
        EXPECT_EQ(*value, c.value) << c.name;
        EXPECT_EQ(dos::FormatProfile(read), written) << c.name;
    }
}

struct DamagedCase {
    const char* name;
    std::string text;
    std::vector<std::pair<const char*, std::string>> values;  // keys of [OSTRELPM] that load
    std::vector<const char*> missing;                         // keys that must not load
};

TEST(ProfileFileTest, DamagedFilesLoadWhatTheyCanAndKeepTheRest)
{
    const std::string two = Bytes({2, 0});
    const DamagedCase cases[] = {
        {"bad lines between good ones",
         "[OSTRELPM]\nSORT=hex:0200\nthis is no key\nMASK=\"*.C\"\nBAD=hex:123\nQ=\"open\n=\"nameless\"\n",
         {{"SORT", two}, {"MASK", std::string("*.C\0", 4)}},
         {"BAD", "Q", "this is no key"}},
        {"truncated inside a text", "[OSTRELPM]\nSORT=hex:0200\nMASK=\"*.C *.", {{"SORT", two}}, {"MASK"}},
        {"truncated inside hex digits", "[OSTRELPM]\nSORT=hex:0200\nFONT32=hex:380", {{"SORT", two}}, {"FONT32"}},
        {"truncated inside a section name", "[OSTRELPM]\nSORT=hex:0200\n[OTH", {{"SORT", two}}, {}},
        {"no line end at the end", "[OSTRELPM]\nSORT=hex:0200", {{"SORT", two}}, {}},
        {"foreign line ends", "[OSTRELPM]\r\nSORT=hex:0200\r\n", {{"SORT", two}}, {}},
        {"keys before any section",
         "SORT=hex:0100\n[OSTRELPM]\nMASK=\"*\"\n",
         {{"MASK", std::string("*\0", 2)}},
         {"SORT"}},
        {"a bad escape",
         "[OSTRELPM]\nA=\"\\q\"\nB=\"\\x4\"\nC=\"\\x41\"\n",
         {{"C", std::string("A\0", 2)}},
         {"A", "B"}},
        {"binary garbage",
         "[OSTRELPM]\n" + std::string(1, '\0') + "\xFF\x01 junk\n\xFE\xFD\nSORT=hex:0200\n",
         {{"SORT", two}},
         {}},
        {"a key twice keeps the last value", "[OSTRELPM]\nSORT=hex:0100\nSORT=hex:0200\n", {{"SORT", two}}, {}},
        {"a section twice is one",
         "[OSTRELPM]\nA=\"1\"\n[OTHER]\nX=\"x\"\n[OSTRELPM]\nB=\"2\"\n",
         {{"A", std::string("1\0", 2)}, {"B", std::string("2\0", 2)}},
         {"X"}},
    };
    for (const DamagedCase& c : cases) {
        const ProfileText profile = dos::ParseProfile(c.text);
        for (const auto& [key, expected] : c.values) {
            const std::string* value = dos::FindProfileValue(profile, "OSTRELPM", key);
            ASSERT_NE(value, nullptr) << c.name << ": " << key;
            EXPECT_EQ(*value, expected) << c.name << ": " << key;
        }
        for (const char* key : c.missing)
            EXPECT_EQ(dos::FindProfileValue(profile, "OSTRELPM", key), nullptr) << c.name << ": " << key;
    }
}

TEST(ProfileFileTest, LinesThatDoNotParseAreWrittenBackVerbatimInTheirPlace)
{
    ProfileText profile = dos::ParseProfile(
        "# kept comment\n[OSTRELPM]\nSORT=hex:0100\n\xFF garbage line\nMASK=\"*.C\n[OTHER]\n; note\nK=\"v\"\n");
    const std::string three = Bytes({3, 0});
    ASSERT_TRUE(dos::SetProfileValue(profile, "OSTRELPM", "SORT", &three));
    ASSERT_TRUE(dos::SetProfileValue(profile, "OSTRELPM", "NEW", &three));
    EXPECT_EQ(dos::FormatProfile(profile),
              "# kept comment\n\n[OSTRELPM]\nSORT=hex:0300\n\xFF garbage line\nMASK=\"*.C\nNEW=hex:0300\n"
              "\n[OTHER]\n; note\nK=\"v\"\n");
}

// A numeric key typed by hand as a number reads as the binary form does; the program's write of
// the key leaves one line of it, whatever the file held before.
TEST(ProfileFileTest, ANumberTypedByHandReadsAsTheBinaryFormAndEveryKeyKeepsOneLine)
{
    struct Case {
        const char* name;
        const char* lines;     // the [OSTRELPM] section's lines before
        const char* read;      // the two bytes read as hex, or null when the key does not load
        const char* afterOne;  // the section after TRASH is written as 01 00
    };
    const Case cases[] = {
        {"a number", "TRASH=1\n", "0100", "TRASH=1\n"},
        {"the binary form", "TRASH=hex:0100\n", "0100", "TRASH=hex:0100\n"},
        {"a number turned off", "TRASH=0\n", "0000", "TRASH=1\n"},
        {"both lines: the last holds", "TRASH=1\nTRASH=hex:0000\n", "0000", "TRASH=hex:0100\n"},
        {"the largest number", "TRASH=65535\n", "FFFF", "TRASH=1\n"},
        {"past two bytes", "TRASH=65536\n", nullptr, "TRASH=hex:0100\n"},
        {"garbage", "TRASH=yes\n", nullptr, "TRASH=hex:0100\n"},
        {"a negative number", "TRASH=-1\n", nullptr, "TRASH=hex:0100\n"},
        {"absent", "SORT=2\n", nullptr, "SORT=2\nTRASH=hex:0100\n"},
    };
    auto hex = [](const std::string& bytes) {
        static const char digits[] = "0123456789ABCDEF";
        std::string out;
        for (char c : bytes) {
            out += digits[static_cast<unsigned char>(c) >> 4];
            out += digits[static_cast<unsigned char>(c) & 0x0F];
        }
        return out;
    };
    for (const Case& c : cases) {
        ProfileText profile = dos::ParseProfile(std::string("[OSTRELPM]\n") + c.lines);
        const std::string* value = dos::FindProfileValue(profile, "OSTRELPM", "TRASH");
        if (c.read == nullptr) {
            EXPECT_EQ(value, nullptr) << c.name;
        } else {
            ASSERT_NE(value, nullptr) << c.name;
            EXPECT_EQ(hex(*value), c.read) << c.name;
        }
        const std::string one = Bytes({1, 0});
        dos::SetProfileValue(profile, "OSTRELPM", "TRASH", &one, ProfileForm::Data);
        EXPECT_EQ(dos::FormatProfile(profile), std::string("[OSTRELPM]\n") + c.afterOne) << c.name;
    }
}

TEST(ProfileFileTest, DeletingKeysAndApplications)
{
    ProfileText profile = dos::ParseProfile("[A]\nK=\"1\"\nbad\n[B]\nK=\"2\"\n");
    EXPECT_FALSE(dos::SetProfileValue(profile, "A", "ABSENT", nullptr));
    EXPECT_TRUE(dos::SetProfileValue(profile, "A", "K", nullptr));
    EXPECT_EQ(dos::FindProfileValue(profile, "A", "K"), nullptr);
    EXPECT_TRUE(dos::DeleteProfileApplication(profile, "A"));
    EXPECT_FALSE(dos::DeleteProfileApplication(profile, "A"));
    EXPECT_EQ(dos::FormatProfile(profile), "[B]\nK=\"2\"\n");
}

class ProfileFileDiskTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(drives.Ok()); }
    void TearDown() override { dos::ProfileBeforeRename() = nullptr; }

    APIRET Set(const char* key, const std::string& value, ProfileForm form = ProfileForm::Data)
    {
        ProfileText text;
        dos::FileStamp stamp;
        return dos::UpdateProfileFile(
            path, [&](ProfileText& t) { return dos::SetProfileValue(t, "OSTRELPM", key, &value, form); }, text, stamp);
    }

    testsupport::TempDrives drives{"C"};
    std::string path = drives.ProfileDir() + "/OSTRELPM.INI";
};

TEST_F(ProfileFileDiskTest, AWriteStoppedBeforeTheRenameLeavesTheOldFile)
{
    ASSERT_EQ(Set("SORT", Bytes({1, 0})), NO_ERROR);
    const std::string before = testsupport::ReadFile(path);
    dos::ProfileBeforeRename() = [] { return false; };
    EXPECT_EQ(Set("SORT", Bytes({4, 0})), ERROR_INTERRUPT);
    EXPECT_EQ(testsupport::ReadFile(path), before);
    // The stopped write's file is there, whole, as a crash would leave it; the next write
    // replaces it.
    EXPECT_NE(testsupport::ReadFile(dos::ProfileTemporaryPath(path)).find("SORT=hex:0400"), std::string::npos);
    dos::ProfileBeforeRename() = nullptr;
    ASSERT_EQ(Set("MASK", std::string("*\0", 2), ProfileForm::Text), NO_ERROR);
    EXPECT_EQ(testsupport::ReadFile(path), "[OSTRELPM]\nSORT=hex:0100\nMASK=\"*\"\n");
    struct stat status {};
    EXPECT_NE(stat(dos::ProfileTemporaryPath(path).c_str(), &status), 0);
}

// The temporary file of a writer killed before its rename goes when the profile is opened
// again, unless a writer holds the lock (it may be writing that file now).
TEST_F(ProfileFileDiskTest, AKilledWritersTemporaryGoesUnlessTheLockIsHeld)
{
    ASSERT_EQ(Set("SORT", Bytes({1, 0})), NO_ERROR);
    const std::string temporary = dos::ProfileTemporaryPath(path);
    ASSERT_TRUE(testsupport::WriteFile(temporary, "[OSTRELPM]\nSORT=hex:04"));
    const int holder = open(dos::ProfileLockPath(path).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    dos::RemoveStaleProfileTemporary(path);
    struct stat status {};
    EXPECT_EQ(stat(temporary.c_str(), &status), 0) << "a writer holds the lock";
    close(holder);
    dos::RemoveStaleProfileTemporary(path);
    EXPECT_NE(stat(temporary.c_str(), &status), 0);
    EXPECT_EQ(testsupport::ReadFile(path), "[OSTRELPM]\nSORT=hex:0100\n");
}

TEST_F(ProfileFileDiskTest, AReplacementKeepsTheFileModeAndARefusedFileStaysAsItWas)
{
    ASSERT_EQ(Set("SORT", Bytes({1, 0})), NO_ERROR);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(Set("SORT", Bytes({2, 0})), NO_ERROR);
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(path.c_str(), 0440), 0);
        EXPECT_EQ(Set("SORT", Bytes({3, 0})), ERROR_ACCESS_DENIED);
        EXPECT_EQ(testsupport::ReadFile(path), "[OSTRELPM]\nSORT=hex:0200\n");
    }
}

}  // namespace
