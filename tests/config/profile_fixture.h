// A fixture for the profile module's tests: temporary drives C:, D: and the removable A:, the
// program's resources, the automation hook answering every box and dialog, and a fresh
// application state and profile state for each test. Header only, shared by the tests of
// this folder.
#pragma once

#include "core/diagnostics.h"
#include "core/state.h"
#include "config/profile.h"
#include "items/item.h"
#include "platform/dos/dosint.h"
#include "platform/pmautomate.h"
#include "platform/pmres.h"
#include "platform/pmwin.h"
#include "resources/resourceset.h"
#include "tests/support/tempdrives.h"
#include "tests/support/program_reset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class ProfileFixture : public ::testing::Test {
public:
    static ItemList* ListOf(std::initializer_list<const char*> texts)
    {
        ItemList* list = ItemListCreate();
        for (const char* text : texts)
            ItemListAppend(list, ItemCreate(text, 0));
        return list;
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "CFG")));
        App().anchorBlock = WinInitialize(0);
        ASSERT_TRUE(WinRegisterResources(OstrelResources()));
        DiagnosticsAttach(&App().profilePath, 0, 0, App().anchorBlock);
        AutomationStart();
    }
    void TearDown() override
    {
        AutomationStop();
        ProfileStateReset();
        SetCustomMenuBuilder(nullptr);
        testsupport::FreshProgramState();
        DiagnosticsAttach(nullptr, 0, 0);
    }

    // The profile at C:\CFG, as LocateProfile would have found it.
    void UseProfileInCfg() { App().profilePath = "C:\\CFG\\OSTRELPM.INI"; }
    std::string ProfileText() const { return testsupport::ReadFile(drives.Host('C', "CFG/OSTRELPM.INI")); }
    bool WriteProfile(const std::string& text) const
    {
        return testsupport::WriteFile(drives.Host('C', "CFG/OSTRELPM.INI"), text);
    }
    std::string DebugLog() const { return testsupport::ReadFile(drives.Host('C', "OSTRELPM.DBG")); }

    std::vector<ShownWindow> Boxes() const
    {
        std::vector<ShownWindow> boxes;
        for (const ShownWindow& shown : AutomationShown())
            if (shown.kind == ShownWindow::Kind::MessageBox)
                boxes.push_back(shown);
        return boxes;
    }

    static std::vector<std::string> Texts(const ItemList* list)
    {
        std::vector<std::string> texts;
        for (const Item* item = list ? list->first : nullptr; item != nullptr; item = item->next)
            texts.push_back(item->text);
        return texts;
    }
    static std::vector<LONG> Tags(const ItemList* list)
    {
        std::vector<LONG> tags;
        for (const Item* item = list ? list->first : nullptr; item != nullptr; item = item->next)
            tags.push_back(item->tag);
        return tags;
    }
    testsupport::TempDrives drives{"ACD"};
};
