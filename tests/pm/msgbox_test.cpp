// WinMessageBox under the automation hook: queued answers, the way out without one, and the
// record of title, text, style and owner in the order the boxes came.
#include "tests/pm/dlgtest.h"

namespace {

using MessageBoxes = DialogFixture;

// Every box is raised first and the record checked afterwards, so entry i of the record has to
// belong to case i; this holds because each case raises exactly one box.
TEST_F(MessageBoxes, AnswersAndRecords)
{
    struct Case {
        const char* name;
        ULONG style;
        bool queued;
        ULONG answer;  // queued answer, or the expected way out
    };
    const std::vector<Case> cases = {
        {"yes/no answered No", MB_YESNO | MB_ICONQUESTION, true, MBID_NO},
        {"yes/no answered Yes", MB_YESNO | MB_ICONQUESTION, true, MBID_YES},
        {"unanswered OK", MB_OK | MB_MOVEABLE, false, MBID_OK},
        {"unanswered OK/Cancel takes Cancel", MB_OKCANCEL | MB_ERROR, false, MBID_CANCEL},
        {"unanswered yes/no takes No", MB_YESNO | MB_DEFBUTTON1, false, MBID_NO},
        {"unanswered Enter", MB_ENTER, false, MBID_ENTER},
        {"unanswered abort/retry/ignore takes Abort", MB_ABORTRETRYIGNORE | MB_SYSTEMMODAL, false, MBID_ABORT},
    };
    for (const auto& c : cases) {
        // The queued cases use up their answer at once. The unqueued ones therefore find nothing
        // waiting and must get the way out their buttons offer, such as MBID_CANCEL for
        // MB_OKCANCEL.
        if (c.queued)
            AutomationQueueMessageBox(c.answer);
        // The text is built from the name but differs from it, so a record that swapped title and
        // text would fail below.
        const std::string text = std::string("text of ") + c.name;
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, c.name, 1, c.style), c.answer) << c.name;
    }
    const auto shown = AutomationShown();
    // Stops the test on a short record, because the loop below indexes it by the number of cases.
    ASSERT_EQ(shown.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(shown[i].kind, ShownWindow::Kind::MessageBox);
        EXPECT_EQ(shown[i].title, cases[i].name);
        EXPECT_EQ(shown[i].text, std::string("text of ") + cases[i].name);
        EXPECT_EQ(shown[i].style, cases[i].style);
        EXPECT_EQ(shown[i].owner, HWND_DESKTOP);
        EXPECT_EQ(shown[i].answered, cases[i].queued);
        EXPECT_EQ(shown[i].result, cases[i].answer);
    }
    // Two answers went in and two were taken, so the queue has to be empty.
    EXPECT_EQ(AutomationPending(), 0u);
}

// A box raised by a dialog's procedure comes in the record after its dialog.
MRESULT AskingDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 909) {
        const ULONG answer = WinMessageBox(HWND_DESKTOP, dialog, "Sure?", "Question", 0, MB_YESNO);
        // The value given here becomes the result of WinDlgBox: 1 for Yes, 0 for any other answer.
        WinDismissDlg(dialog, answer == MBID_YES ? 1 : 0);
        return 0;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

TEST_F(MessageBoxes, BoxFromADialogIsRecordedAfterIt)
{
    // Both answers must be queued beforehand, since WinDlgBox returns only after the dialog is
    // dismissed. The click on 909 then raises the box from inside that call.
    AutomationQueueDialog(DialogScript(900).click(909));
    AutomationQueueMessageBox(MBID_YES);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, AskingDialogProc, 0, 900, nullptr), 1u);
    const auto shown = AutomationShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, ShownWindow::Kind::Dialog);
    EXPECT_EQ(shown[1].kind, ShownWindow::Kind::MessageBox);
    EXPECT_EQ(shown[1].title, "Question");
    EXPECT_NE(shown[1].owner, 0u);
}

TEST_F(MessageBoxes, LoadStringCutsToTheBuffer)
{
    char buffer[8];
    // Eight bytes hold seven characters and the closing NUL, and the NUL is not counted: 19
    // characters are cut to "Help Fi" and the result is 7.
    EXPECT_EQ(WinLoadString(hab_, 0, 7005, sizeof buffer, buffer), 7);
    EXPECT_STREQ(buffer, "Help Fi");
    std::string text;
    EXPECT_EQ(WinLoadString(hab_, 0, 7005, text), 19);
    EXPECT_EQ(text, "Help File Not Found");
    // The buffer still holds "Help Fi" here, so the empty string afterwards shows that a missing
    // id clears it.
    EXPECT_EQ(WinLoadString(hab_, 0, 1, sizeof buffer, buffer), 0);
    EXPECT_STREQ(buffer, "");
}

}  // namespace
