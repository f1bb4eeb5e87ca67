// The controls' messages: list box items and selection, radio groups, check boxes, entry
// field limits and change flags, all on a modeless dialog of the tests' own template.
#include "tests/pm/dlgtest.h"

#include <cstring>

namespace {

// Drives each kind of control through window messages and checks the reply together with the state
// left behind. The fixture loads template 900 as a modeless dialog for each test, so no modal loop
// runs and a message gets its answer at once. Tests go through send(), which addresses a control
// by its template id; items() and item() read the list box back through the same path. State
// builds up inside a test, so the order of its messages matters, but nothing carries over to the
// next test.
class Controls : public DialogFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it creates the message queue and registers the template that the
        // load below looks up.
        DialogFixture::SetUp();
        dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, 900, nullptr);
        ASSERT_NE(dialog_, 0u);
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp failed, and then there is no dialog. The
        // dialog has to go before the base destroys the message queue.
        if (dialog_ != 0)
            WinDestroyWindow(dialog_);
        DialogFixture::TearDown();
    }
    LONG send(USHORT id, ULONG msg, MPARAM mp1, MPARAM mp2 = 0)
    {
        return static_cast<LONG>(static_cast<std::intptr_t>(WinSendDlgItemMsg(dialog_, id, msg, mp1, mp2)));
    }
    std::string item(SHORT index)
    {
        char buffer[64];
        const LONG length =
            send(902, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(index), sizeof buffer), MPFROMP(buffer));
        // The answer counts the characters without the terminator. The index must be that of an
        // existing item: a negative error answer would turn into a huge size here.
        return std::string(buffer, static_cast<size_t>(length));
    }
    std::vector<std::string> items()
    {
        std::vector<std::string> all;
        for (LONG i = 0; i < send(902, LM_QUERYITEMCOUNT, 0); ++i)
            all.push_back(item(static_cast<SHORT>(i)));
        return all;
    }
    HWND dialog_ = 0;
};

MPARAM At(SHORT where)
{
    // The cast keeps the bit pattern of negative positions, so -7 travels as 0xFFF9 in the low
    // half of the parameter.
    return MPFROMSHORT(static_cast<USHORT>(where));
}

TEST_F(Controls, ListBoxMessages)
{
    struct Step {
        const char* name;
        ULONG msg;
        MPARAM mp1;
        const char* text;  // mp2 as text, or null for 0
        LONG result;
        std::vector<std::string> after;
    };
    // The steps run on one list, each starting from what the step before left, so inserting or
    // moving a step changes the expectations after it. For example, deleting index 1 of five items
    // answers 4 and moves "charlie" from 2 to 1, where the length step then finds its 7
    // characters.
    const std::vector<Step> steps = {
        {"append", LM_INSERTITEM, At(LIT_END), "delta", 0, {"delta"}},
        {"sorted ascending goes before", LM_INSERTITEM, At(LIT_SORTASCENDING), "Bravo", 0, {"Bravo", "delta"}},
        {"sorted ascending ignores case",
         LM_INSERTITEM,
         At(LIT_SORTASCENDING),
         "charlie",
         1,
         {"Bravo", "charlie", "delta"}},
        {"at an index", LM_INSERTITEM, At(0), "alpha", 0, {"alpha", "Bravo", "charlie", "delta"}},
        {"index past the end appends",
         LM_INSERTITEM,
         At(40),
         "echo",
         4,
         {"alpha", "Bravo", "charlie", "delta", "echo"}},
        {"bad position", LM_INSERTITEM, At(-7), "x", LIT_ERROR, {"alpha", "Bravo", "charlie", "delta", "echo"}},
        {"delete answers what is left", LM_DELETEITEM, At(1), nullptr, 4, {"alpha", "charlie", "delta", "echo"}},
        {"set text", LM_SETITEMTEXT, At(0), "ALPHA", 1, {"ALPHA", "charlie", "delta", "echo"}},
        {"length", LM_QUERYITEMTEXTLENGTH, At(1), nullptr, 7, {"ALPHA", "charlie", "delta", "echo"}},
        {"length of none", LM_QUERYITEMTEXTLENGTH, At(9), nullptr, LIT_ERROR, {"ALPHA", "charlie", "delta", "echo"}},
        {"search exact, any case",
         LM_SEARCHSTRING,
         MPFROM2SHORT(0, static_cast<USHORT>(LIT_FIRST)),
         "DELTA",
         2,
         {"ALPHA", "charlie", "delta", "echo"}},
        {"search prefix",
         LM_SEARCHSTRING,
         MPFROM2SHORT(LSS_PREFIX, static_cast<USHORT>(LIT_FIRST)),
         "ec",
         3,
         {"ALPHA", "charlie", "delta", "echo"}},
        {"search missing",
         LM_SEARCHSTRING,
         MPFROM2SHORT(LSS_CASESENSITIVE, static_cast<USHORT>(LIT_FIRST)),
         "DELTA",
         LIT_NONE,
         {"ALPHA", "charlie", "delta", "echo"}},
        {"no selection yet",
         LM_QUERYSELECTION,
         At(LIT_FIRST),
         nullptr,
         LIT_NONE,
         {"ALPHA", "charlie", "delta", "echo"}},
        {"select", LM_SELECTITEM, At(2), nullptr, 1, {"ALPHA", "charlie", "delta", "echo"}},
        {"selection", LM_QUERYSELECTION, At(LIT_FIRST), nullptr, 2, {"ALPHA", "charlie", "delta", "echo"}},
        {"delete all", LM_DELETEALL, 0, nullptr, 1, {}},
        {"selection of an empty list", LM_QUERYSELECTION, At(LIT_FIRST), nullptr, LIT_NONE, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        MPARAM mp2 = s.text ? MPFROMP(s.text) : 0;
        // For this message mp2 is a flag, not text: zero would clear the selection instead of
        // setting it.
        if (s.msg == LM_SELECTITEM)
            mp2 = TRUE;
        // Narrowing to SHORT makes a 16-bit negative answer compare equal even if it arrives
        // without sign extension, such as 0xFFFF for -1.
        EXPECT_EQ(static_cast<SHORT>(send(902, s.msg, s.mp1, mp2)), s.result);
        // Compared after queries and refused inserts too, which must leave the list as it was.
        EXPECT_EQ(items(), s.after);
    }
}

TEST_F(Controls, ItemTextIsCutToTheBuffer)
{
    send(902, LM_INSERTITEM, At(LIT_END), MPFROMP("abcdefgh"));
    // Filled with a non-zero byte, so the string comparison below passes only if the control
    // writes the terminator itself: three characters and a zero fill the four bytes.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(send(902, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof buffer), MPFROMP(buffer)), 3);
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(Controls, RadioGroupsFollowWsGroupAndAnswerTheCheckedIndex)
{
    // The group runs from 906, which has WS_GROUP, up to 909, which starts the next one. Whichever
    // member is asked answers for the whole group: 906 is index 0, 907 is 1, 908 is 2, and -1
    // means none is checked.
    EXPECT_EQ(send(906, BM_QUERYCHECKINDEX, 0), -1);
    send(908, BM_CLICK, 0);
    EXPECT_EQ(send(906, BM_QUERYCHECKINDEX, 0), 2);
    send(907, BM_CLICK, 0);
    EXPECT_EQ(send(908, BM_QUERYCHECKINDEX, 0), 1);
    EXPECT_EQ(send(908, BM_QUERYCHECK, 0), 0);  // auto radio buttons clear the others of the group
    EXPECT_EQ(send(904, BM_QUERYCHECK, 0), 0);  // the check box before the group is not in it
}

TEST_F(Controls, CheckBoxSetAndClick)
{
    EXPECT_EQ(send(904, BM_SETCHECK, MPFROMSHORT(1)), 0);  // answers the old state
    EXPECT_EQ(send(904, BM_QUERYCHECK, 0), 1);
    send(904, BM_CLICK, 0);
    EXPECT_EQ(send(904, BM_QUERYCHECK, 0), 0);
}

TEST_F(Controls, EntryFieldLimitAndChangeFlag)
{
    const HWND field = WinWindowFromID(dialog_, 903);
    EXPECT_EQ(send(903, EM_QUERYCHANGED, 0), 0);  // the template's text is no change
    // Longer than the default limit of 32 but within the later 259, so the same text is first cut
    // and then kept whole.
    const std::string longText(40, 'x');
    WinSetWindowText(field, longText);
    EXPECT_EQ(WinQueryWindowTextLength(field), 32);  // the default limit of an entry field
    EXPECT_EQ(send(903, EM_QUERYCHANGED, 0), 1);
    EXPECT_EQ(send(903, EM_QUERYCHANGED, 0), 0);  // the flag goes with the query
    send(903, EM_SETTEXTLIMIT, MPFROMSHORT(259));
    WinSetWindowText(field, longText);
    EXPECT_EQ(WinQueryWindowTextLength(field), 40);
    send(903, EM_SETSEL, MPFROM2SHORT(2, 5));
    // Both ends come back in one value, start in the low half and end in the high half: 2 and 5
    // give 0x00050002.
    EXPECT_EQ(static_cast<ULONG>(send(903, EM_QUERYSEL, 0)), static_cast<ULONG>(MPFROM2SHORT(2, 5)));
}

}  // namespace
