// What the dialog, menu and message-box tests share: the window system started with the
// program's resources plus the tests' own templates, automation on, and a log of the
// messages a procedure saw.
#pragma once

#include "platform/pmautomate.h"
#include "platform/pmdlg.h"
#include "platform/pmres.h"
#include "platform/pmwin.h"
#include "resources/resourceset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Dialog 900: every control kind the program's dialogs use.
inline constexpr const char* kTestDialogs = R"(
DIALOG 900 "Test Dialog" 0 0 200 140 FS_DLGBORDER
  CONTROL WC_STATIC 901 "Pick one:" 8 124 180 8 SS_TEXT|DT_LEFT
  CONTROL WC_LISTBOX 902 "" 8 70 100 50 WS_TABSTOP|WS_GROUP
  CONTROL WC_ENTRYFIELD 903 "start" 8 56 180 8 ES_MARGIN|WS_TABSTOP|WS_GROUP
  CONTROL WC_BUTTON 904 "~Replace" 120 100 70 10 BS_AUTOCHECKBOX|WS_TABSTOP|WS_GROUP
  CONTROL WC_STATIC 905 "Mode" 118 60 76 36 SS_GROUPBOX
  CONTROL WC_BUTTON 906 "Set" 122 84 60 10 BS_AUTORADIOBUTTON|WS_TABSTOP|WS_GROUP
  CONTROL WC_BUTTON 907 "Clear" 122 74 60 10 BS_AUTORADIOBUTTON
  CONTROL WC_BUTTON 908 "Ignore" 122 64 60 10 BS_AUTORADIOBUTTON
  CONTROL WC_BUTTON 909 "~OK" 8 8 50 14 BS_PUSHBUTTON|BS_DEFAULT|WS_TABSTOP|WS_GROUP
  CONTROL WC_BUTTON 910 "~Cancel" 70 8 50 14 BS_PUSHBUTTON|WS_TABSTOP
END
)";

inline void RegisterTestResources()
{
    ResourceSet set = OstrelResources();
    set.scripts.push_back({"tests/dialogs.dlg", kTestDialogs});
    std::string error;
    ASSERT_TRUE(WinRegisterResources(set, &error)) << error;
}

// One message as a procedure saw it.
struct Seen {
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
};

class DialogFixture : public testing::Test {
protected:
    void SetUp() override
    {
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        RegisterTestResources();
        AutomationStart();
    }
    void TearDown() override
    {
        AutomationStop();
        if (hmq_ != 0)
            WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }
    HAB hab_ = 0;
    HMQ hmq_ = 0;
};
