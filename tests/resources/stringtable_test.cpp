// The string table: ids that other code relies on answer their texts; gaps answer null; the
// internal-error text is a format with exactly one "%s" and no stray conversions.
#include "resources/stringtable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// These tests look up ids in the common string table and in the 16-bit program's table, and
// compare the answers with texts written out here, so a changed text must be changed in both
// places. Both anonymous namespace blocks share KnownText as the row of expected id and text. Null
// is an expected answer for an id without a text, so the loops over known texts rule it out before
// they compare.
struct KnownText {
    ULONG id;
    const char* text;
};

TEST(StringTable, TextsOfTheIdsTheProgramLoads)
{
    const KnownText cases[] = {
        {7000, "Building File List (one moment, please) ..."},
        {7009, "C:\\OSTRELPM.DBG"},
        {7013, "Current Directory is saved; Switch back using Ctrl-Q"},
        {7015, "OSTRELPM.INI"},
        {7016, "OSTREL_PATH"},
        {7017, "Internal Program Error"},
        {7024, "Please ensure that OSTREL32.HLP is in a Directory Specified in HELP= in CONFIG.SYS"},
        {8004, "Drag query string is empty."},
        {8012, "Access Violation, Rename not done"},
    };
    for (const KnownText& c : cases) {
        const char* text = StringTableText(c.id);
        ASSERT_NE(text, nullptr) << "id " << c.id;
        EXPECT_STREQ(text, c.text) << "id " << c.id;
    }
}

TEST(StringTable, GapsAndStrangersAnswerNull)
{
    // Several of these ids sit right beside known ones, such as 6999 and 7001 around 7000 or 8013
    // after 8012, so a lookup that is off by one fails here. Text and name must agree on what is a
    // gap.
    for (ULONG id : {0u, 6999u, 7001u, 7006u, 7019u, 7020u, 7025u, 8005u, 8013u}) {
        EXPECT_EQ(StringTableText(id), nullptr) << "id " << id;
        EXPECT_EQ(StringTableName(id), nullptr) << "id " << id;
    }
    EXPECT_STREQ(StringTableName(7009), "IDS_DEBUG_FILE");
}

TEST(StringTable, InternalErrorTextIsAFormatOfOneName)
{
    std::string text = StringTableText(IDS_INTERNAL_ERROR_TEXT);
    // Searching backwards from position 0 can match only at the start, so 0 means the text begins
    // with this prefix.
    EXPECT_EQ(text.rfind("An internal error was encountered in Ostrel/PM.  Please send the file %s to ", 0), 0u);
    EXPECT_TRUE(text.ends_with(" for resolution")) << text;
    int conversions = 0;
    // Writing the bound as i + 1 keeps text[i + 1] in range and does not wrap on an empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (text[i + 1] == '%') {
            // Steps over the second percent sign, so "%%s" counts as no conversion.
            ++i;
            continue;
        }
        EXPECT_EQ(text[i + 1], 's') << text;
        ++conversions;
    }
    EXPECT_EQ(conversions, 1) << text;
}

}  // namespace

namespace {

// The 16-bit program's table: its own texts where it differs, the common ones elsewhere.
TEST(StringTable, OstrelPmTextsOverTheCommonOnes)
{
    const KnownText cases[] = {
        {IDS_DOS_BOX_TITLE, "Cannot Run DOS Command"},
        {IDS_DOS_BOX_BUSY, "A Program is Already Executing in the DOS Box"},
        {IDS_DOS_BOX_ERROR, "Unknown OS/2 Error in Accessing the DOS Box"},
        {IDS_DOS_BOX_MISSING, "DOS Box is not Installed on this System (No DOS.SYS)"},
        {IDS_HELP_LIBRARY, "OSTRELPM.HLP"},
        {IDS_NO_DRAG_TEXT, "No Files/Directories are Selected for Dragging, Select Files/Directories before Dragging"},
        {IDS_HELP_NOT_FOUND_TEXT, "Please ensure that OSTRELPM.HLP is in a Directory Specified in HELP= in CONFIG.SYS"},
        {IDS_DEBUG_FILE, "C:\\OSTRELPM.DBG"},
        {IDS_NO_DRAG_TITLE, "No Objects to Drag"},
    };
    for (const KnownText& c : cases) {
        ASSERT_NE(OstrelPmStringText(c.id), nullptr) << "id " << c.id;
        EXPECT_STREQ(OstrelPmStringText(c.id), c.text) << "id " << c.id;
    }
    for (ULONG id : {0u, 7019u, 7025u})
        EXPECT_EQ(OstrelPmStringText(id), nullptr) << "id " << id;
    // This id has a text only in the 16-bit table, so a merge of the two tables would fail here.
    EXPECT_EQ(StringTableText(IDS_DOS_BOX_MISSING), nullptr);
}

}  // namespace
