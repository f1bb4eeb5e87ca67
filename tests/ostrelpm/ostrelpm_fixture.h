// Fixtures that run the 16-bit program: the record of ostrelpm chosen before the test and
// ostrel32's again after it, over the main-window and profile fixtures of the other folders.
// Header only.
#pragma once

#include "core/program.h"
#include "app/programchoice.h"
#include "resources/resourceset.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/config/profile_fixture.h"

// The real main window of ostrelpm on temporary drives C: and D:.
class OstrelPmWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        SelectProgram(kOstrelPmProgram);
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SelectProgram(kOstrel32Program);
    }

    static std::vector<ShownWindow> Boxes()
    {
        std::vector<ShownWindow> boxes;
        for (const ShownWindow& shown : AutomationShown())
            if (shown.kind == ShownWindow::Kind::MessageBox)
                boxes.push_back(shown);
        return boxes;
    }
    // The profile on C:, as the window found it.
    std::string ProfileText() const { return testsupport::ReadFile(drives_.Host('C', "OSTRELPM.INI")); }
    bool WriteProfile(const std::string& text) const
    {
        return testsupport::WriteFile(drives_.Host('C', "OSTRELPM.INI"), text);
    }
};

// The profile module of ostrelpm on temporary drives, with its resources.
class OstrelPmProfileTest : public ProfileFixture {
protected:
    void SetUp() override
    {
        SelectProgram(kOstrelPmProgram);
        ProfileFixture::SetUp();
        ASSERT_TRUE(WinRegisterResources(OstrelPmResources()));
    }
    void TearDown() override
    {
        ProfileFixture::TearDown();
        SelectProgram(kOstrel32Program);
    }
};
