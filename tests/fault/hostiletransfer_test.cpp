// Hostile names through Copy and Move: the marked entry alone arrives, under exactly its
// name and whole, beside decoys its pieces would name, and no shell runs.
#include "tests/fault/fault_fixture.h"
#include "tests/operations/transfer_fixture.h"

#include <string>

namespace {

using HostileTransferTest = TransferTest;

// Each name takes two rounds, copy then move, on files made anew, because a move uses up its
// source. A failed ASSERT ends the whole test, so the remaining names are not tried.
TEST_F(HostileTransferTest, CopyAndMoveTakeTheHostileEntryAlone)
{
    for (const fault::Hostile& c : fault::HostileNames()) {
        for (USHORT command : {IDM_COPY, IDM_MOVE}) {
            SCOPED_TRACE(std::string(c.what) + (command == IDM_COPY ? " (copy)" : " (move)"));
            ASSERT_TRUE(testsupport::WriteFile(D("H/" + c.name), "hostile"));
            for (const char* decoy : fault::kDecoys)
                ASSERT_TRUE(testsupport::WriteFile(D(std::string("H/") + decoy), decoy));
            ASSERT_TRUE(testsupport::MakeDirs(C("TO")));
            App().currentPath = "D:\\H\\";
            ReadListing("D:\\H\\");
            int marked = 0;
            // Marking goes by exclusion: whatever is neither a decoy nor the parent entry "..\"
            // gets marked, so the hostile name is never compared with its listed form.
            for (Item* item = App().fileList->first; item != nullptr; item = item->next) {
                const std::string shown = ItemPlainName(item);
                bool decoy = shown == "..\\";
                for (const char* name : fault::kDecoys)
                    decoy = decoy || shown == name;
                item->flags = decoy ? USHORT(item->flags & ~ITEM_MARKED) : USHORT(item->flags | ITEM_MARKED);
                marked += decoy ? 0 : 1;
            }
            // Zero would mean the listing lacks the hostile entry, two or more that it holds a
            // stray one.
            ASSERT_EQ(marked, 1);
            AutomationStart();
            Transfer(command, "C:\\TO");
            EXPECT_TRUE(Boxes().empty());
            ++fault::Totals().compared;
            // The whole directory is compared, so an altered name, an extra file or lost bytes all
            // fail here.
            EXPECT_EQ(fault::SnapshotOf(C("TO")), (fault::Snapshot{{c.name, "hostile"}})) << "the entry alone, whole";
            // After a move the right side is false, so the source must be gone.
            EXPECT_EQ(Exists(D("H/" + c.name)), command == IDM_COPY);
            for (const char* decoy : fault::kDecoys) {
                ++fault::Totals().compared;
                EXPECT_EQ(testsupport::ReadFile(D(std::string("H/") + decoy)), decoy) << decoy;
            }
            EXPECT_FALSE(Exists(D("H/PWNED")));
            EXPECT_FALSE(Exists(D("PWNED")));
            EXPECT_FALSE(Exists("PWNED")) << "a shell ran in the current directory";
            // Leftovers in TO would show up in the next round's snapshot.
            ASSERT_TRUE(testsupport::RemoveTree(D("H")));
            ASSERT_TRUE(testsupport::RemoveTree(C("TO")));
        }
    }
}

}  // namespace
