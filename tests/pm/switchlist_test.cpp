// The switch list over the per-user registry: entries of this and other processes, the count
// with no buffer, pruning of ended processes, titles cut to the field, a private directory.
#include "platform/pm/switchlist.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr HAB kHab = 1;

SWCNTRL Entry(const std::string& title)
{
    SWCNTRL entry;
    title.copy(entry.szSwtitle, sizeof entry.szSwtitle - 1);
    return entry;
}

// A child process that stays until the test ends it; it may add an entry of its own first.
class Child {
public:
    explicit Child(const char* title = nullptr)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            char ok = 1;
            if (title != nullptr) {
                SWCNTRL entry = Entry(title);
                ok = WinAddSwitchEntry(&entry) != 0;
            }
            (void)!write(ready[1], &ok, 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char ok = 0;
        (void)!read(ready[0], &ok, 1);
        close(ready[0]);
        added_ = ok != 0;
    }
    ~Child() { End(); }
    void End()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    PID pid() const { return PID(pid_); }
    bool added() const { return added_; }

private:
    pid_t pid_ = -1;
    bool added_ = false;
};

class SwitchList : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ostrel-switchlist-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime_ = pattern;
        setenv("OSTREL_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override
    {
        for (HSWITCH handle : added_)
            WinRemoveSwitchEntry(handle);
        std::string command = "rm -rf '" + runtime_ + "'";
        (void)!std::system(command.c_str());
        unsetenv("OSTREL_RUNTIME_DIR");
    }

    HSWITCH Add(const SWCNTRL& entry)
    {
        HSWITCH handle = WinAddSwitchEntry(&entry);
        added_.push_back(handle);
        return handle;
    }

    // Reads the list as the program does: the count first, then 100 bytes per entry plus 4.
    std::vector<SWENTRY> Query()
    {
        ULONG count = WinQuerySwitchList(kHab, nullptr, 0);
        std::vector<char> buffer(count * 100 + 4);
        auto* block = reinterpret_cast<SWBLOCK*>(buffer.data());
        ULONG filled = WinQuerySwitchList(kHab, block, ULONG(buffer.size()));
        EXPECT_EQ(filled, block->cswentry);
        std::vector<SWENTRY> entries(filled);
        std::memcpy(entries.data(), buffer.data() + 4, filled * sizeof(SWENTRY));
        return entries;
    }

    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (const SWENTRY& entry : Query())
            titles.push_back(entry.swctl.szSwtitle);
        return titles;
    }

    std::string runtime_;
    std::vector<HSWITCH> added_;
};

TEST_F(SwitchList, EntriesOfTwoProcessesAreListedInOrder)
{
    HSWITCH own = Add(Entry("Ostrel/PM - C:\\OS2\\*"));
    ASSERT_NE(own, 0u);
    Child other("Ostrel/PM - D:\\SRC\\*");
    ASSERT_TRUE(other.added());

    EXPECT_EQ(WinQuerySwitchList(kHab, nullptr, 0), 2u) << "no buffer: the count";
    std::vector<SWENTRY> entries = Query();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].hswitch, own);
    EXPECT_STREQ(entries[0].swctl.szSwtitle, "Ostrel/PM - C:\\OS2\\*");
    EXPECT_EQ(entries[0].swctl.idProcess, PID(getpid()));
    EXPECT_EQ(entries[0].swctl.uchVisibility, SWL_VISIBLE);
    EXPECT_EQ(entries[0].swctl.fbJump, SWL_JUMPABLE);
    EXPECT_STREQ(entries[1].swctl.szSwtitle, "Ostrel/PM - D:\\SRC\\*");
    EXPECT_EQ(entries[1].swctl.idProcess, other.pid());
    EXPECT_NE(entries[1].hswitch, own);

    other.End();
    EXPECT_EQ(Titles(), std::vector<std::string>{"Ostrel/PM - C:\\OS2\\*"}) << "the ended instance is gone";
}

TEST_F(SwitchList, EntriesOfEndedProcessesArePruned)
{
    struct Case {
        const char* name;
        bool reap;  // a session whose process was reaped, or one left a zombie
    };
    for (const Case& c : {Case{"reaped", true}, Case{"zombie", false}}) {
        SCOPED_TRACE(c.name);
        pid_t child = fork();
        if (child == 0)
            _exit(0);
        // Until the child has ended, its entry is a live one.
        siginfo_t info{};
        waitid(P_PID, id_t(child), &info, WEXITED | (c.reap ? 0 : WNOWAIT));
        HSWITCH session = pm::AddSessionSwitchEntry(PID(child), "make");
        ASSERT_NE(session, 0u);
        EXPECT_EQ(WinQuerySwitchList(kHab, nullptr, 0), 0u);
        std::string file = runtime_ + "/switchlist/sw-" + std::to_string(session);
        EXPECT_NE(access(file.c_str(), F_OK), 0) << "the entry's file is removed";
        if (!c.reap)
            waitpid(child, nullptr, 0);
    }
}

TEST_F(SwitchList, TitlesAreCutToTheField)
{
    struct Case {
        const char* name;
        std::string title;
        std::string stored;
    };
    const std::string a62(62, 'a');
    const std::vector<Case> cases = {
        {"63 bytes fit", std::string(63, 't'), std::string(63, 't')},
        {"longer is cut to 63", std::string(80, 'u'), std::string(63, 'u')},
        {"a character is not split", a62 + "\xC3\xA9" + "x", a62},
        {"control characters become blanks", "make\tall\nnow", "make all now"},
    };
    Child session;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HSWITCH handle = pm::AddSessionSwitchEntry(session.pid(), c.title);
        added_.push_back(handle);
        ASSERT_NE(handle, 0u);
        std::vector<SWENTRY> entries = Query();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(std::string(entries[0].swctl.szSwtitle), c.stored);
        EXPECT_EQ(WinRemoveSwitchEntry(handle), NO_ERROR);
    }
}

TEST_F(SwitchList, ChangeKeepsThePlaceAndRemoveEndsTheEntry)
{
    HSWITCH first = Add(Entry("Ostrel/PM - C:\\"));
    HSWITCH second = Add(Entry("second"));
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    SWCNTRL changed = Entry("Ostrel/PM - Tree Under:  C:\\  (*)");
    EXPECT_EQ(WinChangeSwitchEntry(first, &changed), NO_ERROR);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Ostrel/PM - Tree Under:  C:\\  (*)", "second"}));

    EXPECT_EQ(WinRemoveSwitchEntry(second), NO_ERROR);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Ostrel/PM - Tree Under:  C:\\  (*)"});
    EXPECT_EQ(WinRemoveSwitchEntry(second), ERROR_INVALID_HANDLE) << "removed once";
    EXPECT_EQ(WinChangeSwitchEntry(12345, &changed), ERROR_INVALID_HANDLE) << "not this process's handle";
}

TEST_F(SwitchList, ABufferSizedEarlierTakesWhatFits)
{
    Add(Entry("one"));
    Add(Entry("two"));
    std::vector<char> buffer(100 + 4);
    auto* block = reinterpret_cast<SWBLOCK*>(buffer.data());
    EXPECT_EQ(WinQuerySwitchList(kHab, block, ULONG(buffer.size())), 1u);
    EXPECT_EQ(block->cswentry, 1u);
    EXPECT_STREQ(block->aswentry[0].swctl.szSwtitle, "one");
}

TEST_F(SwitchList, ADirectoryOpenToOthersIsRefused)
{
    ASSERT_EQ(chmod(runtime_.c_str(), 0755), 0);
    SWCNTRL entry = Entry("Ostrel/PM");
    EXPECT_EQ(WinAddSwitchEntry(&entry), 0u);
    EXPECT_EQ(pm::RuntimeDirectory(), "");
}

}  // namespace
