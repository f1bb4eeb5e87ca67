// Shows one of the program's dialog templates for a while and exits: the screenshot script
// (scripts/screenshot-dialogs.sh) runs it under Xvfb for each dialog to look at the layout.
// The texts the program writes at run time are filled with long, realistic samples, so that
// a picture shows the worst case a user will see.
//
//   showdialog DIALOG-ID [MILLISECONDS [SCRIPT]]    (default 1500 ms)
//
// With SCRIPT the dialog comes from that template file alone (the 16-bit program's templates,
// which are not compiled into this tool) instead of the compiled-in resources.
#include "resources/resourceset.h"

#include "platform/pmdlg.h"
#include "platform/pmres.h"
#include "platform/pmwin.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr ULONG kQuitTimer = 1;

// A text the program puts into a control when the dialog runs.
struct SampleText {
    USHORT dialog;
    USHORT control;
    const char* text;
};

const SampleText kSampleTexts[] = {
    {300, 302, "*.cpp;*.h;*.txt"},
    {307, 310, "make -C /f install"},
    {314, 320, "H:\\Projects\\Ostrel\\build-release\\"},
    {323, 324, "MOVING"},
    {323, 325, "H:\\Documents\\Reports\\2024\\QUARTERLY-SUMMARY-FINAL.TXT"},
    {323, 327, "D:\\Backup\\Documents\\Reports\\2024\\QUARTERLY-SUMMARY-FINAL.TXT"},
    {323, 329, "File 1234 of 5678"},
    {332, 333, "Rename file QUARTERLY-SUMMARY.TXT to:"},
    {332, 334, "QUARTERLY-SUMMARY.TXT"},
    {343, 345, "New Folder"},
    {349, 519, "12,345"},
    {349, 546, "2,147,483,647"},
    {349, 516, "1,024"},
    {349, 547, "1,099,511,627,776"},
    {349, 517, "H"},
    {349, 548, "HOME-VOLUME"},
    {349, 518, "1,099,511,627,776"},
    {349, 352, "549,755,813,888"},
    {357, 358, "Ostrel/PM  (4.5) : 32-bit"},
    {357, 410, "May 30 1993"},
    {357, 500, "H:\\.config\\ostrel\\OSTRELPM.INI"},
    {402, 406, "System Monospaced 16x8"},
    {385, 386,
     "zip -r &Archive /l && CD \\TMP && MASK *.ZIP - a long command whose text wraps onto "
     "the second line of the dialog"},
    {385, 387, "Value of '&Archive' should be:"},
    {385, 388, "BACKUP.ZIP"},
    {397, 398, "H:\\PROJECTS\\OSTREL\\SOURCES\\"},
    {461, 465, "Place Temporary Files on: C:"},
    {469, 472, "H:\\.config\\ostrel"},
    // The list editor with the texts of its widest use (the associations).
    {484, 485, "Currrent File Matching Patterns"},
    {484, 487, "Files matching the following pattern:"},
    {484, 490, "Should invoke the following command when opened:"},
    {484, 488, "*.TXT"},
    {484, 489, "xdg-open /"},
    {502, 504, "H:\\Documents\\Reports\\2024\\OLD-QUARTERLY-SUMMARY-DRAFT.TXT"},
    {549, 551, "H:\\.config\\ostrel\\OSTRELPM.INI"},
    {600, 606, "May 30 1993"},
    {600, 607, "Reading H:\\.config\\ostrel\\OSTRELPM.INI"},
};

// Lines the program puts into a list box.
struct SampleList {
    USHORT dialog;
    USHORT control;
    std::vector<const char*> lines;
};

const std::vector<SampleList>& SampleLists()
{
    static const std::vector<SampleList> lists = {
        {307, 309, {"make -C /f install", "zip -r &Archive /l", "CD \\TMP && MASK *.C", "xterm"}},
        {314, 317, {" [-C-] ", " [-D-] ", " [-H-] ", " [-Z-] "}},
        {314, 318, {"..\\", "Documents\\", "Downloads\\", "Music\\", "Pictures\\", "Projects\\"}},
        {337, 338, {"QUARTERLY-SUMMARY-FINAL.TXT", "OLD-DRAFTS\\", "NOTES.TXT"}},
        {397, 396, {"H:\\PROJECTS\\OSTREL\\SOURCES\\", "D:\\BACKUP\\", "H:\\"}},
        {402, 403, {"Courier 12x8", "Helvetica 14x6", "System Monospaced 16x8", "System Proportional 16x7"}},
        {461, 464, {"C", "D", "H", "Z"}},
        {484, 486, {"*.TXT", "*.C", "*.HTML"}},
    };
    return lists;
}

MRESULT ShowProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: {
        const USHORT id = WinQueryWindowUShort(dialog, QWS_ID);
        for (const SampleText& sample : kSampleTexts)
            if (sample.dialog == id)
                WinSetDlgItemText(dialog, sample.control, sample.text);
        for (const SampleList& list : SampleLists())
            if (list.dialog == id)
                for (const char* line : list.lines)
                    WinSendDlgItemMsg(dialog, list.control, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP(line));
        return 0;
    }
    case WM_TIMER: WinPostMsg(dialog, WM_QUIT, 0, 0); return 0;
    case WM_COMMAND: return 0;  // the buttons stay put while the picture is taken
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIALOG-ID [MILLISECONDS]\n", argv[0]);
        return 2;
    }
    const ULONG dialogId = std::strtoul(argv[1], nullptr, 10);
    const ULONG milliseconds = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1500;

    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    std::string error;
    ResourceSet resources = OstrelResources();
    std::string scriptText;
    if (argc > 3) {
        std::ifstream file(argv[3]);
        std::ostringstream text;
        text << file.rdbuf();
        scriptText = text.str();
        resources.scripts = {ResourceScript{argv[3], scriptText.c_str()}};
    }
    if (!WinRegisterResources(resources, &error)) {
        std::fprintf(stderr, "resources do not read: %s\n", error.c_str());
        return 1;
    }
    HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ShowProc, 0, dialogId, nullptr);
    if (dialog == 0) {
        std::fprintf(stderr, "no dialog %lu\n", static_cast<unsigned long>(dialogId));
        return 1;
    }
    // Put it at a fixed place near the top left, so the script can crop the screen to it.
    WinSetWindowPos(dialog, 0, 40, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 40, 0, 0, SWP_SHOW);
    SWP position{};
    WinQueryWindowPos(dialog, &position);
    WinSetWindowPos(dialog, 0, 40, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 40 - position.cy, 0, 0,
                    SWP_MOVE | SWP_SHOW);
    WinStartTimer(hab, dialog, kQuitTimer, milliseconds);

    QMSG message{};
    while (WinGetMsg(hab, &message, 0, 0, 0))
        WinDispatchMsg(hab, &message);
    WinDestroyWindow(dialog);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
