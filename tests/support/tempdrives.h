// Temporary drives for tests: a unique directory tree per test with drive letters mapped into
// it through OSTREL_DRIVES, so that no test reaches the user's files or the real home.
// Also small helpers to make files with given contents and times inside such a tree.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// Makes <tmp>/ostrel-test-XXXXXX with one directory per drive letter ("drive_c", "drive_d",
// ...), a profile directory "profile" and XDG data/config directories inside the tree; sets
// OSTREL_DRIVES, OSTREL_PATH (C:\ when C is mapped, else the profile directory),
// OSTREL_NO_DEFAULT_PATH=1, XDG_DATA_HOME and XDG_CONFIG_HOME; and calls
// dos::ReloadDriveMap(). The destructor removes the whole tree.
// The environment is left pointing at the removed tree on purpose: falling back to the
// default map would create directories in the real home.
class TempDrives {
public:
    explicit TempDrives(std::string_view letters = "CD");
    ~TempDrives();
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    bool Ok() const { return !root_.empty(); }
    // The tree's top directory, "/tmp/ostrel-test-ab12Cd".
    const std::string& Root() const { return root_; }
    // The host directory a letter is mapped to.
    std::string DriveRoot(char letter) const;
    // The host path of a path below a drive's root, written with "/": Host('D', "SRC/A.C").
    std::string Host(char letter, std::string_view relative) const;
    // The profile directory OSTREL_PATH names.
    std::string ProfileDir() const { return root_ + "/profile"; }

private:
    std::string root_;
};

// A test fixture with drives C: and D:.
class TempDrivesTest : public ::testing::Test {
protected:
    TempDrives drives{"CD"};
};

// Environment variables set for a scope and put back as they were when it ends (unset when
// they were unset), so that what one test sets does not reach the tests after it.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<std::string, std::string>> values);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    struct Saved {
        std::string name;
        bool wasSet = false;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// Creates every missing directory of an absolute host path. True on success.
bool MakeDirs(const std::string& hostPath);
// Writes a file (creating its parent directories); when modified is not -1 its access and
// modification times are set to it. True on success.
bool WriteFile(const std::string& hostPath, std::string_view contents = {}, std::time_t modified = -1);
// Sets the access and modification times of a host path (not following a symbolic link).
bool SetTimes(const std::string& hostPath, std::time_t accessed, std::time_t modified);
// The contents of a file, "" when it cannot be read.
std::string ReadFile(const std::string& hostPath);
// A local time as time_t (mktime), for dates written in tests.
std::time_t LocalTime(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0);
// Removes a host tree (not following symbolic links). True when nothing is left.
bool RemoveTree(const std::string& hostPath);

}  // namespace testsupport
