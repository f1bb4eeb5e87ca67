// The profile's store layer: single values of exact lengths, texts cut to their field, lists
// split at line feeds, the rules for missing and emptied lists, the WINDOWPOS record's bytes,
// and the one report of a profile that cannot be opened or written (its lock held too long
// by another process among the causes).
#include "platform/dos/profilefile.h"
#include "platform/pmdlg.h"
#include "tests/config/profile_fixture.h"

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ProfileStoreTest = ProfileFixture;

// A raw value is answered with 1 only if its stored length equals the size asked for. Asking for
// two bytes finds neither the one-byte nor the three-byte value, and the caller's variable is left
// alone, just as for an absent key.
TEST_F(ProfileStoreTest, RawValuesAreReadOnlyAtTheirOwnLength)
{
    UseProfileInCfg();
    ASSERT_TRUE(WriteProfile("[OSTRELPM]\nTWO=hex:0300\nONE=hex:07\nTHREE=hex:010203\n"));
    struct Case {
        const char* key;
        int answer;
        USHORT value;
    } cases[] = {{"TWO", 1, 3}, {"ONE", 0, 0xBEEF}, {"THREE", 0, 0xBEEF}, {"ABSENT", 0, 0xBEEF}};
    for (const Case& c : cases) {
        // A value that no row stores, so an unwanted write to the variable would show. For TWO the
        // bytes 03 00 replace it with 3.
        USHORT value = 0xBEEF;
        EXPECT_EQ(QueryProfileValue(c.key, &value, sizeof value), c.answer) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
    // Each value opened and closed the profile for itself.
    EXPECT_EQ(profileHandle, 0u);
}

// Cutting still counts as success: 300 stored characters come back as 259 with the answer 1. Only
// an absent key answers 0, and then the caller's text stays as it was, which is how a setting
// keeps its start value.
TEST_F(ProfileStoreTest, TextsAreCutToTheirFieldAndAbsentTextsLeaveTheirSetting)
{
    UseProfileInCfg();
    ASSERT_TRUE(WriteProfileValue("LONG", std::string(300, 'x')));
    std::string text = "kept";
    EXPECT_EQ(QueryProfileValue("LONG", text, 259), 1);
    EXPECT_EQ(text, std::string(259, 'x'));
    text = "kept";
    EXPECT_EQ(QueryProfileValue("ABSENT", text, 259), 0);
    EXPECT_EQ(text, "kept");
}

TEST_F(ProfileStoreTest, ListsSplitAtLineFeedsAndDropEmptyPieces)
{
    UseProfileInCfg();
    // The double line feed makes an empty piece between two entries, which is dropped; the last
    // piece counts although no line feed ends it. Three entries result.
    ASSERT_TRUE(WriteProfileValue(KEY_ASSOCLIST, std::string("*.C~edit /\n\n*.TXT~view /\nlast without line feed")));
    // The list already holds an entry, to show that loading replaces the contents and does not
    // append to them.
    ItemList* list = ListOf({"old"});
    LoadList(&list, KEY_ASSOCLIST);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"*.C~edit /", "*.TXT~view /", "last without line feed"}));
    EXPECT_EQ(Tags(list), (std::vector<LONG>{0, 0, 0}));
    // An absent key gives an empty list, not a null pointer, so a caller can count or append
    // without a check.
    LoadList(&list, "ABSENT");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ItemListCount(list), 0u);
    ItemListFree(&list);
}

// SaveList tells a null list from an empty one: null takes the key out of the profile, while an
// emptied list is stored as a key without entries.
TEST_F(ProfileStoreTest, AMissingListRemovesItsKeyAndAnEmptiedOneKeepsIt)
{
    UseProfileInCfg();
    ItemList* list = ListOf({"C:\\SRC\\", "D:\\"});
    SaveList(list, KEY_QDLIST);
    // Each entry is followed by a line feed, the last one too, and both are escaped in the file
    // along with the backslashes.
    EXPECT_NE(ProfileText().find("QDLIST=\"C:\\\\SRC\\\\\\nD:\\\\\\n\""), std::string::npos) << ProfileText();
    ItemListClear(list);
    SaveList(list, KEY_QDLIST);
    EXPECT_NE(ProfileText().find("QDLIST="), std::string::npos);
    SaveList(nullptr, KEY_QDLIST);
    EXPECT_EQ(ProfileText().find("QDLIST="), std::string::npos);
    EXPECT_TRUE(Boxes().empty());
    ItemListFree(&list);
}

// Five fields of two bytes and two of four make the eighteen. They are packed one by one, low byte
// first, so the stored form does not depend on how the compiler lays out the struct.
TEST_F(ProfileStoreTest, TheWindowPositionRecordHasItsEighteenBytesInOrder)
{
    const SavedWindowPos position{0x0C03, -2, 640, 300, -5, 0x11223344, 0x55667788};
    const SavedWindowPosBytes bytes = SavedWindowPosPack(position);
    // Worked through: 0x0C03 gives 03 0C, -2 is 0xFFFE and gives FE FF, 640 is 0x0280 and gives 80
    // 02, 300 is 0x012C and gives 2C 01, -5 is 0xFFFB and gives FB FF.
    const SavedWindowPosBytes expected = {0x03, 0x0C, 0xFE, 0xFF, 0x80, 0x02, 0x2C, 0x01, 0xFB,
                                          0xFF, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55};
    EXPECT_EQ(bytes, expected);
    SavedWindowPos back;
    ASSERT_TRUE(SavedWindowPosUnpack(bytes.data(), bytes.size(), &back));
    // The negative values check that the sign comes back, not 65534 or 65531.
    EXPECT_EQ(back.cy, -2);
    EXPECT_EQ(back.x, -5);
    EXPECT_EQ(back.hwnd, 0x55667788u);
    // One byte short is refused, as unpacking would need bytes the record does not have.
    EXPECT_FALSE(SavedWindowPosUnpack(bytes.data(), 17, &back));

    UseProfileInCfg();
    ASSERT_TRUE(WriteProfileValue(KEY_WINDOWPOS, bytes.data(), static_cast<ULONG>(bytes.size())));
    SavedWindowPosBytes read{};
    EXPECT_EQ(QueryProfileValue(KEY_WINDOWPOS, read.data(), static_cast<ULONG>(read.size())), 1);
    EXPECT_EQ(read, expected);
}

// Five calls of different kinds fail on the same missing directory. They share one report, so the
// user sees a single box, and neither the number nor the text handed in is changed.
TEST_F(ProfileStoreTest, AProfileThatCannotBeOpenedIsReportedOnceAndLogged)
{
    App().profilePath = "C:\\MISSING\\OSTRELPM.INI";
    USHORT number = 5;
    std::string text = "kept";
    ItemList* list = ListOf({"entry"});
    EXPECT_EQ(QueryProfileValue(KEY_SORT, &number, sizeof number), 0);
    EXPECT_EQ(QueryProfileValue(KEY_MASK, text, 259), 0);
    EXPECT_EQ(WriteProfileValue(KEY_SORT, &number, sizeof number), 0);
    SaveList(list, KEY_CMDLIST);
    LoadList(&list, KEY_CMDLIST);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(text, "kept");

    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Ostrel/PM");
    EXPECT_EQ(boxes[0].text,
              "Cannot open configuration file C:\\MISSING\\OSTRELPM.INI: Customized options cannot "
              "be read and will not be saved");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_SYSTEMMODAL);
    EXPECT_EQ(boxes[0].id, 1u);
    EXPECT_EQ(boxes[0].owner, HWND_DESKTOP);

    const std::string log = DebugLog();
    EXPECT_NE(log.find("Ini File: C:\\MISSING\\OSTRELPM.INI\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Unnexpected Return Code from PrfOpenProfile(): 0"), std::string::npos) << log;
    // The open's reason reaches the window system's last error.
    const ULONG reason = MAKEERRORID(SEVERITY_ERROR, PMERR_INI_OPEN_FAILED);
    // The log holds the error as a decimal number made of severity and error code, so the expected
    // text is built with the same macro.
    EXPECT_NE(log.find("Return from WinGetLastError(): " + std::to_string(reason)), std::string::npos) << log;
    ItemListFree(&list);
}

TEST_F(ProfileStoreTest, AFailedWriteIsReportedOnce)
{
    UseProfileInCfg();
    ASSERT_TRUE(WriteProfileValue(KEY_MASK, std::string("*")));
    // A directory where the write's temporary file must go stops every write, for root too.
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "CFG/.OSTRELPM.INI.new")));
    // Two failing writes to different keys, and one box for both. Reading still works afterwards
    // and finds the old mask, because the failed write left the profile in place.
    EXPECT_EQ(WriteProfileValue(KEY_MASK, std::string("*.C")), 0);
    EXPECT_EQ(WriteProfileValue(KEY_FONT, std::string("x")), 0);
    EXPECT_EQ(Boxes().size(), 1u);
    std::string mask;
    EXPECT_EQ(QueryProfileValue(KEY_MASK, mask, 259), 1);
    EXPECT_EQ(mask, "*");
    EXPECT_NE(DebugLog().find("PrfWriteProfileString"), std::string::npos);
}

// Another process holding the profile's lock (a second instance stopped mid-save) makes the
// write fail after a bounded wait: reported with the profile box and logged, the old value
// kept, nothing written.
TEST_F(ProfileStoreTest, AWriteBlockedByAnotherProcesssLockIsReported)
{
    UseProfileInCfg();
    ASSERT_TRUE(WriteProfileValue(KEY_MASK, std::string("*")));
    // Two pipes keep the processes in step: the child reports on the first that it holds the lock,
    // and waits on the second until it may let go.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The child opens the lock file itself, because a flock lock belongs to the open file, and
        // a descriptor inherited from the parent would share the parent's.
        int fd = open(dos::ProfileLockPath(drives.Host('C', "CFG/OSTRELPM.INI")).c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || flock(fd, LOCK_EX) != 0)
            _exit(1);
        (void)!write(ready[1], "L", 1);
        char go;
        (void)!read(release[0], &go, 1);
        _exit(0);
    }
    // Blocks until the child has the lock. Without this wait the write below could run first and
    // succeed.
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);

    const std::string before = ProfileText();
    // The child is released only after this call has returned, so the lock is held for the whole
    // attempt.
    EXPECT_EQ(WriteProfileValue(KEY_MASK, std::string("*.C")), 0);
    (void)!write(release[1], "G", 1);
    // The lock goes when the child exits. Waiting for that here also leaves no zombie, and the
    // read further down meets no lock.
    waitpid(holder, nullptr, 0);

    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Cannot open configuration file C:\\CFG\\OSTRELPM.INI: Customized options cannot "
              "be read and will not be saved");
    EXPECT_NE(DebugLog().find("PrfWriteProfileString"), std::string::npos);
    EXPECT_EQ(ProfileText(), before);
    std::string mask;
    EXPECT_EQ(QueryProfileValue(KEY_MASK, mask, 259), 1);
    EXPECT_EQ(mask, "*");
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
}

}  // namespace
