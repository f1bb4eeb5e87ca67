// The dialog templates compiled into the program: every dialog the program loads reads
// through the template reader, carries its title and the controls its code addresses (id,
// class, text), and lays them out inside the dialog without two controls on top of each
// other (a group box holds its members, nothing else overlaps).
#include "resources/resourceset.h"

#include "platform/pm/restemplate.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Kind { Static, GroupBox, Icon, Entry, ListBox, PushButton, CheckBox, Radio };

struct ExpectedControl {
    USHORT id;
    Kind kind;
    const char* text;  // the template's text; null where the program writes it at run time
};

struct ExpectedDialog {
    USHORT id;
    const char* title;
    std::vector<ExpectedControl> controls;
};

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Static: return "static text";
    case Kind::GroupBox: return "group box";
    case Kind::Icon: return "icon";
    case Kind::Entry: return "entry field";
    case Kind::ListBox: return "list box";
    case Kind::PushButton: return "push button";
    case Kind::CheckBox: return "check box";
    case Kind::Radio: return "radio button";
    }
    return "?";
}

bool IsKind(const pm::ControlTemplate& control, Kind kind)
{
    const ULONG button = control.style & BS_PRIMARYSTYLES;
    const ULONG staticStyle = control.style & 0x000F;
    switch (kind) {
    case Kind::Static: return control.className == WC_STATIC && staticStyle == SS_TEXT;
    case Kind::GroupBox: return control.className == WC_STATIC && staticStyle == SS_GROUPBOX;
    case Kind::Icon: return control.className == WC_STATIC && staticStyle == SS_ICON;
    case Kind::Entry: return control.className == WC_ENTRYFIELD;
    case Kind::ListBox: return control.className == WC_LISTBOX;
    case Kind::PushButton: return control.className == WC_BUTTON && button == BS_PUSHBUTTON;
    case Kind::CheckBox: return control.className == WC_BUTTON && (button == BS_CHECKBOX || button == BS_AUTOCHECKBOX);
    case Kind::Radio:
        return control.className == WC_BUTTON && (button == BS_RADIOBUTTON || button == BS_AUTORADIOBUTTON);
    }
    return false;
}

using K = Kind;

const std::vector<ExpectedDialog>& ExpectedDialogs()
{
    static const std::vector<ExpectedDialog> dialogs = {
        {300,
         "Directory Mask",
         {{302, K::Entry, nullptr},
          {384, K::CheckBox, "Show System & Hidden Files"},
          {303, K::PushButton, "~OK"},
          {304, K::PushButton, "~Cancel"},
          {305, K::PushButton, "~Set *"}}},
        {307,
         "Enter Command",
         {{310, K::Entry, nullptr},
          {309, K::ListBox, nullptr},
          {311, K::PushButton, "~OK"},
          {312, K::PushButton, "~Cancel"},
          {515, K::PushButton, "~Delete"},
          {3010, K::PushButton, "~Help"}}},
        {314,
         "Choose Destination",
         {{315, K::Static, "Drives:"},
          {316, K::Static, "Directories:"},
          {317, K::ListBox, nullptr},
          {318, K::ListBox, nullptr},
          {409, K::CheckBox, "Replace Existing Files"},
          {506, K::CheckBox, "Replace Older Files"},
          {535, K::GroupBox, nullptr},
          {533, K::Radio, "COPY"},
          {534, K::Radio, "MOVE selected to:"},
          {320, K::Entry, nullptr},
          {321, K::PushButton, "~OK"},
          {322, K::PushButton, "~Cancel"},
          {3000, K::PushButton, "~Help"}}},
        {323,
         "Transferring Files",
         {{324, K::Static, "COPYING"},
          {325, K::Static, nullptr},
          {326, K::Static, "TO"},
          {327, K::Static, nullptr},
          {329, K::Static, "File   of    "},
          {328, K::PushButton, "Cancel"}}},
        {332,
         "New File Name",
         {{333, K::Static, "Rename File XXXXXXXXXXXX to:"},
          {334, K::Entry, nullptr},
          {335, K::PushButton, "~OK"},
          {336, K::PushButton, "~Cancel"}}},
        {337,
         "Confirm Delete",
         {{338, K::ListBox, nullptr},
          {339, K::Static, "Double-Click on a file to Remove it From List"},
          {340, K::Static, "Delete These Files ?"},
          {341, K::PushButton, "~Yes"},
          {342, K::PushButton, "~No"}}},
        {343,
         "New Directory Name",
         {{344, K::Static, "Enter the Name of the New Directory"},
          {345, K::Entry, nullptr},
          {346, K::PushButton, "~OK"},
          {347, K::PushButton, "~Cancel"}}},
        {349,
         "Ostrel Size Information",
         {{519, K::Static, nullptr},
          {546, K::Static, nullptr},
          {516, K::Static, nullptr},
          {547, K::Static, nullptr},
          {517, K::Static, nullptr},
          {548, K::Static, nullptr},
          {518, K::Static, nullptr},
          {352, K::Static, nullptr},
          {356, K::PushButton, "~OK"}}},
        {357,
         "About Ostrel/PM",
         {{358, K::Static, "Ostrel/PM  (4.5)"},
          {410, K::Static, nullptr},
          {500, K::Static, nullptr},
          {400, K::Icon, nullptr},
          {362, K::PushButton, "~OK"}}},
        {364,
         "Change File Attributes",
         {{365, K::Static, "Set File Attributes for Marked Files."},
          {366, K::GroupBox, "Read-Only"},
          {367, K::Radio, "Set"},
          {368, K::Radio, "Clear"},
          {369, K::Radio, "Ignore"},
          {370, K::GroupBox, "Archive"},
          {371, K::Radio, "Set"},
          {372, K::Radio, "Clear"},
          {373, K::Radio, "Ignore"},
          {374, K::GroupBox, "System"},
          {375, K::Radio, "Set"},
          {376, K::Radio, "Clear"},
          {377, K::Radio, "Ignore"},
          {378, K::GroupBox, "Hidden"},
          {379, K::Radio, "Set"},
          {380, K::Radio, "Clear"},
          {381, K::Radio, "Ignore"},
          {382, K::PushButton, "~OK"},
          {383, K::PushButton, "~Cancel"}}},
        {385,
         "Command Parameter Specification",
         {{386, K::Static, nullptr},
          {387, K::Static, "Value for '$parm' should be :"},
          {388, K::Entry, nullptr},
          {389, K::PushButton, "~OK"},
          {390, K::PushButton, "~Cancel"}}},
        {397,
         "Quick Switch to a Previous Directory",
         {{396, K::ListBox, nullptr},
          {398, K::Entry, nullptr},
          {395, K::PushButton, "~Switch to"},
          {482, K::PushButton, "~Delete"},
          {394, K::PushButton, "~Cancel"}}},
        {461,
         "Placement of Temporary Files",
         {{462, K::Static, "Select Drive to be used for"},
          {463, K::Static, "Placement of Temporary Files"},
          {464, K::ListBox, nullptr},
          {465, K::Static, nullptr},
          {466, K::PushButton, "~OK"},
          {467, K::PushButton, "~Cancel"}}},
        {469,
         "Specify Directory for OSTRELPM.INI",
         {{472, K::Entry, nullptr}, {470, K::PushButton, "~OK"}, {471, K::PushButton, "~Cancel"}}},
        {484,
         "Drag/Drop Window Associations",
         {{485, K::Static, "Currrent Drag/Drop Window Titles"},
          {486, K::ListBox, nullptr},
          {487, K::Static, "Windows with titles matching the following text:"},
          {488, K::Entry, nullptr},
          {490, K::Static, "Should invoke the following command when dropped on:"},
          {489, K::Entry, nullptr},
          {491, K::PushButton, "~Add"},
          {497, K::PushButton, "C~hange"},
          {492, K::PushButton, "~Delete"},
          {493, K::PushButton, "To Top"},
          {494, K::PushButton, "~Save"},
          {495, K::PushButton, "~Cancel"},
          {496, K::PushButton, "Help"}}},
        {502,
         "Deleting Files",
         {{503, K::Static, "Deleting:"}, {504, K::Static, nullptr}, {520, K::PushButton, "~Cancel"}}},
        {509,
         "Drop Transfer",
         {{538, K::GroupBox, nullptr},
          {536, K::Radio, "COPY "},
          {537, K::Radio, "MOVE  Dropped Objects to Current Directory"},
          {511, K::CheckBox, "Replace Existing Files"},
          {512, K::CheckBox, "Replace Older Files"},
          {513, K::PushButton, "~OK"},
          {514, K::PushButton, "~Cancel"}}},
        {523,
         "Ostrel/ PM Preferences",
         {{108, K::GroupBox, "Display Arragement"},
          {527, K::Radio, "Sort top to bottom"},
          {528, K::Radio, "Sort left to right"},
          {539, K::GroupBox, "Copy/Move Defaults"},
          {543, K::CheckBox, "Replace Existing Files"},
          {540, K::CheckBox, "Replace Older Files"},
          {109, K::GroupBox, "Default Drag/Drop Protocol"},
          {529, K::Radio, "Workplace Shell"},
          {530, K::Radio, "Configurable"},
          {526, K::GroupBox, "Default Drag/Drop Action"},
          {531, K::Radio, "Copy Files"},
          {532, K::Radio, "Move Files"},
          {544, K::GroupBox, "Handling Files Marked Read-Only"},
          {542, K::CheckBox, "Allow Copy/Move Replace"},
          {545, K::CheckBox, "Allow Delete"},
          {541, K::CheckBox, "Prompt on Directory Delete"},
          {552, K::CheckBox, "Delete to Trash"},
          {553, K::CheckBox, "Follow Changes on Disk"},
          {524, K::PushButton, "~OK"},
          {525, K::PushButton, "~Cancel"},
          {5090, K::PushButton, "~Help"}}},
        {549, "Ostrel/PM Installation", {{551, K::Static, nullptr}}},
        {600, "Ostrel/PM Initialization", {{606, K::Static, nullptr}, {607, K::Static, nullptr}}},
    };
    return dialogs;
}

// Texts the dialogs show without an id (nobody addresses them, but the user reads them).
struct UnnamedText {
    USHORT dialog;
    const char* text;
};
const UnnamedText kUnnamedTexts[] = {
    {300, "Enter The New Directory Search Mask"},
    {349, "Number (Size) in Directory : "},
    {349, "Number (Size) Selected : "},
    {349, "Drive (Label) : "},
    {349, "Total (Free) Bytes : "},
    {357, "Currently using:"},
    {469, "Where Should OSTRELPM.INI be Placed ?"},
    {469, "Directory should be in PATH= in CONFIG.SYS"},
    {469, "or in OSTREL_PATH= in CONFIG.SYS"},
    {549, "Creating Ostrel/PM Initialization File:"},
    {600, "Ostrel/PM  (4.5)"},
    {600, "A Simple File Manager"},
};

// The 16-bit program's own templates, which take the place of OSTREL32's of the same id.
const std::vector<ExpectedDialog>& ExpectedSixteenBitDialogs()
{
    static const std::vector<ExpectedDialog> dialogs = {
        {314,
         "Choose Destination",
         {{533, K::GroupBox, nullptr},
          {531, K::Radio, "COPY"},
          {532, K::Radio, "MOVE selected to:"},
          {317, K::ListBox, nullptr},
          {318, K::ListBox, nullptr},
          {320, K::Entry, nullptr},
          {409, K::CheckBox, "Replace Existing Files"},
          {506, K::CheckBox, "Replace Older Files"},
          {321, K::PushButton, "~OK"},
          {322, K::PushButton, "~Cancel"},
          {3000, K::PushButton, "~Help"}}},
        {349,
         "Ostrel Size Information",
         {{519, K::Static, nullptr},
          {516, K::Static, nullptr},
          {517, K::Static, nullptr},
          {518, K::Static, nullptr},
          {356, K::PushButton, "~OK"}}},
        {357,
         "About Ostrel/PM",
         {{358, K::Static, "Ostrel/PM  (4.1)"},
          {410, K::Static, nullptr},
          {500, K::Static, nullptr},
          {362, K::PushButton, "~OK"}}},
        {402,
         "Select a Font",
         {{404, K::Static, "Select a Font for Ostrel/PM"},
          {403, K::ListBox, nullptr},
          {406, K::Static, nullptr},
          {405, K::PushButton, "~OK"},
          {408, K::PushButton, "~Cancel"},
          {5060, K::PushButton, "~Help"}}},
        {509,
         "Drop Transfer",
         {{536, K::GroupBox, nullptr},
          {534, K::Radio, "COPY "},
          {535, K::Radio, "MOVE  Dropped Objects to Current Directory"},
          {511, K::CheckBox, "Replace Existing Files"},
          {512, K::CheckBox, "Replace Older Files"},
          {513, K::PushButton, "~OK"},
          {514, K::PushButton, "~Cancel"}}},
    };
    return dialogs;
}

// The 16-bit templates are not compiled into OSTREL32; they are read from the source tree.
std::string SixteenBitScript(const std::string& name)
{
    std::string here = __FILE__;
    std::string top = here.substr(0, here.rfind("/tests/"));
    std::ifstream file(top + "/resources/ostrelpm/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class DialogTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const ResourceScript& script : OstrelResources().scripts) {
            std::string error;
            ASSERT_TRUE(pm::ReadResourceScript(script.name, script.text, tables_, error)) << error;
        }
    }

    const pm::DialogTemplate* Dialog(USHORT id) const
    {
        auto found = tables_.dialogs.find(id);
        return found == tables_.dialogs.end() ? nullptr : &found->second;
    }

    pm::ResourceTables tables_;
};

const pm::ControlTemplate* FindControl(const pm::DialogTemplate& dialog, USHORT id)
{
    for (const pm::ControlTemplate& control : dialog.controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

void ExpectLaidOut(const pm::ResourceTables& tables);

void ExpectDialogs(const pm::ResourceTables& tables, const std::vector<ExpectedDialog>& dialogs)
{
    for (const ExpectedDialog& expected : dialogs) {
        SCOPED_TRACE("dialog " + std::to_string(expected.id));
        auto found = tables.dialogs.find(expected.id);
        ASSERT_NE(found, tables.dialogs.end());
        const pm::DialogTemplate* dialog = &found->second;
        EXPECT_EQ(dialog->title, expected.title);
        for (const ExpectedControl& want : expected.controls) {
            const pm::ControlTemplate* control = FindControl(*dialog, want.id);
            ASSERT_NE(control, nullptr) << "control " << want.id;
            EXPECT_TRUE(IsKind(*control, want.kind))
                << "control " << want.id << " should be a " << KindName(want.kind) << ", is class "
                << control->className << " style 0x" << std::hex << control->style;
            if (want.text != nullptr) {
                EXPECT_EQ(control->text, want.text) << "control " << want.id;
            }
        }
    }
}

TEST_F(DialogTemplates, EveryDialogCarriesItsTitleAndControls)
{
    ExpectDialogs(tables_, ExpectedDialogs());
}

TEST(SixteenBitDialogTemplates, ReadAndCarryTheirControls)
{
    pm::ResourceTables tables;
    for (const char* name :
         {"about.dlg16", "destination.dlg16", "droptransfer.dlg16", "font.dlg16", "sizeinfo.dlg16"}) {
        std::string text = SixteenBitScript(name);
        ASSERT_FALSE(text.empty()) << name;
        std::string error;
        ASSERT_TRUE(pm::ReadResourceScript(name, text, tables, error)) << error;
    }
    ExpectDialogs(tables, ExpectedSixteenBitDialogs());
    // One value column only: the second column of OSTREL32's size window is absent.
    for (USHORT absent : {546, 547, 548, 352})
        EXPECT_EQ(FindControl(tables.dialogs[349], absent), nullptr) << "control " << absent;
    ExpectLaidOut(tables);
}

TEST_F(DialogTemplates, UnnamedTextsAreShown)
{
    for (const UnnamedText& want : kUnnamedTexts) {
        const pm::DialogTemplate* dialog = Dialog(want.dialog);
        ASSERT_NE(dialog, nullptr) << "dialog " << want.dialog;
        bool found = false;
        for (const pm::ControlTemplate& control : dialog->controls)
            found = found || (control.className == WC_STATIC && control.text == want.text);
        EXPECT_TRUE(found) << "dialog " << want.dialog << " lacks \"" << want.text << "\"";
    }
}

// Each group of radio buttons starts with WS_GROUP, so a dialog can ask a group which of its
// buttons is checked; the attribute dialog asks each of its four trios.
TEST_F(DialogTemplates, EachRadioTrioOfTheAttributeDialogIsAGroup)
{
    const pm::DialogTemplate* dialog = Dialog(364);
    ASSERT_NE(dialog, nullptr);
    for (USHORT first : {367, 371, 375, 379}) {
        std::vector<USHORT> group;
        bool inside = false;
        for (const pm::ControlTemplate& control : dialog->controls) {
            if (control.style & WS_GROUP) {
                if (inside)
                    break;
                inside = control.id == first;
            }
            if (inside)
                group.push_back(control.id);
        }
        EXPECT_EQ(group, (std::vector<USHORT>{first, USHORT(first + 1), USHORT(first + 2)})) << "group of " << first;
    }
}

struct Box {
    LONG left, bottom, right, top;
};
Box BoxOf(const pm::ControlTemplate& control)
{
    return {control.x, control.y, control.x + control.cx, control.y + control.cy};
}
bool Inside(const Box& inner, const Box& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
        inner.top <= outer.top;
}
bool Overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}
std::string Describe(const pm::ControlTemplate& control)
{
    return std::to_string(control.id == 0xFFFF ? -1 : control.id) + " \"" + control.text + "\"";
}

void ExpectLaidOut(const pm::ResourceTables& tables)
{
    for (const auto& [id, dialog] : tables.dialogs) {
        SCOPED_TRACE("dialog " + std::to_string(id));
        const Box frame{0, 0, dialog.cx, dialog.cy};
        for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
            const pm::ControlTemplate& a = dialog.controls[i];
            EXPECT_TRUE(a.cx > 0 && a.cy > 0) << Describe(a) << " has no size";
            EXPECT_TRUE(Inside(BoxOf(a), frame)) << Describe(a) << " leaves the dialog";
            for (std::size_t j = i + 1; j < dialog.controls.size(); ++j) {
                const pm::ControlTemplate& b = dialog.controls[j];
                const bool aGroup = IsKind(a, Kind::GroupBox), bGroup = IsKind(b, Kind::GroupBox);
                if (!Overlap(BoxOf(a), BoxOf(b)))
                    continue;
                const bool held = (aGroup && !bGroup && Inside(BoxOf(b), BoxOf(a))) ||
                    (bGroup && !aGroup && Inside(BoxOf(a), BoxOf(b)));
                EXPECT_TRUE(held) << Describe(a) << " overlaps " << Describe(b);
            }
        }
    }
}

TEST_F(DialogTemplates, ControlsLieInsideTheDialogAndApart)
{
    ExpectLaidOut(tables_);
}

TEST_F(DialogTemplates, EveryDialogHasAtMostOneDefaultButton)
{
    for (const auto& [id, dialog] : tables_.dialogs) {
        int defaults = 0;
        for (const pm::ControlTemplate& control : dialog.controls)
            defaults += IsKind(control, Kind::PushButton) && (control.style & BS_DEFAULT) ? 1 : 0;
        EXPECT_LE(defaults, 1) << "dialog " << id;
    }
}

}  // namespace
