// A directory dropped into itself: the list route of a drop (full paths into the current
// directory) refuses a directory whose target is inside it — the directory itself, a
// sub-directory, another spelling, a second drive letter, a link — and copies nothing. The
// Copy and Move commands' routes are the transfer tests' (tests/operations/transfer_test.cpp).
#include "tests/fault/fault_fixture.h"
#include "tests/operations/transfer_fixture.h"

#include <string>

namespace {

using IntoItselfTest = TransferTest;

TEST_F(IntoItselfTest, ADropOfADirectoryIntoItselfIsRefusedByEveryRoute)
{
    struct Case {
        const char* what;
        const char* current;  // the directory the drop lands in
    } const cases[] = {
        {"itself", "D:\\B\\"},
        {"a sub-directory", "D:\\B\\SUB\\"},
        {"another spelling", "D:\\b\\sub\\"},
        {"a second drive letter", "E:\\B\\SUB\\"},
        {"a link into it", "D:\\LINK\\"},
    };
    ASSERT_TRUE(testsupport::WriteFile(D("B/FILE.TXT"), "f"));
    ASSERT_TRUE(testsupport::MakeDirs(D("B/SUB/INNER")));
    ASSERT_EQ(::symlink("B/SUB", D("LINK").c_str()), 0);
    const fault::Snapshot before = fault::SnapshotOf(D(""));
    for (const Case& c : cases) {
        for (USHORT choice : {USHORT(0), USHORT(1)}) {
            SCOPED_TRACE(std::string(c.what) + (choice == 0 ? " (copy)" : " (move)"));
            AutomationStart();
            App().currentPath = c.current;
            App().copyChoice = choice;
            std::string text = "D:\\B\\";
            text.push_back('\0');
            StartListTransfer(text, App().clientWindow, 0);
            WaitForJobs();
            App().scanBusy = 0;
            const std::vector<ShownWindow> boxes = Boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Cannot Copy a directory under itself");
            ++fault::Totals().compared;
            EXPECT_EQ(fault::SnapshotOf(D("")), before) << "nothing copied, moved or made";
        }
    }
}

}  // namespace
