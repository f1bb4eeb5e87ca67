// The profile's settings keys against the file: each key's line loads into its setting and the
// setting saves back the same line; a profile of every key saves back the same lines, so the
// keys loaded and the keys saved never differ; ostrelpm neither reads nor touches the keys of
// ostrel32 alone; and every row of the key table has its case here and the state's start value.
#include "resources/commandids.h"
#include "core/program.h"
#include "app/programchoice.h"
#include "config/settingkeys.h"
#include "tests/config/listeditor_fixture.h"

#include <algorithm>
#include <set>

namespace {

constexpr USHORT DLG_PREFERENCES = 523;
constexpr USHORT ID_PREF_OK = 524;

std::string Entries(const ItemList* list)
{
    std::string text;
    for (const Item* item = list ? list->first : nullptr; item != nullptr; item = item->next)
        text += (text.empty() ? "" : ",") + std::string(item->text) + "#" + std::to_string(item->tag);
    return text;
}

// One key's line, with a value other than its start value, and the setting it gives.
struct KeyCase {
    const char* line;
    std::string (*held)(const AppState&);
    const char* expected;
};

std::string Number(USHORT value)
{
    return std::to_string(value);
}

// In the order the profile's lines are written by Save Current Options, then the preferences.
const KeyCase kCases[] = {
    {R"(ASSOCLIST="*.C~edit /\n*.TXT~view / ~x\n")", [](const AppState& a) { return Entries(a.associationList); },
     "*.C~edit /#0,*.TXT~view / ~x#0"},
    {R"(QDLIST="D:\\SRC\\\nC:\\\n")", [](const AppState& a) { return Entries(a.quickDirList); },
     R"(D:\SRC\#0,C:\#0)"},
    {R"(FCMDLIST="Print *.print /\nTools|Zip*zip /l\n")", [](const AppState& a) { return Entries(a.customMenuList); },
     "Print *.print /#800,Tools|Zip*zip /l#801"},
    {R"(CMDLIST="ls -l\nmake all\n")", [](const AppState& a) { return Entries(a.commandHistory); },
     "ls -l#0,make all#0"},
    {R"(DROPLIST="xterm~cp / H:\\\nEditor~edit /\n")", [](const AppState& a) { return Entries(a.dropWindowList); },
     R"(xterm~cp / H:\#100,Editor~edit /#101)"},
    {"SORT=hex:0300", [](const AppState& a) { return Number(a.sortOrder); }, "3"},
    {"REMEMBERDIR=hex:0100", [](const AppState& a) { return Number(a.rememberDirectories); }, "1"},
    {"SHORTDISPLAY=hex:0000", [](const AppState& a) { return Number(a.shortDisplay); }, "0"},
    {R"(HOSTCOPYCOMMAND="scp /")", [](const AppState& a) { return a.hostCopyCommand; }, "scp /"},
    {R"(CFPREFIX="D:\\$$OST")", [](const AppState& a) { return a.tempFilePrefix; }, R"(D:\$$OST)"},
    {R"(FONT="Courier 10x8")", [](const AppState& a) { return a.fontText; }, "Courier 10x8"},
    {R"(MASK="*.C;*.H")", [](const AppState& a) { return a.fileMask + " " + Entries(a.maskPatterns); },
     "*.C;*.H *.C#0,*.H#0"},
    {"FILEATTRIB=hex:3700", [](const AppState& a) { return Number(a.searchAttributes); }, "55"},
    {"DDDEFAULT=hex:0000", [](const AppState& a) { return Number(a.dragDropDefault); }, "0"},
    {"SORTTBDEFAULT=hex:0000", [](const AppState& a) { return Number(a.sortTopToBottom); }, "0"},
    {"DDACTDEFAULT=hex:0100", [](const AppState& a) { return Number(a.dragCopyDefault); }, "1"},
    {"REPEXISTDEFAULT=hex:0100", [](const AppState& a) { return Number(a.replaceExisting); }, "1"},
    {"REPOLDERDEFAULT=hex:0100", [](const AppState& a) { return Number(a.replaceOlder); }, "1"},
    {"REPRODEFAULT=hex:0100", [](const AppState& a) { return Number(a.replaceReadOnly); }, "1"},
    {"DELRODEFAULT=hex:0100", [](const AppState& a) { return Number(a.deleteReadOnly); }, "1"},
    {"DIRDELDEFAULT=hex:0000", [](const AppState& a) { return Number(a.promptDirectoryDelete); }, "0"},
    {"TRASH=hex:0100", [](const AppState& a) { return Number(a.deleteToTrash); }, "1"},
    {"FOLLOWDISK=hex:0000", [](const AppState& a) { return Number(a.followDisk); }, "0"},
};
// The cases that Save Current Options writes: the first thirteen.
constexpr std::size_t kSaveSettingsCases = 13;

std::string KeyOf(const KeyCase& c)
{
    const std::string line = c.line;
    return line.substr(0, line.find('='));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

class SettingKeysTest : public ListEditorTest {
protected:
    void TearDown() override
    {
        SelectProgram(kOstrel32Program);
        ListEditorTest::TearDown();
    }
    void Restart()
    {
        TearDown();
        SetUp();
    }
    bool WriteProfile(const std::string& text) const
    {
        return testsupport::WriteFile(drives_.Host('C', "OSTRELPM.INI"), text);
    }
    void Load()
    {
        LoadSettings(0);
        LoadPreferences();
    }
    // Both writers of the settings keys, with the settings as they are.
    void SaveBoth()
    {
        SaveCurrentOptions();
        AutomationQueueDialog(DialogScript(DLG_PREFERENCES).click(ID_PREF_OK));
        Run(IDM_PREFERENCES);
    }
    static std::string EveryKey()
    {
        std::string text = "[OSTRELPM]\n";
        for (const KeyCase& c : kCases)
            text += std::string(c.line) + "\n";
        return text;
    }
};

TEST_F(SettingKeysTest, EachKeyLoadsIntoItsSettingAndSavesBackTheSameLine)
{
    for (const KeyCase& c : kCases) {
        Restart();
        ASSERT_TRUE(WriteProfile("[OSTRELPM]\n" + std::string(c.line) + "\n")) << c.line;
        Load();
        EXPECT_EQ(c.held(App()), c.expected) << c.line;
        ASSERT_TRUE(WriteProfile("")) << c.line;
        SaveBoth();
        const std::vector<std::string> lines = Lines(ProfileText());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << c.line << " in\n" << ProfileText();
        EXPECT_TRUE(Boxes().empty()) << c.line;
    }
}

TEST_F(SettingKeysTest, TheKeysLoadedAreTheKeysSavedInTheirOrder)
{
    ASSERT_TRUE(WriteProfile(EveryKey()));
    Load();
    for (const KeyCase& c : kCases)
        EXPECT_EQ(c.held(App()), c.expected) << c.line;

    // Save Current Options alone writes its thirteen lines, in their order.
    ASSERT_TRUE(WriteProfile(""));
    SaveCurrentOptions();
    std::string saved = "[OSTRELPM]\n";
    for (std::size_t i = 0; i < kSaveSettingsCases; ++i)
        saved += std::string(kCases[i].line) + "\n";
    saved += "DDDEFAULT=hex:0000\n";
    EXPECT_EQ(ProfileText(), saved);

    // With the preferences' keys, the file holds again every line it was loaded from, and no other.
    ASSERT_TRUE(WriteProfile(""));
    SaveBoth();
    std::vector<std::string> written = Lines(EveryKey());
    std::vector<std::string> again = Lines(ProfileText());
    std::sort(written.begin(), written.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, written);
}

TEST_F(SettingKeysTest, OstrelPmNeitherReadsNorTouchesTheKeysOfOstrel32)
{
    SelectProgram(kOstrelPmProgram);
    ASSERT_TRUE(WriteProfile("[OSTRELPM]\n"));
    Load();
    std::vector<std::string> unread;
    for (const KeyCase& c : kCases)
        unread.push_back(c.held(App()));

    Restart();
    SelectProgram(kOstrelPmProgram);
    ASSERT_TRUE(WriteProfile(EveryKey()));
    Load();
    std::set<std::string> ostrel32Keys;
    for (const SettingKey& row : SettingKeys())
        if (row.programs == SettingPrograms::Ostrel32)
            ostrel32Keys.insert(row.key);
    ASSERT_FALSE(ostrel32Keys.empty());
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const bool ostrel32Only = ostrel32Keys.count(KeyOf(kCases[i])) != 0;
        EXPECT_EQ(kCases[i].held(App()), ostrel32Only ? unread[i] : kCases[i].expected) << kCases[i].line;
    }

    // Its save keeps every line as ostrel32 wrote it.
    SaveCurrentOptions();
    std::vector<std::string> written = Lines(EveryKey());
    std::vector<std::string> kept = Lines(ProfileText());
    std::sort(written.begin(), written.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, written);
}

TEST_F(SettingKeysTest, EveryRowHasItsCaseAFieldOfItsFormAndTheStateStartValue)
{
    std::set<std::string> cased;
    for (const KeyCase& c : kCases)
        cased.insert(KeyOf(c));
    std::set<std::string> rows;
    const AppState start;
    for (const SettingKey& row : SettingKeys()) {
        EXPECT_TRUE(rows.insert(row.key).second) << row.key << " twice";
        EXPECT_EQ(cased.count(row.key), 1u) << row.key << " has no case here";
        const int fields = (row.list != nullptr) + (row.number != nullptr) + (row.text != nullptr);
        EXPECT_EQ(fields, 1) << row.key;
        switch (row.form) {
        case SettingForm::List:
            ASSERT_NE(row.list, nullptr) << row.key;
            EXPECT_EQ(start.*row.list, nullptr) << row.key;
            break;
        case SettingForm::Number:
            ASSERT_NE(row.number, nullptr) << row.key;
            EXPECT_EQ(start.*row.number, row.startNumber) << row.key;
            break;
        case SettingForm::Text:
            ASSERT_NE(row.text, nullptr) << row.key;
            ASSERT_NE(row.startText, nullptr) << row.key;
            EXPECT_EQ(start.*row.text, row.startText) << row.key;
            EXPECT_GT(row.maxLength, 0u) << row.key;
            break;
        }
        // What SaveSettings writes it also reads; the rest is the preferences dialog's.
        if (row.writer == SettingWriter::SaveSettings) {
            EXPECT_EQ(row.reader, SettingReader::LoadSettings) << row.key;
        }
        if (row.programs == SettingPrograms::Ostrel32) {
            EXPECT_EQ(row.reader, SettingReader::LoadPreferences) << row.key;
        }
    }
    EXPECT_EQ(rows, cased);
}

}  // namespace
