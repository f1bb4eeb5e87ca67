// The program killed with SIGKILL at random instants of a tree delete (permanent and to the
// trash), of a sequence of jobs in one window and of Save Current Options, and two instances writing the profile at once: after
// every kill each file is whole where it was or whole in the trash, nothing outside the marked
// tree is touched, the profile parses with every key old or new, and what we leave behind is
// cleaned by the next start.
#include "tests/fault/fault_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The figures are printed once, after every fault test of the program.
const ::testing::Environment* const kFigures = ::testing::AddGlobalTestEnvironment(new fault::FiguresPrinter);

using fault::DriverRun;
using fault::Snapshot;

class KillTest : public fault::FaultTest {
protected:
    // D:\TREE with three levels of small files (each holding its own path), a link out of the
    // tree to D:\KEEP and a loop; D:\KEEP beside it, never marked.
    void MakeTrees()
    {
        for (int a = 0; a < 6; ++a) {
            for (int b = 0; b < 6; ++b) {
                for (int f = 0; f < 12; ++f) {
                    const std::string rel =
                        "TREE/A" + std::to_string(a) + "/B" + std::to_string(b) + "/F" + std::to_string(f) + ".DAT";
                    ASSERT_TRUE(testsupport::WriteFile(D(rel), rel + std::string(size_t(f * 97), 'x')));
                }
            }
        }
        ASSERT_TRUE(testsupport::WriteFile(D("KEEP/PRECIOUS.TXT"), "precious"));
        ASSERT_TRUE(testsupport::WriteFile(D("KEEP/SUB/ALSO.TXT"), "also"));
        ASSERT_EQ(::symlink(D("KEEP").c_str(), D("TREE/A0/TOKEEP").c_str()), 0);
        ASSERT_EQ(::symlink("..", D("TREE/A1/LOOP").c_str()), 0);
    }

    // After a kill: every file of the tree is whole at its place or gone (to the trash, whole
    // there, when `trash` is its host directory); D:\KEEP is untouched; D: holds nothing else.
    void CheckAfterDelete(const Snapshot& before, const std::string& trash, const std::string& what)
    {
        const Snapshot after = fault::SnapshotOf(D(""));
        const Snapshot trashed = trash.empty() ? Snapshot{} : fault::SnapshotOf(trash + "/files");
        for (const auto& [rel, contents] : before) {
            if (contents == "<dir>")
                continue;
            ++fault::Totals().compared;
            const auto here = after.find(rel);
            if (rel.rfind("KEEP/", 0) == 0) {
                const bool whole = here != after.end() && here->second == contents;
                EXPECT_TRUE(whole) << what << ": " << rel << " outside the tree was touched";
                fault::Totals().lost += whole ? 0 : 1;
                continue;
            }
            if (here != after.end()) {
                const bool whole = here->second == contents;
                EXPECT_TRUE(whole) << what << ": " << rel << " is not whole";
                fault::Totals().lost += whole ? 0 : 1;
                continue;
            }
            if (trash.empty())
                continue;  // deleted, as asked
            // In the trash, as a part of the whole tree or on its own: every file holds its own
            // path, so its contents find it wherever it went.
            bool found = false;
            for (const auto& [inTrash, trashedContents] : trashed)
                found = found || trashedContents == contents;
            EXPECT_TRUE(found) << what << ": " << rel << " is neither in its place nor whole in the trash";
            fault::Totals().lost += found ? 0 : 1;
        }
        for (const auto& [rel, contents] : after)
            EXPECT_TRUE(before.count(rel) == 1) << what << ": " << rel << " was left behind on D:";
    }

    void KillTreeDeletes(bool toTrash)
    {
        const std::string trash = toTrash ? drives_.Root() + "/xdg-data/Trash" : "";
        if (toTrash)
            setenv("XDG_DATA_HOME", (drives_.Root() + "/xdg-data").c_str(), 1);
        // The profile of a first start, with TRASH as the case needs it.
        ASSERT_EQ(fault::RunDriver({"start"}, errors_).exitCode, 0) << DriverErrors();
        {
            const std::string text = testsupport::ReadFile(ProfilePath());
            std::string edited = text;
            const std::string key = std::string("TRASH=hex:") + (toTrash ? "0100" : "0000") + "\n";
            if (const size_t at = edited.find("TRASH="); at != std::string::npos)
                edited.replace(at, edited.find('\n', at) + 1 - at, key);
            else
                edited += key;
            ASSERT_TRUE(testsupport::WriteFile(ProfilePath(), edited));
        }
        // How long one delete takes, so the kills fall inside it.
        MakeTrees();
        const Snapshot before = fault::SnapshotOf(D(""));
        const DriverRun whole = fault::RunDriver({"delete", "TREE\\"}, errors_);
        ASSERT_EQ(whole.exitCode, 0) << DriverErrors();
        ASSERT_FALSE(fault::SnapshotOf(D("")).count("TREE")) << "the delete itself works";
        for (int run = 0; run < fault::RunsPerCase(); ++run) {
            testsupport::RemoveTree(D(""));
            if (!trash.empty())
                testsupport::RemoveTree(trash);
            ASSERT_TRUE(testsupport::MakeDirs(D("")));
            MakeTrees();
            const auto at = fault::RandomInstant(whole.readyToEnd);
            fault::KillDriverAfter({"delete", "TREE\\"}, errors_, at);
            CheckAfterDelete(before, trash,
                             "run " + std::to_string(run) + " killed after " + std::to_string(at.count()) + " us");
            // The next start finds the half-deleted tree and carries on.
            ASSERT_EQ(fault::RunDriver({"start"}, errors_).exitCode, 0) << DriverErrors();
            CheckAfterDelete(before, trash, "run " + std::to_string(run) + " after the next start");
        }
    }
};

TEST_F(KillTest, ATreeDeleteKilledLeavesEveryFileWholeOrGone)
{
    KillTreeDeletes(false);
}

TEST_F(KillTest, ATreeDeleteToTheTrashKilledLeavesEveryFileWholeInOnePlace)
{
    KillTreeDeletes(true);
}

// A user's session of jobs one after the other in one window, killed at random instants of the
// whole sequence: a file deleted, then a marked link to D:\KEEP, the tree copied to D:\COPY, the
// tree deleted. After every kill (and the next start, which sweeps a copy's temporaries) each
// file is whole in its place or gone, a copy is whole or absent, D:\KEEP is untouched, and
// nothing else is on D:.
TEST_F(KillTest, ASequenceOfJobsKilledLeavesEveryFileWholeOrGone)
{
    ASSERT_EQ(fault::RunDriver({"start"}, errors_).exitCode, 0) << DriverErrors();
    const std::vector<std::string> sequence = {"sequence", "delete", "A.TXT",     "--", "delete", "LINKKEEP\\", "--",
                                               "copy",     "D:\\COPY", "TREE\\", "--", "delete", "TREE\\"};
    const auto make = [this] {
        MakeTrees();
        ASSERT_TRUE(testsupport::WriteFile(D("A.TXT"), "a"));
        ASSERT_EQ(::symlink(D("KEEP").c_str(), D("LINKKEEP").c_str()), 0);
    };
    make();
    const Snapshot before = fault::SnapshotOf(D(""));
    const DriverRun whole = fault::RunDriver(sequence, errors_);
    ASSERT_EQ(whole.exitCode, 0) << DriverErrors();
    {
        const Snapshot after = fault::SnapshotOf(D(""));
        ASSERT_FALSE(after.count("TREE") || after.count("A.TXT") || after.count("LINKKEEP")) << "the sequence works";
        ASSERT_TRUE(after.count("COPY/TREE/A5/B5/F11.DAT")) << "and copies";
    }
    // Where a file of D: may be after a kill: as it was, or, below COPY, as the tree's was.
    const auto check = [&before](const Snapshot& after, const std::string& what) {
        for (const auto& [rel, contents] : before) {
            if (contents == "<dir>" || rel.rfind("KEEP/", 0) != 0)
                continue;
            ++fault::Totals().compared;
            const bool whole = after.count(rel) && after.at(rel) == contents;
            EXPECT_TRUE(whole) << what << ": " << rel << " outside the marked entries was touched";
            fault::Totals().lost += whole ? 0 : 1;
        }
        for (const auto& [rel, contents] : after) {
            if (contents == "<dir>")
                continue;
            std::string original = rel;
            if (rel.rfind("COPY/", 0) == 0)
                original = rel.substr(5);
            ++fault::Totals().compared;
            const bool whole = before.count(original) && before.at(original) == contents;
            EXPECT_TRUE(whole) << what << ": " << rel << " is neither whole nor one of ours";
            fault::Totals().lost += whole ? 0 : 1;
        }
    };
    for (int run = 0; run < fault::RunsPerCase(); ++run) {
        testsupport::RemoveTree(D(""));
        ASSERT_TRUE(testsupport::MakeDirs(D("")));
        make();
        const auto at = fault::RandomInstant(whole.readyToEnd);
        fault::KillDriverAfter(sequence, errors_, at);
        const std::string what = "run " + std::to_string(run) + " killed after " + std::to_string(at.count()) + " us";
        ASSERT_EQ(fault::RunDriver({"start"}, errors_).exitCode, 0) << DriverErrors();
        check(fault::SnapshotOf(D("")), what + ", after the next start");
    }
}

// Save Current Options killed: the profile parses, every key holds its old or its new value,
// and the keys the two sets differ in are all old or all new (the set is one write, never
// some keys of each); the temporary file of a write cut short is gone after the next start.
TEST_F(KillTest, SaveCurrentOptionsKilledLeavesEveryKeyOldOrNew)
{
    ASSERT_EQ(fault::RunDriver({"save-options", "old", "1"}, errors_).exitCode, 0) << DriverErrors();
    const std::string oldText = testsupport::ReadFile(ProfilePath());
    const fault::ProfileRead oldRead = fault::ReadProfileLines(oldText);
    ASSERT_TRUE(oldRead.parsed) << oldRead.badLine;
    const DriverRun whole = fault::RunDriver({"save-options", "new", "5"}, errors_);
    ASSERT_EQ(whole.exitCode, 0) << DriverErrors();
    const fault::ProfileRead newRead = fault::ReadProfileLines(testsupport::ReadFile(ProfilePath()));
    ASSERT_TRUE(newRead.parsed) << newRead.badLine;
    int differing = 0;
    for (const auto& [key, value] : newRead.values)
        differing += oldRead.values.count(key) && oldRead.values.at(key) != value ? 1 : 0;
    ASSERT_GE(differing, 10) << "the two sets of settings differ in most keys";

    const std::string directory = drives_.DriveRoot('C');
    std::vector<std::string> known = fault::NamesIn(directory);
    known.push_back(".OSTRELPM.INI.lock");
    for (int run = 0; run < fault::RunsPerCase(); ++run) {
        ASSERT_TRUE(testsupport::WriteFile(ProfilePath(), oldText));
        const auto at = fault::RandomInstant(whole.readyToEnd);
        fault::KillDriverAfter({"save-options", "new", "5"}, errors_, at);
        const std::string what = "run " + std::to_string(run) + " killed after " + std::to_string(at.count()) + " us";
        const fault::ProfileRead read = fault::ReadProfileLines(testsupport::ReadFile(ProfilePath()));
        ++fault::Totals().compared;
        EXPECT_TRUE(read.parsed) << what << ": " << read.badLine;
        for (const auto& [key, value] : oldRead.values) {
            const auto now = read.values.find(key);
            const bool kept = now != read.values.end() &&
                (now->second == value || (newRead.values.count(key) && newRead.values.at(key) == now->second));
            EXPECT_TRUE(kept) << what << ": " << key << " is neither old nor new";
            fault::Totals().lost += kept ? 0 : 1;
        }
        for (const auto& [key, value] : read.values)
            EXPECT_TRUE(oldRead.values.count(key) || newRead.values.count(key)) << what << ": a stray key " << key;
        std::string oldKeys, newKeys;
        for (const auto& [key, value] : newRead.values) {
            const auto before = oldRead.values.find(key);
            const auto now = read.values.find(key);
            if (before == oldRead.values.end() || before->second == value || now == read.values.end())
                continue;
            (now->second == value ? newKeys : oldKeys) += " " + key;
        }
        const bool oneSet = oldKeys.empty() || newKeys.empty();
        EXPECT_TRUE(oneSet) << what << ": old" << oldKeys << ", new" << newKeys;
        fault::Totals().lost += oneSet ? 0 : 1;
        // The next start: what a write cut short left is cleaned away.
        for (const std::string& name : fault::NamesIn(directory))
            fault::Totals().leftovers += name == ".OSTRELPM.INI.new" ? 1 : 0;
        ASSERT_EQ(fault::RunDriver({"start"}, errors_).exitCode, 0) << DriverErrors();
        for (const std::string& name : fault::NamesIn(directory))
            EXPECT_NE(std::find(known.begin(), known.end(), name), known.end())
                << what << ": " << name << " left beside the profile after the next start";
    }
}

// Two instances write 1,000 different keys each at the same time: every read of the file on
// the way parses and holds each instance's keys written so far, and at the end all of them.
TEST_F(KillTest, TwoInstancesWritingTheProfileLoseNoKey)
{
    constexpr int kWrites = 1000;
    ASSERT_EQ(fault::RunDriver({"start"}, errors_).exitCode, 0) << DriverErrors();
    fault::Driver first({"profile-writes", "FIRST", std::to_string(kWrites)}, errors_);
    fault::Driver second({"profile-writes", "SECOND", std::to_string(kWrites)}, errors_);
    ASSERT_TRUE(first.WaitFor("ready"));
    ASSERT_TRUE(second.WaitFor("ready"));
    int reads = 0;
    bool firstDone = false;
    bool secondDone = false;
    std::map<std::string, int> highest{{"FIRST", -1}, {"SECOND", -1}};
    while (!(firstDone && secondDone)) {
        firstDone = firstDone || first.Ended();
        secondDone = secondDone || second.Ended();
        const fault::ProfileRead read = fault::ReadProfileLines(testsupport::ReadFile(ProfilePath()));
        ++reads;
        ASSERT_TRUE(read.parsed) << "read " << reads << ": " << read.badLine;
        for (auto& [prefix, high] : highest) {
            // The keys of one writer come in order: the file holds 0..n-1, never a gap.
            int count = 0;
            while (read.values.count("OSTRELPM/" + prefix + std::to_string(count)))
                ++count;
            for (int i = count; i < count + 5; ++i)
                EXPECT_FALSE(read.values.count("OSTRELPM/" + prefix + std::to_string(i + 1)))
                    << "read " << reads << ": a gap before " << prefix << i + 1;
            EXPECT_GE(count, high + 1) << "read " << reads << ": " << prefix << " keys were lost";
            high = count - 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(first.Reap().exitCode, 0) << DriverErrors();
    EXPECT_EQ(second.Reap().exitCode, 0) << DriverErrors();
    const fault::ProfileRead read = fault::ReadProfileLines(testsupport::ReadFile(ProfilePath()));
    ASSERT_TRUE(read.parsed) << read.badLine;
    for (const char* prefix : {"FIRST", "SECOND"}) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = std::string(prefix) + std::to_string(i);
            ++fault::Totals().compared;
            const auto value = read.values.find("OSTRELPM/" + key);
            const bool whole = value != read.values.end() && value->second == "\"value of " + key + "\"";
            EXPECT_TRUE(whole) << key;
            fault::Totals().lost += whole ? 0 : 1;
        }
    }
    std::printf("two writers: %d writes each, the file read and parsed %d times on the way\n", kWrites, reads);
}

}  // namespace
