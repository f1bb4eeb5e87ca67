// The template language: every script compiled into the program reads, the resources the
// program asks for are there, and faults name their line.
#include "platform/pm/restemplate.h"
#include "resources/resourceset.h"

#include <gtest/gtest.h>

namespace {

pm::ResourceTables ReadAll()
{
    pm::ResourceTables tables;
    for (const auto& script : OstrelResources().scripts) {
        std::string error;
        EXPECT_TRUE(pm::ReadResourceScript(script.name, script.text, tables, error)) << error;
    }
    return tables;
}

TEST(ResourceTemplates, EveryCompiledScriptReads)
{
    ASSERT_FALSE(OstrelResources().scripts.empty());
    for (const auto& script : OstrelResources().scripts) {
        SCOPED_TRACE(script.name);
        pm::ResourceTables tables;
        std::string error;
        EXPECT_TRUE(pm::ReadResourceScript(script.name, script.text, tables, error)) << error;
    }
}

TEST(ResourceTemplates, TheProgramsResourcesAreThere)
{
    const pm::ResourceTables tables = ReadAll();
    struct Case {
        const char* name;
        bool present;
    };
    const std::vector<Case> cases = {
        {"menu 280", tables.menus.count(280) == 1},
        {"empty pull-down 5999", tables.menus.count(5999) == 1 && tables.menus.at(5999).items.empty()},
        {"accelerator table 280", tables.accelTables.count(280) == 1},
        {"dialog 300", tables.dialogs.count(300) == 1},
        {"dialog 357", tables.dialogs.count(357) == 1},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.present) << c.name;
    const auto& mask = tables.dialogs.at(300);
    EXPECT_EQ(mask.title, "Directory Mask");
    std::vector<USHORT> ids;
    for (const auto& control : mask.controls)
        ids.push_back(control.id);
    EXPECT_EQ(ids, (std::vector<USHORT>{0xFFFF, 302, 384, 303, 304, 305}));
    EXPECT_EQ(tables.dialogs.at(357).title, "About Ostrel/PM");
}

TEST(ResourceTemplates, MenuBarTextsAndAcceleratorCases)
{
    const pm::ResourceTables tables = ReadAll();
    const auto& bar = tables.menus.at(280).items;
    ASSERT_EQ(bar.size(), 5u);
    EXPECT_EQ(bar[0].text, "~File");
    EXPECT_EQ(bar[0].items[3].text, "~Rename... \tCtrl-R");
    EXPECT_EQ(pm::SplitMenuText(bar[0].items[3].text).accelerator, "Ctrl-R");
    EXPECT_EQ(bar[4].items[1].id, SC_HELPEXTENDED);
    EXPECT_TRUE(bar[4].items[1].style & MIS_SYSCOMMAND);
    // Every Ctrl+letter entry exists for both cases, with the same command.
    const auto& keys = tables.accelTables.at(280).entries;
    for (const auto& entry : keys) {
        if (!(entry.fs & AF_CHAR) || entry.key < 'a' || entry.key > 'z')
            continue;
        bool upper = false;
        for (const auto& other : keys)
            upper |= other.key == entry.key - 32 && other.cmd == entry.cmd && other.fs == entry.fs;
        EXPECT_TRUE(upper) << static_cast<char>(entry.key);
    }
}

TEST(ResourceTemplates, FaultsNameTheirLine)
{
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"unknown style", "DIALOG 1 \"t\" 0 0 10 10\n  CONTROL WC_BUTTON 2 \"b\" 0 0 5 5 BS_NOSUCH\nEND\n",
         "s:2: unknown name \"BS_NOSUCH\""},
        {"unknown class", "DIALOG 1 \"t\" 0 0 10 10\n  CONTROL WC_COMBO 2 \"b\" 0 0 5 5\nEND\n",
         "s:2: unknown control class \"WC_COMBO\""},
        {"open text", "MENU 5\n  MENUITEM \"abc 3\nEND\n", "s:2: a text has no closing quote"},
        {"missing END", "ACCELTABLE 9\n  KEY \"a\" 1 AF_CONTROL\n", "s: the last template has no END"},
        {"twice", "MENU 5\nEND\nMENU 5\nEND\n", "s:4: menu 5 is defined twice"},
        {"same control id",
         "DIALOG 1 \"t\" 0 0 10 10\n CONTROL WC_STATIC 3 \"\" 0 0 1 1\n CONTROL WC_STATIC 3 \"\" 0 0 1 1\nEND\n",
         "s:3: control id 3 is used twice"},
        {"stray line", "  CONTROL WC_STATIC 3 \"\" 0 0 1 1\n", "s:1: \"CONTROL\" is not expected here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pm::ResourceTables tables;
        std::string error;
        EXPECT_FALSE(pm::ReadResourceScript("s", c.text, tables, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(tables.menus.empty() && tables.dialogs.empty() && tables.accelTables.empty());
    }
}

TEST(ResourceTemplates, TextsStylesAndSeparators)
{
    pm::ResourceTables tables;
    std::string error;
    const char* text = "# a comment\n"
                       "MENU 7\n"
                       "  SUBMENU \"~Tools\" 70   # trailing comment\n"
                       "    MENUITEM \"Say \\\"hi\\\"\\tCtrl-H\" 71 MIS_TEXT MIA_CHECKED | MIA_DISABLED\n"
                       "    MENUITEM SEPARATOR\n"
                       "    MENUITEM SEPARATOR 414\n"
                       "  END\n"
                       "END\n"
                       "ACCELTABLE 7\n"
                       "  KEY VK_F3 263 AF_VIRTUALKEY|AF_SHIFT\n"
                       "  KEY \"\\\\\" 392 AF_CHAR|AF_CONTROL\n"
                       "END\n";
    ASSERT_TRUE(pm::ReadResourceScript("s", text, tables, error)) << error;
    const auto& tools = tables.menus.at(7).items.at(0);
    EXPECT_TRUE(tools.style & MIS_SUBMENU);
    ASSERT_EQ(tools.items.size(), 3u);
    EXPECT_EQ(tools.items[0].text, "Say \"hi\"\tCtrl-H");
    EXPECT_EQ(tools.items[0].attributes, MIA_CHECKED | MIA_DISABLED);
    EXPECT_TRUE(tools.items[1].style & MIS_SEPARATOR);
    EXPECT_EQ(tools.items[1].id, 0u);
    EXPECT_TRUE(tools.items[2].style & MIS_SEPARATOR);
    EXPECT_EQ(tools.items[2].id, 414u) << "a separator may carry an id";
    const auto& keys = tables.accelTables.at(7).entries;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, VK_F3);
    EXPECT_EQ(keys[0].fs, AF_VIRTUALKEY | AF_SHIFT);
    EXPECT_EQ(keys[1].key, '\\');
}

}  // namespace
