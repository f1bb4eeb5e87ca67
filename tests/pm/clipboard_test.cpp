// The clipboard: CF_TEXT in and out of the desktop's clipboard through shared memory, the
// ownership of the blocks on both sides, and one thread at a time; the exact lines and the
// files offered beside the text.
#include "platform/doscalls.h"
#include "platform/pmshl.h"
#include "tests/support/tempdrives.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr HAB kHab = 1;
constexpr ULONG kFlags = PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_TILE | OBJ_GIVEABLE | OBJ_GETTABLE;

// A shared block with the text and its NUL, as the program allocates it.
void* SharedText(const std::string& text)
{
    void* block = nullptr;
    EXPECT_EQ(DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1), kFlags), NO_ERROR);
    std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

class Clipboard : public testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    void TearDown() override { WinCloseClipbrd(kHab); }

    // Writes as the program does: open, set (without emptying first), close.
    bool Write(const std::string& text)
    {
        void* block = SharedText(text);
        EXPECT_TRUE(WinOpenClipbrd(kHab));
        BOOL placed = WinSetClipbrdData(kHab, reinterpret_cast<std::uintptr_t>(block), CF_TEXT, CFI_POINTER);
        WinCloseClipbrd(kHab);
        if (!placed)
            DosFreeMem(block);
        return placed;
    }

    // Reads as the program does: open, format info, data, get access, copy, close.
    bool Read(std::string& text)
    {
        EXPECT_TRUE(WinOpenClipbrd(kHab));
        ULONG info = 0;
        bool read = false;
        if (WinQueryClipbrdFmtInfo(kHab, CF_TEXT, &info)) {
            EXPECT_EQ(info, CFI_POINTER);
            void* block = reinterpret_cast<void*>(WinQueryClipbrdData(kHab, CF_TEXT));
            if (block != nullptr && DosGetSharedMem(block, PAG_READ) == NO_ERROR) {
                text = static_cast<const char*>(block);
                read = true;
            }
        }
        WinCloseClipbrd(kHab);
        return read;
    }
};

TEST_F(Clipboard, TextGoesOutAndComesBackByteForByte)
{
    struct Case {
        const char* name;
        std::string text;
        QString desktopSees;  // what another program reads
    };
    const std::vector<Case> cases = {
        {"two paths joined by a line feed", "C:\\OS2\\A.TXT\nC:\\OS2\\B.TXT", "C:\\OS2\\A.TXT\nC:\\OS2\\B.TXT"},
        {"empty text", "", ""},
        {"UTF-8 name", "H:\\R\xC3\xA9sum\xC3\xA9.txt", QString::fromUtf8("H:\\R\xC3\xA9sum\xC3\xA9.txt")},
        {"Latin-1 file name", "H:\\caf\xE9", QString::fromUtf8("H:\\caf\xC3\xA9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Write(c.text));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.desktopSees);
        std::string back;
        ASSERT_TRUE(Read(back));
        EXPECT_EQ(back, c.text);
    }
}

// A list block: each text followed by a NUL, one more NUL after the last.
void* SharedList(const std::vector<std::string>& texts)
{
    std::string bytes;
    for (const std::string& text : texts)
        bytes += text + '\0';
    bytes += '\0';
    void* block = nullptr;
    EXPECT_EQ(DosAllocSharedMem(&block, nullptr, ULONG(bytes.size()), kFlags), NO_ERROR);
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

TEST_F(Clipboard, ExactLinesAndFilesGoBesideTheText)
{
    testsupport::TempDrives drives("CD");
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "A\nB.TXT")));
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "blank 100%.txt")));
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('D', "back\\slash")));
    const std::vector<std::string> lines = {"D:\\A\nB.TXT", "D:\\blank 100%.txt", "D:\\back\xE2\x88\x96slash"};
    ASSERT_TRUE(WinOpenClipbrd(kHab));
    ASSERT_TRUE(
        WinSetClipbrdData(kHab, reinterpret_cast<std::uintptr_t>(SharedText("shown text")), CF_TEXT, CFI_POINTER));
    ASSERT_TRUE(
        WinSetClipbrdData(kHab, reinterpret_cast<std::uintptr_t>(SharedList(lines)), CF_TEXTLINES, CFI_POINTER));
    std::vector<std::string> files = lines;
    files.push_back("D:\\GONE.TXT");  // no such file: left out
    ASSERT_TRUE(WinSetClipbrdData(kHab, reinterpret_cast<std::uintptr_t>(SharedList(files)), CF_FILELIST, CFI_POINTER));
    WinCloseClipbrd(kHab);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "shown text") << "the text stays beside the lists";
    const std::string root = drives.Host('D', "");
    QByteArray hostRoot = QByteArray::fromStdString(root);
    if (!hostRoot.endsWith('/'))
        hostRoot += '/';
    const QByteArray first = "file://" + hostRoot + "A%0AB.TXT";
    const QByteArray second = "file://" + hostRoot + "blank%20100%25.txt";
    const QByteArray third = "file://" + hostRoot + "back%5Cslash";
    EXPECT_EQ(data->data("text/uri-list"), first + "\r\n" + second + "\r\n" + third + "\r\n");
    EXPECT_EQ(data->data("x-special/gnome-copied-files"), "copy\n" + first + "\n" + second + "\n" + third);

    // The lines come back exactly, the line feed inside the first included.
    ASSERT_TRUE(WinOpenClipbrd(kHab));
    ULONG info = 0;
    ASSERT_TRUE(WinQueryClipbrdFmtInfo(kHab, CF_TEXTLINES, &info));
    const char* block = reinterpret_cast<const char*>(WinQueryClipbrdData(kHab, CF_TEXTLINES));
    ASSERT_NE(block, nullptr);
    std::vector<std::string> back;
    for (const char* text = block; *text != '\0'; text += std::strlen(text) + 1)
        back.push_back(text);
    EXPECT_EQ(back, lines);
    WinCloseClipbrd(kHab);

    // Text of another program has no lines of ours.
    QGuiApplication::clipboard()->setText("other");
    ASSERT_TRUE(WinOpenClipbrd(kHab));
    EXPECT_FALSE(WinQueryClipbrdFmtInfo(kHab, CF_TEXTLINES, &info));
    EXPECT_EQ(WinQueryClipbrdData(kHab, CF_TEXTLINES), 0u);
    WinCloseClipbrd(kHab);
}

TEST_F(Clipboard, AListWithoutItsEndIsRefused)
{
    void* block = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 4, kFlags), NO_ERROR);
    std::memcpy(block, "ab\0c", 4);  // the second text has no terminator, the list no end
    ASSERT_TRUE(WinOpenClipbrd(kHab));
    EXPECT_FALSE(WinSetClipbrdData(kHab, reinterpret_cast<std::uintptr_t>(block), CF_TEXTLINES, CFI_POINTER));
    WinCloseClipbrd(kHab);
    DosFreeMem(block);
}

TEST_F(Clipboard, TextOfOtherProgramsIsReadAsItStands)
{
    struct Case {
        const char* name;
        const char* format;
        QByteArray offered;
        std::string read;
    };
    const std::vector<Case> cases = {
        {"CR LF line ends are kept", "text/plain", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"invalid UTF-8 is read as Latin-1", "text/plain", "caf\xE9 ok", "caf\xC3\xA9 ok"},
        {"valid UTF-8 stays", "text/plain", "\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
        {"NUL bytes are dropped, not the rest", "text/plain", QByteArray("a\0b", 3), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* data = new QMimeData;
        data->setData(c.format, c.offered);
        QGuiApplication::clipboard()->setMimeData(data);
        std::string text;
        ASSERT_TRUE(Read(text));
        EXPECT_EQ(text, c.read);
    }
}

TEST_F(Clipboard, NoTextMeansNoFormatAndNoData)
{
    auto* data = new QMimeData;
    data->setData("image/png", "\x89PNG");
    QGuiApplication::clipboard()->setMimeData(data);
    ASSERT_TRUE(WinOpenClipbrd(kHab));
    ULONG info = 0;
    EXPECT_FALSE(WinQueryClipbrdFmtInfo(kHab, CF_TEXT, &info));
    EXPECT_EQ(WinQueryClipbrdData(kHab, CF_TEXT), 0u);
}

TEST_F(Clipboard, RefusesWhatItCannotTakeSafely)
{
    void* block = SharedText("text");
    char local[] = "not shared";
    void* unterminated = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&unterminated, nullptr, 4, kFlags), NO_ERROR);
    std::memset(unterminated, 'x', 4);
    struct Case {
        const char* name;
        bool open;
        std::uintptr_t data;
        ULONG format;
        ULONG info;
    };
    const std::vector<Case> cases = {
        {"clipboard not open", false, reinterpret_cast<std::uintptr_t>(block), CF_TEXT, CFI_POINTER},
        {"address of no shared block", true, reinterpret_cast<std::uintptr_t>(local), CF_TEXT, CFI_POINTER},
        {"block without a terminator", true, reinterpret_cast<std::uintptr_t>(unterminated), CF_TEXT, CFI_POINTER},
        {"no address", true, 0, CF_TEXT, CFI_POINTER},
        {"another format", true, reinterpret_cast<std::uintptr_t>(block), 2, CFI_POINTER},
        {"a handle, not a pointer", true, reinterpret_cast<std::uintptr_t>(block), CF_TEXT, CFI_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.open) {
            ASSERT_TRUE(WinOpenClipbrd(kHab));
        }
        EXPECT_FALSE(WinSetClipbrdData(kHab, c.data, c.format, c.info));
        const QMimeData* desktop = QGuiApplication::clipboard()->mimeData();
        EXPECT_FALSE(desktop != nullptr && desktop->hasText());
        WinCloseClipbrd(kHab);
    }
    // A refused block stays the caller's.
    EXPECT_EQ(DosGetSharedMem(block, PAG_READ), NO_ERROR);
    DosFreeMem(block);
    DosFreeMem(unterminated);
}

TEST_F(Clipboard, TheClipboardOwnsAndFreesTheBlocks)
{
    void* first = SharedText("first");
    ASSERT_TRUE(WinOpenClipbrd(kHab));
    ASSERT_TRUE(WinSetClipbrdData(kHab, reinterpret_cast<std::uintptr_t>(first), CF_TEXT, CFI_POINTER));
    std::uintptr_t answer = WinQueryClipbrdData(kHab, CF_TEXT);
    ASSERT_NE(answer, 0u);
    EXPECT_EQ(WinQueryClipbrdData(kHab, CF_TEXT), answer) << "the same text keeps its block";

    void* second = SharedText("second");
    ASSERT_TRUE(WinSetClipbrdData(kHab, reinterpret_cast<std::uintptr_t>(second), CF_TEXT, CFI_POINTER));
    EXPECT_EQ(DosGetSharedMem(first, PAG_READ), ERROR_INVALID_ADDRESS) << "the replaced block is freed";
    EXPECT_EQ(DosGetSharedMem(second, PAG_READ), NO_ERROR);

    ASSERT_TRUE(WinEmptyClipbrd(kHab));
    EXPECT_EQ(DosGetSharedMem(second, PAG_READ), ERROR_INVALID_ADDRESS) << "emptying frees the block";
    EXPECT_FALSE(WinQueryClipbrdFmtInfo(kHab, CF_TEXT, nullptr));
}

TEST_F(Clipboard, ASecondThreadWaitsForTheFirstToClose)
{
    ASSERT_TRUE(WinOpenClipbrd(kHab));
    std::mutex lock;
    std::vector<std::string> events;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        WinOpenClipbrd(kHab);
        {
            std::lock_guard guard(lock);
            events.push_back("writer opened");
        }
        void* block = SharedText("from the writer");
        WinSetClipbrdData(kHab, reinterpret_cast<std::uintptr_t>(block), CF_TEXT, CFI_POINTER);
        WinCloseClipbrd(kHab);
        done = true;
    });
    EXPECT_TRUE(WinOpenClipbrd(kHab)) << "the holder opens again at once";
    {
        std::lock_guard guard(lock);
        events.push_back("holder closes");
    }
    WinCloseClipbrd(kHab);
    // The writer reaches the desktop's clipboard through this thread.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    writer.join();
    EXPECT_EQ(events, (std::vector<std::string>{"holder closes", "writer opened"}));
    std::string text;
    ASSERT_TRUE(Read(text));
    EXPECT_EQ(text, "from the writer");
}

}  // namespace
