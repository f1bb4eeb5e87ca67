// A fixture for the list editors, the custom menu and the settings dialogs: the command
// fixture's main frame with the program's menu bar, a profile on C:, the help library on the
// HELP path (or not, for the tests of its absence), and a command runner that records the
// commands the custom menu hands to the command language with their entries. Header only.
#pragma once

#include "config/listeditors.h"
#include "config/profile.h"
#include "resources/helptables.h"
#include "tests/app/command_fixture.h"

#include <fstream>
#include <sstream>

// A command as the command language received it.
struct RanCommand {
    std::string text;
    std::vector<std::string> entries;  // commandEntries when it ran
};

inline std::vector<RanCommand>& RanCommands()
{
    static std::vector<RanCommand> ran;
    return ran;
}

// Stands in for ProcessCommand: takes the entries over, as the command language does.
inline void RecordCommand(const std::string& text)
{
    RanCommand ran{text, {}};
    ItemList*& entries = App().commandEntries;
    for (const Item* item = entries != nullptr ? entries->first : nullptr; item != nullptr; item = item->next)
        ran.entries.push_back(ItemName(item));
    ItemListFree(&entries);
    RanCommands().push_back(ran);
}

class ListEditorTest : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        RegisterHelpTables(HelpTableSet::Ostrel32);
        App().profilePath = "C:\\OSTRELPM.INI";
        ProfileStateReset();
        RanCommands().clear();
        SetCommandRunner(RecordCommand);
        setenv("HELP", drives_.DriveRoot('C').c_str(), 1);
        std::string here = __FILE__;
        std::ifstream library(here.substr(0, here.rfind("/tests/")) + "/resources/help/OSTREL32.HLP");
        std::ostringstream text;
        text << library.rdbuf();
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('C', "OSTREL32.HLP"), text.str()));
    }
    void TearDown() override
    {
        SetCommandRunner(nullptr);
        CloseProfile();
        ProfileStateReset();
        AppState& app = App();
        for (ItemList** list : {&app.customMenuList, &app.associationList, &app.dropWindowList, &app.commandEntries})
            ItemListFree(list);
        CommandTest::TearDown();
    }

    static ItemList* ListOf(std::initializer_list<const char*> texts, LONG tagBase = 0)
    {
        ItemList* list = ItemListCreate();
        LONG tag = tagBase;
        for (const char* text : texts)
            ItemListAppend(list, ItemCreate(text, tagBase != 0 ? tag++ : 0));
        return list;
    }
    static std::vector<std::string> Texts(const ItemList* list)
    {
        std::vector<std::string> texts;
        for (const Item* item = list ? list->first : nullptr; item != nullptr; item = item->next)
            texts.push_back(ItemName(item));
        return texts;
    }
    static std::vector<LONG> Tags(const ItemList* list)
    {
        std::vector<LONG> tags;
        for (const Item* item = list ? list->first : nullptr; item != nullptr; item = item->next)
            tags.push_back(item->tag);
        return tags;
    }
    // The stored text of a list key, "" when absent.
    static std::string Stored(const char* key)
    {
        std::string text;
        QueryProfileValue(key, text, 100000);
        return text;
    }
    std::string ProfileText() const { return testsupport::ReadFile(drives_.Host('C', "OSTRELPM.INI")); }

    std::vector<ShownWindow> Boxes() const
    {
        std::vector<ShownWindow> boxes;
        for (const ShownWindow& shown : AutomationShown())
            if (shown.kind == ShownWindow::Kind::MessageBox)
                boxes.push_back(shown);
        return boxes;
    }

    // ------------------------------------------------------------------------------------
    // The menu bar.

    static HWND MenuBar() { return WinWindowFromID(App().frameWindow, FID_MENU); }
    static std::vector<USHORT> ItemIds(HWND menu)
    {
        std::vector<USHORT> ids;
        const ULONG count = ULONG(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0));
        for (ULONG i = 0; i < count; ++i)
            ids.push_back(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(USHORT(i)), 0)));
        return ids;
    }
    static std::string ItemText(HWND menu, USHORT id)
    {
        char text[300] = {};
        WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
        return text;
    }
    static HWND PullDown(USHORT id)
    {
        MENUITEM item;
        if (!WinSendMsg(MenuBar(), MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item)))
            return 0;
        return item.hwndSubMenu;
    }
    // The texts of a pull-down's items in order ("-" for a separator).
    static std::vector<std::string> PullDownTexts(HWND pullDown)
    {
        std::vector<std::string> texts;
        for (USHORT id : ItemIds(pullDown)) {
            MENUITEM item;
            WinSendMsg(pullDown, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item));
            texts.push_back((item.afStyle & MIS_SEPARATOR) ? "-" : ItemText(pullDown, id));
        }
        return texts;
    }
};
