// Copy and Move killed with SIGKILL at random instants: large files over existing targets,
// many small files, a move inside one drive and a move across two host file systems (a tmpfs,
// as root; skipped with a message otherwise). After every kill each source file is whole at
// its source or whole at its target, a replaced target is the old file or the new one, no
// target is half-written under its final name, and the temporaries of ours are gone after
// the next start.
#include "tests/fault/fault_fixture.h"

#include <sys/mount.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using fault::DriverRun;
using fault::Snapshot;

bool IsTemporary(const std::string& relative)
{
    const size_t slash = relative.rfind('/');
    const std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    return name.rfind(".ostrel-", 0) == 0 || relative.find("/.ostrel-") != std::string::npos ||
        relative.rfind(".ostrel-", 0) == 0;
}

class TransferKillTest : public fault::FaultTest {
protected:
    void TearDown() override
    {
        if (mounted_)
            ::umount2(drives_.DriveRoot('E').c_str(), MNT_DETACH);
    }

    // E: on a tmpfs of its own, so a move from D: to E: crosses file systems.
    bool MountE()
    {
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", drives_.DriveRoot('E').c_str(), "tmpfs", 0, "size=256m") == 0;
        return mounted_;
    }

    struct Layout {
        std::string source;       // host directory whose entries are all transferred
        std::string target;       // host directory they go to
        std::string destination;  // the target in drive form, as typed in the chooser
        bool move = false;
    };

    // Checks the two trees after a kill against what they held before; `final` after the
    // next start, when no temporary of ours may be left.
    void Check(const Layout& layout, const Snapshot& sources, const Snapshot& oldTargets, const std::string& what,
               bool final)
    {
        const Snapshot sourceNow = fault::SnapshotOf(layout.source);
        const Snapshot targetNow = fault::SnapshotOf(layout.target);
        for (const auto& [rel, contents] : sources) {
            if (contents == "<dir>")
                continue;
            ++fault::Totals().compared;
            const auto atSource = sourceNow.find(rel);
            const auto atTarget = targetNow.find(rel);
            const bool source = atSource != sourceNow.end() && atSource->second == contents;
            const bool target = atTarget != targetNow.end() && atTarget->second == contents;
            if (atSource != sourceNow.end()) {
                EXPECT_TRUE(source) << what << ": the source " << rel << " was changed";
            }
            if (!layout.move) {
                EXPECT_TRUE(source) << what << ": a copy lost its source " << rel;
            }
            EXPECT_TRUE(source || target) << what << ": " << rel << " is neither whole at its source nor at its target";
            fault::Totals().lost += source || target ? 0 : 1;
        }
        for (const auto& [rel, contents] : targetNow) {
            if (IsTemporary(rel)) {
                fault::Totals().leftovers += final ? 0 : 1;
                EXPECT_FALSE(final) << what << ": " << rel << " is still there after the next start";
                continue;
            }
            if (contents == "<dir>")
                continue;
            const auto fresh = sources.find(rel);
            const auto old = oldTargets.find(rel);
            const bool whole = (fresh != sources.end() && fresh->second == contents) ||
                (old != oldTargets.end() && old->second == contents);
            EXPECT_TRUE(whole) << what << ": the target " << rel << " is neither the old file nor the new one ("
                               << contents.size() << " bytes)";
        }
        for (const auto& [rel, contents] : sourceNow) {
            EXPECT_FALSE(IsTemporary(rel)) << what << ": " << rel << " in the source";
            EXPECT_TRUE(sources.count(rel)) << what << ": " << rel << " appeared in the source";
        }
    }

    void KillTransfers(const Layout& layout, const std::function<void()>& make)
    {
        ASSERT_EQ(fault::RunDriver({"start"}, errors_).exitCode, 0) << DriverErrors();
        ASSERT_TRUE(testsupport::MakeDirs(layout.source));
        ASSERT_TRUE(testsupport::MakeDirs(layout.target));
        make();
        setenv("OSTREL_FAULT_START", "D:\\SRC\\", 1);
        const Snapshot sources = fault::SnapshotOf(layout.source);
        const Snapshot oldTargets = fault::SnapshotOf(layout.target);
        std::vector<std::string> words{layout.move ? "move" : "copy", layout.destination};
        for (const std::string& name : fault::NamesIn(layout.source)) {
            struct stat status;
            ::lstat((layout.source + "/" + name).c_str(), &status);
            words.push_back(S_ISDIR(status.st_mode) ? name + "\\" : name);
        }
        // Whole runs first: they must work, and the quickest tells how long a run lasts (the
        // first one meets cold caches).
        DriverRun whole = fault::RunDriver(words, errors_);
        ASSERT_EQ(whole.exitCode, 0) << DriverErrors();
        for (int again = 0; again < 2; ++again) {
            testsupport::RemoveTree(layout.source);
            testsupport::RemoveTree(layout.target);
            ASSERT_TRUE(testsupport::MakeDirs(layout.source));
            ASSERT_TRUE(testsupport::MakeDirs(layout.target));
            make();
            const DriverRun run = fault::RunDriver(words, errors_);
            ASSERT_EQ(run.exitCode, 0) << DriverErrors();
            if (run.readyToEnd < whole.readyToEnd)
                whole = run;
        }
        ASSERT_EQ(whole.output.find("box "), std::string::npos) << whole.output;
        for (const auto& [rel, contents] : sources) {
            if (contents != "<dir>") {
                ASSERT_EQ(fault::SnapshotOf(layout.target)[rel], contents) << "the transfer itself works: " << rel;
            }
        }
        for (int run = 0; run < fault::RunsPerCase(); ++run) {
            testsupport::RemoveTree(layout.source);
            testsupport::RemoveTree(layout.target);
            ASSERT_TRUE(testsupport::MakeDirs(layout.source));
            ASSERT_TRUE(testsupport::MakeDirs(layout.target));
            make();
            const auto at = fault::RandomInstant(whole.readyToEnd);
            fault::KillDriverAfter(words, errors_, at);
            const std::string what =
                "run " + std::to_string(run) + " killed after " + std::to_string(at.count()) + " us";
            Check(layout, sources, oldTargets, what, false);
            ASSERT_EQ(fault::RunDriver({"start"}, errors_).exitCode, 0) << DriverErrors();
            Check(layout, sources, oldTargets, what + ", after the next start", true);
        }
    }

    bool mounted_ = false;
};

// Contents that differ in every file and cannot be mistaken for a piece of another.
std::string Contents(const std::string& name, size_t size)
{
    std::string text = name + ":";
    while (text.size() < size)
        text += name + std::to_string(text.size()) + ";";
    text.resize(size);
    return text;
}

TEST_F(TransferKillTest, ACopyOfLargeFilesOverExistingTargets)
{
    const Layout layout{D("SRC"), drives_.Host('C', "DST"), "C:\\DST", false};
    KillTransfers(layout, [&] {
        for (int i = 0; i < 4; ++i) {
            const std::string name = "BIG" + std::to_string(i) + ".DAT";
            ASSERT_TRUE(testsupport::WriteFile(layout.source + "/" + name, Contents(name, 3u << 20)));
            ASSERT_TRUE(testsupport::WriteFile(layout.target + "/" + name, Contents("old " + name, 1u << 20)));
        }
    });
}

TEST_F(TransferKillTest, ACopyOfManySmallFiles)
{
    const Layout layout{D("SRC"), drives_.Host('C', "DST"), "C:\\DST", false};
    KillTransfers(layout, [&] {
        for (int i = 0; i < 400; ++i) {
            const std::string rel = "MANY/S" + std::to_string(i % 8) + "/F" + std::to_string(i) + ".TXT";
            ASSERT_TRUE(testsupport::WriteFile(layout.source + "/" + rel, Contents(rel, size_t(i * 13))));
        }
    });
}

TEST_F(TransferKillTest, AMoveInsideOneDrive)
{
    const Layout layout{D("SRC"), D("DST"), "D:\\DST", true};
    KillTransfers(layout, [&] {
        for (int i = 0; i < 200; ++i) {
            const std::string rel = (i % 2 ? "TREE/F" : "F") + std::to_string(i) + ".TXT";
            ASSERT_TRUE(testsupport::WriteFile(layout.source + "/" + rel, Contents(rel, size_t(i * 7))));
        }
        ASSERT_TRUE(testsupport::WriteFile(layout.target + "/F0.TXT", "the old F0"));
    });
}

TEST_F(TransferKillTest, AMoveAcrossTwoHostFileSystems)
{
    if (!MountE())
        GTEST_SKIP() << "needs the right to mount a tmpfs (run as root)";
    const Layout layout{D("SRC"), drives_.Host('E', "DST"), "E:\\DST", true};
    KillTransfers(layout, [&] {
        for (int i = 0; i < 3; ++i) {
            const std::string name = "BIG" + std::to_string(i) + ".DAT";
            ASSERT_TRUE(testsupport::WriteFile(layout.source + "/" + name, Contents(name, 2u << 20)));
        }
        ASSERT_TRUE(testsupport::WriteFile(layout.target + "/BIG0.DAT", Contents("old BIG0", 1u << 20)));
        for (int i = 0; i < 150; ++i) {
            const std::string rel = "TREE/S" + std::to_string(i % 5) + "/F" + std::to_string(i) + ".TXT";
            ASSERT_TRUE(testsupport::WriteFile(layout.source + "/" + rel, Contents(rel, size_t(i * 11))));
        }
    });
}

}  // namespace
