// The environment as the program sees it: host paths in drive form, PATH as a ";" list, the
// default of OSTREL_PATH and its turning off; and the system values the program asks for.
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

// Remembers variables and puts them back as they were when the test ends.
class SavedEnvironment {
public:
    // Records each variable as it is now. A variable that is not set is stored as nullopt, which
    // keeps it apart from one set to an empty text.
    explicit SavedEnvironment(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // The value is copied into a string, since the pointer from getenv may not survive a
            // later setenv.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    // Variables that were absent are removed again and not set to an empty text, because the calls
    // under test treat the two differently.
    ~SavedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Adds the saving of variables to the temporary drives, so a test may set or remove the listed
// ones freely.
class EnvironmentTest : public testsupport::TempDrivesTest {
protected:
    // The base class is constructed before this member and destroyed after it. The values saved
    // are therefore those in force with the temporary drives in place, and they return before the
    // drives go away.
    SavedEnvironment saved{
        "PATH", "HELP", "OSTREL_PATH", "OSTREL_NO_DEFAULT_PATH", "XDG_CONFIG_HOME", "OSTREL_TEST_VALUE"};
};

TEST_F(EnvironmentTest, PathEntriesOnDrivesAreShownInDriveForm)
{
    const std::string c = drives.DriveRoot('C');
    const std::string d = drives.DriveRoot('D');
    testsupport::MakeDirs(c + "/bin");
    testsupport::MakeDirs(d + "/Tools/Bin");
    // Each entry is translated by itself and ":" becomes ";". Entries on no drive, relative ones
    // and empty ones keep their text and their place, so "bin::" followed by a path on C: still
    // has three entries.
    struct Case {
        const char* name;
        std::string host;
        std::string shown;
    } cases[] = {
        {"two drives", c + "/bin:" + d + "/Tools/Bin", "C:\\bin;D:\\Tools\\Bin"},
        {"drive root", d, "D:\\"},
        {"trailing slash", c + "/bin/", "C:\\bin"},
        {"no drive holds it", "/usr/bin:" + c + "/bin", "/usr/bin;C:\\bin"},
        {"relative and empty entries", "bin::" + c + "/bin", "bin;;C:\\bin"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        setenv("PATH", k.host.c_str(), 1);
        std::string value;
        ASSERT_EQ(DosScanEnv("PATH", value), NO_ERROR);
        EXPECT_EQ(value, k.shown);
    }
}

TEST_F(EnvironmentTest, OtherVariablesShowOneHostPathInDriveForm)
{
    const std::string c = drives.DriveRoot('C');
    testsupport::MakeDirs(c + "/Data");
    // Any variable but PATH is taken as one path. A value with a colon between two host paths is
    // therefore neither split nor translated, and it comes back as it was set.
    struct Case {
        const char* name;
        std::string host;
        std::string shown;
    } cases[] = {
        {"path on a drive", c + "/Data", "C:\\Data"},
        {"path on no drive", "/opt/x", "/opt/x"},
        {"plain text", "hello world", "hello world"},
        {"drive form already", "H:\\CONFIG", "H:\\CONFIG"},
        {"a list is not one path", c + "/Data:" + c, c + "/Data:" + c},
        {"empty", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        setenv("OSTREL_TEST_VALUE", k.host.c_str(), 1);
        // The start text makes the empty row meaningful: a variable set to nothing is found and
        // must overwrite it with an empty string.
        std::string value = "unchanged";
        ASSERT_EQ(DosScanEnv("OSTREL_TEST_VALUE", value), NO_ERROR);
        EXPECT_EQ(value, k.shown);
    }
}

TEST_F(EnvironmentTest, MissingVariableIsNotFound)
{
    unsetenv("OSTREL_TEST_VALUE");
    // When the variable is not found, the caller's string must keep its old content.
    std::string value = "unchanged";
    EXPECT_EQ(DosScanEnv("OSTREL_TEST_VALUE", value), ERROR_ENVVAR_NOT_FOUND);
    EXPECT_EQ(value, "unchanged");
    // An empty name and a name with "=" in it cannot belong to a variable and get the same answer
    // as a missing one.
    EXPECT_EQ(DosScanEnv("", value), ERROR_ENVVAR_NOT_FOUND);
    EXPECT_EQ(DosScanEnv("A=B", value), ERROR_ENVVAR_NOT_FOUND);
}

TEST_F(EnvironmentTest, UnsetProfilePathStandsForTheConfigDirectory)
{
    // Nothing here creates this directory: the query has to make config/ostrel itself, below the
    // configuration directory set next.
    const std::string config = drives.Host('C', "config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    unsetenv("OSTREL_PATH");
    unsetenv("OSTREL_NO_DEFAULT_PATH");
    std::string value;
    ASSERT_EQ(DosScanEnv("OSTREL_PATH", value), NO_ERROR);
    EXPECT_EQ(value, "C:\\config\\ostrel");
    struct stat status {};
    ASSERT_EQ(stat((config + "/ostrel").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // Only the owner may enter the new directory; the mask leaves out the file type bits.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // A second query finds the directory there and answers the same.
    ASSERT_EQ(DosScanEnv("OSTREL_PATH", value), NO_ERROR);
    EXPECT_EQ(value, "C:\\config\\ostrel");
}

TEST_F(EnvironmentTest, ProfilePathDefaultCanBeTurnedOff)
{
    setenv("XDG_CONFIG_HOME", drives.Host('C', "config").c_str(), 1);
    unsetenv("OSTREL_PATH");
    setenv("OSTREL_NO_DEFAULT_PATH", "1", 1);
    std::string value;
    EXPECT_EQ(DosScanEnv("OSTREL_PATH", value), ERROR_ENVVAR_NOT_FOUND);
    struct stat status {};
    // With the default turned off, the query must also leave the directory uncreated, not just
    // report that nothing was found.
    EXPECT_NE(stat(drives.Host('C', "config/ostrel").c_str(), &status), 0);
}

// A replaced drive map that holds no drive for the configuration directory: the system drive
// C:\ stands in, so that a first start needs no dialog; without C: the PATH search takes over.
TEST_F(EnvironmentTest, ProfilePathDefaultOnNoDriveIsTheSystemDrive)
{
    // TempDrives points XDG_CONFIG_HOME into its tree but outside every drive.
    unsetenv("OSTREL_PATH");
    unsetenv("OSTREL_NO_DEFAULT_PATH");
    std::string value;
    EXPECT_EQ(DosScanEnv("OSTREL_PATH", value), NO_ERROR);
    EXPECT_EQ(value, "C:\\");
    // The second set of drives replaces the map with one that has only D:, so there is no system
    // drive to stand in. It goes at the end of the test, before the drives of the fixture.
    testsupport::TempDrives without("D");
    unsetenv("OSTREL_PATH");
    unsetenv("OSTREL_NO_DEFAULT_PATH");
    EXPECT_EQ(DosScanEnv("OSTREL_PATH", value), ERROR_ENVVAR_NOT_FOUND);
}

// A value that is set wins over the default and is shown like other single paths; the root of a
// drive keeps its backslash.
TEST_F(EnvironmentTest, SetProfilePathIsShownInDriveForm)
{
    setenv("OSTREL_PATH", drives.DriveRoot('D').c_str(), 1);
    std::string value;
    ASSERT_EQ(DosScanEnv("OSTREL_PATH", value), NO_ERROR);
    EXPECT_EQ(value, "D:\\");
}

TEST(SysInfo, ValuesAndBufferChecks)
{
    ULONG values[12] = {};
    // First and last are both included and the size is in bytes. The value for the first index
    // lands in values[0], so asking for 1 to 12 below puts index 12 in values[11].
    ASSERT_EQ(DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, values, sizeof(ULONG)), NO_ERROR);
    EXPECT_EQ(values[0], 4096u);
    ASSERT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, values, 2 * sizeof(ULONG)), NO_ERROR);
    EXPECT_EQ(values[0], 20u);
    EXPECT_EQ(values[1], 45u);
    ASSERT_EQ(DosQuerySysInfo(1, 12, values, sizeof values), NO_ERROR);
    EXPECT_EQ(values[0], 4096u);
    EXPECT_EQ(values[11], 45u);

    // The range checks and the size check have different codes. Two values need 2 * sizeof(ULONG)
    // bytes, so the room for one in the "short buffer" row is an overflow, not a bad parameter.
    struct Case {
        const char* name;
        ULONG first, last, size;
        APIRET expected;
    } cases[] = {
        {"index 0", 0, 1, sizeof values, ERROR_INVALID_PARAMETER},
        {"last before first", 12, 11, sizeof values, ERROR_INVALID_PARAMETER},
        {"beyond the known values", 1, 99, sizeof values, ERROR_INVALID_PARAMETER},
        {"short buffer", QSV_VERSION_MAJOR, QSV_VERSION_MINOR, sizeof(ULONG), ERROR_BUFFER_OVERFLOW},
        {"no buffer room", QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, 0, ERROR_BUFFER_OVERFLOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DosQuerySysInfo(c.first, c.last, values, c.size), c.expected);
    }
    // A null buffer is a bad parameter even though the size given with it is not zero.
    EXPECT_EQ(DosQuerySysInfo(1, 1, nullptr, 4), ERROR_INVALID_PARAMETER);
}

}  // namespace
