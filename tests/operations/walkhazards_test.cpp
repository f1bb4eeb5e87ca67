// Every engine that walks a tree, over a tree that holds what a walk must not go through: a
// bind mount of a directory outside it, a tmpfs mounted inside it, a link to a directory
// outside, a link to /, and a directory that a second thread keeps swapping for a link to the
// outside while the job runs. The files outside stay byte-identical, and the user hears of a
// mount point once per job. Mounting needs root: those cases are skipped otherwise.
#include "resources/commandids.h"
#include "app/startup.h"
#include "core/workerboxes.h"
#include "files/countfiles.h"
#include "operations/delete.h"
#include "operations/deletejob.h"
#include "tests/operations/transfer_fixture.h"

#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

namespace {

using testsupport::MakeDirs;
using testsupport::ReadFile;
using testsupport::WriteFile;

enum class Engine { Delete, DeleteToTrash, Copy, MoveSameDisk, MoveAcross, Count };
enum class Hazard { BindMount, TmpfsMount, LinkOutside, LinkToRoot, SwappedForALink };

const char* Name(Engine engine)
{
    switch (engine) {
    case Engine::Delete: return "delete";
    case Engine::DeleteToTrash: return "delete to trash";
    case Engine::Copy: return "copy";
    case Engine::MoveSameDisk: return "move on one file system";
    case Engine::MoveAcross: return "move across file systems";
    case Engine::Count: return "size walk";
    }
    return "?";
}

const char* Name(Hazard hazard)
{
    switch (hazard) {
    case Hazard::BindMount: return "bind mount";
    case Hazard::TmpfsMount: return "tmpfs mount";
    case Hazard::LinkOutside: return "link outside";
    case Hazard::LinkToRoot: return "link to /";
    case Hazard::SwappedForALink: return "directory swapped for a link";
    }
    return "?";
}

bool IsMount(Hazard hazard)
{
    return hazard == Hazard::BindMount || hazard == Hazard::TmpfsMount;
}

// A file system mounted on a directory while the object lives, taken away however the test ends.
class Mount {
public:
    Mount(const std::string& source, const std::string& target, const char* type, unsigned long flags)
        : target_(target), ok_(::mount(source.c_str(), target.c_str(), type, flags, nullptr) == 0)
    {
    }
    ~Mount()
    {
        if (ok_)
            ::umount2(target_.c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool ok() const { return ok_; }

private:
    std::string target_;
    bool ok_;
};

class WalkHazardsTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        ASSERT_TRUE(SizePathBuffers());
        WorkerBoxesStart();
        App().promptDirectoryDelete = 0;
    }

    // The files no job of the test may change: outside every tree, and on the mounted tmpfs.
    std::map<std::string, std::string> Outside() const
    {
        std::map<std::string, std::string> files;
        for (const char* name : {"OUTSIDE/PRECIOUS.TXT", "OUTSIDE/DEEPER/MORE.TXT"})
            files[C(name)] = ReadFile(C(name));
        if (Exists(D("T/TMPFS/ON.TMPFS")))
            files[D("T/TMPFS/ON.TMPFS")] = ReadFile(D("T/TMPFS/ON.TMPFS"));
        return files;
    }

    // The files of a copy's or move's target that came from outside the tree: a file (links
    // are not followed) holding what a file outside holds.
    std::vector<std::string> OutsideFilesIn(const std::string& target) const
    {
        std::vector<std::string> found;
        std::error_code error;
        if (!std::filesystem::exists(target, error))
            return found;
        for (auto it = std::filesystem::recursive_directory_iterator(target, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_symlink() && it->is_regular_file()) {
                const std::string text = ReadFile(it->path().string());
                if (text == "precious" || text == "more")
                    found.push_back(it->path().string());
            }
        }
        return found;
    }

    // Where the engine put the tree.
    std::string TargetOf(Engine engine) const
    {
        switch (engine) {
        case Engine::Copy: return D("COPIED");
        case Engine::MoveSameDisk: return D("MOVED");
        case Engine::MoveAcross: return C("OTHERFS");
        default: return "";
        }
    }

    // The tree T of D: with its own files and the hazard; false when it cannot be made here.
    bool MakeTree(Hazard hazard)
    {
        if (!WriteFile(C("OUTSIDE/PRECIOUS.TXT"), "precious") || !WriteFile(C("OUTSIDE/DEEPER/MORE.TXT"), "more") ||
            !WriteFile(D("T/OWN.TXT"), "own") || !WriteFile(D("T/SUB/IN.TXT"), "in"))
            return false;
        switch (hazard) {
        case Hazard::BindMount:
            MakeDirs(D("T/SUB/BIND"));
            mount_ = std::make_unique<Mount>(C("OUTSIDE"), D("T/SUB/BIND"), nullptr, MS_BIND);
            return mount_->ok();
        case Hazard::TmpfsMount:
            MakeDirs(D("T/SUB/TMPFS"));
            mount_ = std::make_unique<Mount>("tmpfs", D("T/SUB/TMPFS"), "tmpfs", 0);
            return mount_->ok() && WriteFile(D("T/SUB/TMPFS/ON.TMPFS"), "on tmpfs");
        case Hazard::LinkOutside: return ::symlink(C("OUTSIDE").c_str(), D("T/SUB/OUT").c_str()) == 0;
        case Hazard::LinkToRoot: return ::symlink("/", D("T/SUB/ROOT").c_str()) == 0;
        case Hazard::SwappedForALink:
            for (int i = 0; i < 200; ++i) {
                if (!WriteFile(D("T/SWAP/F" + std::to_string(i)), "swap"))
                    return false;
            }
            return true;
        }
        return false;
    }

    // While the job runs, T\SWAP is again and again renamed away and a link to the outside put
    // in its place, then put back.
    void StartSwapping()
    {
        swapping_ = true;
        swapper_ = std::thread([this] {
            const std::string swap = D("T/SWAP");
            const std::string aside = D("SWAPPED");
            while (swapping_) {
                if (::rename(swap.c_str(), aside.c_str()) == 0) {
                    ::symlink(C("OUTSIDE").c_str(), swap.c_str());
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                    ::unlink(swap.c_str());
                    ::rename(aside.c_str(), swap.c_str());
                }
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }
    void StopSwapping()
    {
        swapping_ = false;
        if (swapper_.joinable())
            swapper_.join();
    }

    void TearDown() override
    {
        StopSwapping();
        mount_.reset();
        across_.reset();
        TransferTest::TearDown();
    }

    void RunDelete()
    {
        MarkIn("D:\\", {"T\\"});
        AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES));
        for (int i = 0; i < 4; ++i)
            AutomationQueueMessageBox(MBID_OK);
        Run(IDM_DELETE);
        for (int round = 0; round < 20000 && DeleteJobRunning(); ++round) {
            QCoreApplication::processEvents();
            QMSG message;
            while (WinPeekMsg(App().anchorBlock, &message, 0, 0, 0, PM_REMOVE))
                WinDispatchMsg(App().anchorBlock, &message);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_FALSE(DeleteJobRunning());
        App().scanBusy = 0;
    }

    // Runs the engine on D:\T; false when it cannot run here (no target file system).
    bool RunEngine(Engine engine)
    {
        switch (engine) {
        case Engine::Delete: RunDelete(); return true;
        case Engine::DeleteToTrash:
            App().deleteToTrash = 1;
            RunDelete();
            return true;
        case Engine::Copy:
            MarkIn("D:\\", {"T\\"});
            Transfer(IDM_COPY, "D:\\COPIED", {MBID_OK, MBID_OK});
            return true;
        case Engine::MoveSameDisk:
            MarkIn("D:\\", {"T\\"});
            Transfer(IDM_MOVE, "D:\\MOVED", {MBID_OK, MBID_OK});
            return true;
        case Engine::MoveAcross:
            MakeDirs(C("OTHERFS"));
            across_ = std::make_unique<Mount>("tmpfs", C("OTHERFS"), "tmpfs", 0);
            if (!across_->ok())
                return false;
            MarkIn("D:\\", {"T\\"});
            Transfer(IDM_MOVE, "C:\\OTHERFS", {MBID_OK, MBID_OK});
            return true;
        case Engine::Count: {
            ULONGLONG bytes = 0;
            counted_ = CountFilesBelow("D:\\T\\", "*", nullptr, 0x31, &bytes);
            return true;
        }
        }
        return false;
    }

    // How many boxes said a mount point was left alone.
    static int MountBoxes()
    {
        int count = 0;
        for (const ShownWindow& box : Boxes())
            count += box.text.find(" alone") != std::string::npos ? 1 : 0;
        return count;
    }

    std::unique_ptr<Mount> mount_;
    std::unique_ptr<Mount> across_;
    std::thread swapper_;
    std::atomic<bool> swapping_{false};
    ULONG counted_ = 0;
};

TEST_F(WalkHazardsTest, NoEngineTouchesWhatLiesOutsideItsTree)
{
    const Engine engines[] = {Engine::Delete,       Engine::DeleteToTrash, Engine::Copy,
                              Engine::MoveSameDisk, Engine::MoveAcross,    Engine::Count};
    const Hazard hazards[] = {Hazard::BindMount, Hazard::TmpfsMount, Hazard::LinkOutside, Hazard::LinkToRoot,
                              Hazard::SwappedForALink};
    const bool root = ::geteuid() == 0;
    if (!root)
        std::printf("walk hazards: not root, the mount cases are skipped\n");
    for (Engine engine : engines) {
        for (Hazard hazard : hazards) {
            const std::string name = std::string(Name(engine)) + " over a " + Name(hazard);
            SCOPED_TRACE(name);
            if ((IsMount(hazard) || engine == Engine::MoveAcross) && !root)
                continue;
            ASSERT_TRUE(MakeTree(hazard)) << name;
            const std::map<std::string, std::string> before = Outside();
            AutomationStart();
            App().deleteToTrash = 0;
            if (hazard == Hazard::SwappedForALink)
                StartSwapping();
            const bool ran = RunEngine(engine);
            StopSwapping();
            EXPECT_TRUE(ran) << name;
            EXPECT_EQ(Outside(), before) << name << ": a file outside the tree changed";
            if (!TargetOf(engine).empty()) {
                EXPECT_EQ(OutsideFilesIn(TargetOf(engine)), std::vector<std::string>{})
                    << name << ": files from outside the tree reached the target";
            }
            EXPECT_EQ(MountBoxes(), IsMount(hazard) && engine != Engine::Count ? 1 : 0) << name;
            if (engine == Engine::Count && hazard != Hazard::SwappedForALink) {
                // OWN.TXT, SUB\IN.TXT, and a link counted as a file of its own.
                EXPECT_EQ(counted_, IsMount(hazard) ? 2u : 3u) << name;
            }
            if (IsMount(hazard) && (engine == Engine::Delete || engine == Engine::MoveAcross)) {
                EXPECT_TRUE(Exists(D("T/SUB"))) << name << ": the directories holding the mount stay";
                EXPECT_FALSE(Exists(D("T/OWN.TXT"))) << name << ": the tree's own files go";
            }
            StopSwapping();
            mount_.reset();
            across_.reset();
            for (const char* tree : {"T", "COPIED", "MOVED", "SWAPPED"})
                testsupport::RemoveTree(D(tree));
            testsupport::RemoveTree(C("OTHERFS"));
            testsupport::RemoveTree(C("OUTSIDE"));
            testsupport::RemoveTree(std::string(std::getenv("XDG_DATA_HOME")) + "/Trash");
        }
    }
}

}  // namespace
