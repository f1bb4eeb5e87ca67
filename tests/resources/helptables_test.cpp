// The help tables: the pairs the main window and the dialogs rely on reach the help manager,
// and every panel a table names is a panel of both help libraries (a missing panel would
// show an error instead of help).
#include "resources/helptables.h"

#include "platform/pm/helpmgr.h"
#include "platform/pmdlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

struct TableRow {
    USHORT table;
    USHORT window;
    USHORT subTable;
    USHORT panel;
};

// Each help table's entry for its window.
const TableRow kTables[] = {
    {998, 280, 999, 280},     // the main frame
    {2998, 314, 2999, 3000},  // Choose Destination
    {3008, 307, 3009, 3010},  // Enter Command
    {5070, 523, 5071, 5090},  // preferences
    {1010, 484, 1011, 427},   // list editor on the custom menu
    {1012, 484, 1013, 442},   // on the associations
    {1014, 484, 1015, 458},   // on the drag/drop windows
};

struct ItemRow {
    USHORT subTable;
    USHORT item;
    USHORT panel;
};

const ItemRow kItems[] = {
    {999, 256, 256},          {999, 1000, 1000},
    {999, 1004, 1004},        {999, SC_HELPEXTENDED, 1001},
    {999, SC_HELPKEYS, 1003}, {999, SC_HELPINDEX, 1002},
    {999, 258, 258},          {999, 288, 256},  // an item explains itself with its pull-down's panel
    {999, 393, 258},          {999, 507, 261},
    {999, 522, 411},          {2999, 3000, 3000},
    {3009, 3010, 3010},       {5071, 5090, 5090},
    {1011, 496, 427},         {1013, 496, 442},
    {1015, 496, 458},
};

std::string Library(const char* name)
{
    std::string here = __FILE__;
    std::ifstream file(here.substr(0, here.rfind("/tests/")) + "/resources/help/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(HelpTables, TablesAndItemsReachTheHelpManager)
{
    ASSERT_TRUE(RegisterHelpTables(HelpTableSet::Ostrel32));
    for (const TableRow& row : kTables) {
        auto entry = pm::HelpTableEntry(row.table, row.window);
        ASSERT_TRUE(entry.has_value()) << "table " << row.table;
        EXPECT_EQ(entry->idSubTable, row.subTable) << "table " << row.table;
        EXPECT_EQ(entry->idExtPanel, row.panel) << "table " << row.table;
    }
    for (const ItemRow& row : kItems) {
        auto panel = pm::HelpSubTablePanel(row.subTable, row.item);
        ASSERT_TRUE(panel.has_value()) << "sub-table " << row.subTable << " item " << row.item;
        EXPECT_EQ(*panel, row.panel) << "sub-table " << row.subTable << " item " << row.item;
    }
}

// The 16-bit destination chooser numbers its COPY and MOVE buttons 531 and 532 (533 is its
// group box), so its sub-table explains those.
TEST(HelpTables, TheSixteenBitDestinationChooserExplainsItsOwnButtons)
{
    ASSERT_TRUE(RegisterHelpTables(HelpTableSet::OstrelPm));
    for (USHORT item : {531, 532})
        EXPECT_EQ(pm::HelpSubTablePanel(2999, item), std::optional<USHORT>(3000)) << "item " << item;
    EXPECT_FALSE(pm::HelpSubTablePanel(2999, 534).has_value());
    ASSERT_TRUE(RegisterHelpTables(HelpTableSet::Ostrel32));
    EXPECT_EQ(pm::HelpSubTablePanel(2999, 534), std::optional<USHORT>(3000));
}

struct LibraryCase {
    const char* name;
    bool hasPreferences;  // the 16-bit program has no preferences dialog and no panel for it
};

TEST(HelpTables, EveryPanelTheProgramNamesIsInTheLibraries)
{
    for (const LibraryCase& library : {LibraryCase{"OSTREL32.HLP", true}, LibraryCase{"OSTRELPM.HLP", false}}) {
        SCOPED_TRACE(library.name);
        pm::HelpLibrary parsed;
        ASSERT_EQ(pm::ParseHelpLibrary(Library(library.name), parsed), 0u);
        std::set<USHORT> panels = {PANEL_KEYS, PANEL_SELECT_FONT};
        for (const TableRow& row : kTables)
            if (row.table != 5070 || library.hasPreferences)
                panels.insert(row.panel);
        for (const ItemRow& row : kItems)
            if (row.subTable != 5071 || library.hasPreferences)
                panels.insert(row.panel);
        for (USHORT panel : {PANEL_VIEW_MENU, PANEL_OPTIONS_MENU, PANEL_PROFILE_MENU})
            panels.insert(panel);
        for (USHORT panel : panels) {
            const pm::HelpPanel* found = parsed.Find(panel);
            ASSERT_NE(found, nullptr) << "panel " << panel;
            EXPECT_FALSE(found->title.empty()) << "panel " << panel;
            EXPECT_GT(found->text.size(), 40u) << "panel " << panel << " says next to nothing";
        }
        bool usingHelp = false;
        for (const pm::HelpPanel& panel : parsed.panels)
            usingHelp = usingHelp || panel.usingHelp;
        EXPECT_TRUE(usingHelp) << "no panel for help on help";
    }
}

}  // namespace
