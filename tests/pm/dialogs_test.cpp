// Dialogs from templates run modally under the automation hook: the messages their
// procedure sees and in what order, Enter and Esc, WM_CLOSE, and the hook's way out.
#include "tests/pm/dlgtest.h"

namespace {

std::vector<Seen> seen;  // what TestDialogProc saw, in order

// Records what matters for the order checks and otherwise leaves the dialog to the default.
MRESULT TestDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
    case WM_CONTROL:
    case WM_COMMAND: seen.push_back({msg, mp1, mp2}); break;
    default: break;
    }
    if (msg == WM_INITDLG) {
        WinSendDlgItemMsg(dialog, 902, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP("alpha"));
        WinSendDlgItemMsg(dialog, 902, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP("beta"));
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

// The commands and the notifications the order checks are about (focus changes left out:
// their codes mean different things for each control class).
std::vector<Seen> ControlsAndCommands()
{
    std::vector<Seen> kept;
    for (const auto& s : seen) {
        const USHORT id = SHORT1FROMMP(s.mp1), code = SHORT2FROMMP(s.mp1);
        const bool wanted = s.msg == WM_COMMAND ||
            (s.msg == WM_CONTROL &&
             ((id == 902 && (code == LN_SELECT || code == LN_ENTER)) || (id == 904 && code == BN_CLICKED)));
        if (wanted)
            kept.push_back(s);
    }
    return kept;
}

class Dialogs : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        seen.clear();
    }
};

TEST_F(Dialogs, AnsweredDialogSeesInitSelectEnterClickAndCommandInOrder)
{
    int parameter = 42;
    AutomationQueueDialog(DialogScript(900).selectItem(902, 1).enterItem(902).check(904).click(909));
    const ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDialogProc, 0, 900, &parameter);

    EXPECT_EQ(result, 909u);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].msg, WM_INITDLG);
    EXPECT_EQ(PVOIDFROMMP<int>(seen[0].mp2), &parameter);
    struct Expected {
        ULONG msg;
        USHORT id;
        USHORT code;  // notification code, or the command source of WM_COMMAND
    };
    const std::vector<Expected> expected = {
        {WM_CONTROL, 902, LN_SELECT},
        {WM_CONTROL, 902, LN_ENTER},
        {WM_CONTROL, 904, BN_CLICKED},
        {WM_COMMAND, 909, CMDSRC_PUSHBUTTON},
    };
    const std::vector<Seen> got = ControlsAndCommands();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(got[i].msg, expected[i].msg);
        EXPECT_EQ(SHORT1FROMMP(got[i].mp1), expected[i].id);
        const USHORT code = expected[i].msg == WM_COMMAND ? SHORT1FROMMP(got[i].mp2) : SHORT2FROMMP(got[i].mp1);
        EXPECT_EQ(code, expected[i].code);
    }
    const auto shown = AutomationShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ShownWindow::Kind::Dialog);
    EXPECT_EQ(shown[0].id, 900u);
    EXPECT_EQ(shown[0].title, "Test Dialog");
    EXPECT_TRUE(shown[0].answered);
    EXPECT_EQ(shown[0].result, 909u);
}

// The dialog procedure reads the controls when its OK arrives: what the script set must be there.
std::string textAtOk;
USHORT checkAtOk = 9;
SHORT selectionAtOk = -9;
MRESULT ReadingDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG) {
        WinSendDlgItemMsg(dialog, 902, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP("alpha"));
        WinSendDlgItemMsg(dialog, 902, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP("beta"));
    }
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 909) {
        WinQueryDlgItemText(dialog, 903, textAtOk);
        checkAtOk = WinQueryButtonCheckstate(dialog, 904);
        selectionAtOk = static_cast<SHORT>(SHORT1FROMMR(
            WinSendDlgItemMsg(dialog, 902, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(LIT_FIRST)), 0)));
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

TEST_F(Dialogs, ScriptSetsTextSelectionAndCheckThroughTheControls)
{
    AutomationQueueDialog(DialogScript(900).setText(903, "*.TXT").selectItem(902, "beta").check(904).click(909));
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, ReadingDialogProc, 0, 900, nullptr), 909u);
    EXPECT_EQ(textAtOk, "*.TXT");
    EXPECT_EQ(checkAtOk, 1);
    EXPECT_EQ(selectionAtOk, 1);
}

// Enter presses the default push button (or the focused one); Esc and WM_CLOSE give DID_CANCEL.
TEST_F(Dialogs, EnterEscAndCloseAsTheDefaultProcedureHandlesThem)
{
    struct Case {
        const char* name;
        DialogScript script;
        ULONG result;
    };
    const std::vector<Case> cases = {
        {"Enter in the entry field", DialogScript(900).key(VK_NEWLINE, 903), 909},
        {"keypad Enter in the entry field", DialogScript(900).key(VK_ENTER, 903), 909},
        {"Enter on the focused Cancel button", DialogScript(900).key(VK_NEWLINE, 910), 910},
        {"Esc", DialogScript(900).key(VK_ESC, 903), DID_CANCEL},
        {"Enter in the list is the list's own", DialogScript(900).key(VK_NEWLINE, 902), DID_CANCEL},
        {"dismissed by the script", DialogScript(900).dismiss(77), 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        AutomationQueueDialog(c.script);
        EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDialogProc, 0, 900, nullptr), c.result);
        const auto shown = AutomationShown();
        ASSERT_FALSE(shown.empty());
        // Only the list case runs out of steps with the dialog still open: the hook cancels it.
        EXPECT_EQ(shown.back().answered, c.result != DID_CANCEL || std::string(c.name) == "Esc");
    }
}

HWND closedDialog = 0;
MRESULT ClosingDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG)
        WinPostMsg(dialog, WM_CLOSE, 0, 0);
    if (msg == WM_COMMAND)
        closedDialog = dialog;
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

TEST_F(Dialogs, CloseGivesCancelCommandToTheProcedure)
{
    AutomationQueueDialog(DialogScript(900));  // answered, but the procedure closes itself first
    closedDialog = 0;
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, ClosingDialogProc, 0, 900, nullptr), DID_CANCEL);
    EXPECT_NE(closedDialog, 0u);
}

TEST_F(Dialogs, UnansweredModalDialogIsCancelledAndRecorded)
{
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDialogProc, 0, 300, nullptr), DID_CANCEL);
    const auto shown = AutomationShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, 300u);
    EXPECT_EQ(shown[0].title, "Directory Mask");
    EXPECT_FALSE(shown[0].answered);
    EXPECT_EQ(shown[0].result, DID_CANCEL);
}

TEST_F(Dialogs, MissingTemplateIsAnErrorNotAHang)
{
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDialogProc, 0, 12345, nullptr), DID_ERROR);
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDialogProc, 0, 12345, nullptr), 0u);
}

// A modeless dialog lives on after WinDismissDlg hides it, and its items answer by id.
TEST_F(Dialogs, ModelessDialogItemsByIdAndShortValues)
{
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, 900, nullptr);
    ASSERT_NE(dialog, 0u);
    EXPECT_NE(WinWindowFromID(dialog, 903), 0u);
    EXPECT_TRUE(WinSetDlgItemShort(dialog, 903, static_cast<USHORT>(-12), TRUE));
    SHORT value = 0;
    EXPECT_TRUE(WinQueryDlgItemShort(dialog, 903, &value, TRUE));
    EXPECT_EQ(value, -12);
    EXPECT_FALSE(WinQueryDlgItemShort(dialog, 903, &value, FALSE));  // negative is no unsigned number
    std::string text;
    EXPECT_EQ(WinQueryDlgItemText(dialog, 904, text), 8);
    EXPECT_EQ(text, "~Replace");
    char small[4];
    EXPECT_EQ(WinQueryDlgItemText(dialog, 904, sizeof small, small), 3);
    EXPECT_STREQ(small, "~Re");
    EXPECT_TRUE(WinDismissDlg(dialog, 5));
    EXPECT_TRUE(WinIsWindow(hab_, dialog));
    EXPECT_TRUE(WinDestroyWindow(dialog));
}

}  // namespace
