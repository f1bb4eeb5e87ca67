// A drop between the two programs: the block one program's drag puts together for another
// instance is the same in both, and the other program's real receiver takes it through its
// window's socket, asks with its own Drop Transfer dialog (509, its own radio ids) and starts
// the list transfer with the paths and the mask. The sending side runs as one program and the
// receiving window as the other, in one process.
#include "resources/messages.h"
#include "app/programchoice.h"
#include "dragdrop/drag.h"
#include "dragdrop/dropblock.h"
#include "dragdrop/dropservices.h"
#include "dragdrop/droptransfer.h"
#include "platform/pm/peers.h"
#include "platform/pmdlg.h"
#include "tests/ostrelpm/ostrelpm_fixture.h"

#include <chrono>
#include <cstring>
#include <future>

namespace {

struct TransferCall {
    std::string text;
    USHORT carriesMask = 0;
    USHORT copyChoice = 0;
};

std::vector<TransferCall>& Transfers()
{
    static std::vector<TransferCall> calls;
    return calls;
}

void RecordTransfer(const std::string& text, HWND, USHORT carriesMask)
{
    Transfers().push_back({text, carriesMask, App().copyChoice});
}

// The other instance's frame as the sender sees it: it answers the instance query and keeps
// the bytes of the block it is handed.
std::string& BlockSeen()
{
    static std::string bytes;
    return bytes;
}

PFNWP& FrameDefault()
{
    static PFNWP previous = nullptr;
    return previous;
}

MRESULT InstanceFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == DD_QUERY_INSTANCE)
        return MRESULT(1);
    if (msg == DD_DROP_LIST) {
        ULONG size = 0;
        if (DosQueryMem(PVOIDFROMMP<void>(mp1), &size, nullptr) == NO_ERROR)
            BlockSeen().assign(PVOIDFROMMP<const char>(mp1), size);
        return 0;
    }
    return FrameDefault()(hwnd, msg, mp1, mp2);
}

// What each program is: its record and the COPY and MOVE buttons of its dialog 509.
struct Side {
    const char* name;
    const ProgramRecord* program;
    USHORT copy;
    USHORT move;
};
const Side kOstrel32{"OSTREL32", &kOstrel32Program, 536, 537};
const Side kOstrelPm{"OSTRELPM", &kOstrelPmProgram, 534, 535};

// The main window of the receiving program on D:\GRID\, with the list transfer recorded.
class CrossDropTest : public MainWindowTest {
protected:
    void Open(const Side& receiver)
    {
        SelectProgram(*receiver.program);
        MainWindowTest::SetUp();
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "GRID/A.TXT"), "a"));
        ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "GRID/SUB")));
        ASSERT_TRUE(StartIn("D:\\GRID\\"));
        // The process listens once; an earlier test's socket lay in that test's runtime
        // directory, so the listener starts again in this one's.
        pm::StopPeerListener();
        ASSERT_TRUE(pm::StartPeerListener());
        DropServices services = DropServicesInUse();
        services.startListTransfer = RecordTransfer;
        SetDropServices(services);
        Transfers().clear();
        App().dragCopyDefault = 0;
    }
    void SetUp() override {}
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SelectProgram(kOstrel32Program);
    }

    // The block the sender's drag hands to another instance's window, made with the sender's
    // program chosen; the receiving program is chosen again afterwards.
    std::string SentBlock(const Side& sender, const Side& receiver)
    {
        static bool registered = WinRegisterClass(App().anchorBlock, "OtherInstance", WinDefWindowProc, 0, 0) != FALSE;
        (void)registered;
        ULONG flags = FCF_TITLEBAR;
        HWND client = 0;
        const HWND frame =
            WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "OtherInstance", "Ostrel/PM - C:\\", 0, 0, 1, &client);
        SWP main;
        WinQueryWindowPos(App().frameWindow, &main);
        WinSetWindowPos(frame, 0, main.x + main.cx + 40, main.y, 200, 150, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        FrameDefault() = WinSubclassWindow(frame, InstanceFrameProc);
        POINTL point{50, 50};
        WinMapWindowPoints(client, App().clientWindow, &point, 1);

        Place(IndexOfName("A.TXT"), {IndexOfName("A.TXT"), IndexOfName("SUB\\")});
        BlockSeen().clear();
        SelectProgram(*sender.program);
        DropAt(App().clientWindow, MPFROM2SHORT(USHORT(point.x), USHORT(point.y)));
        SelectProgram(*receiver.program);
        WinDestroyWindow(frame);
        return BlockSeen();
    }

    // The block as another process hands it over the receiving window's socket.
    static MRESULT SendThroughSocket(const std::string& bytes)
    {
        const std::uint32_t target = pm::PeerWindowId(App().frameWindow);
        EXPECT_NE(target, 0u);
        void* block = nullptr;
        EXPECT_EQ(DosAllocSharedMem(&block, nullptr, ULONG(bytes.size()),
                                    PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE),
                  NO_ERROR);
        std::memcpy(block, bytes.data(), bytes.size());
        auto future = std::async(std::launch::async, [&] {
            return pm::PeerMessage(PID(getpid()), target, DD_DROP_LIST, MPFROMP(block), 0, pm::PeerDelivery::Send);
        });
        while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        const MRESULT result = future.get();
        DosFreeMem(block);
        return result;
    }

    void Exchange(const Side& sender, const Side& receiver)
    {
        Open(receiver);
        const std::string block = SentBlock(sender, receiver);
        const std::string z(1, '\0');
        const std::string paths = "D:\\GRID\\SUB\\\nD:\\GRID\\A.TXT";  // directories first, as listed
        ASSERT_EQ(block.substr(0, 8 + paths.size() + 3), "OSTRELPM" + paths + z + "*" + z)
            << sender.name << " -> " << receiver.name;
        // Both programs make the same block of the same entries.
        EXPECT_EQ(SentBlock(receiver, receiver), block) << sender.name << " and " << receiver.name;

        const struct {
            const char* name;
            USHORT copyDefault;  // what the dialog offers first
            USHORT clicked;      // 0: none
            USHORT copyChoice;
        } cases[] = {
            {"the copy button", 0, receiver.copy, 1},
            {"the move button", 1, receiver.move, 0},
            {"as it opened: move", 0, 0, 0},
            {"as it opened: copy", 1, 0, 1},
        };
        for (const auto& c : cases) {
            Transfers().clear();
            App().dragCopyDefault = c.copyDefault;
            DialogScript script(DLG_DROP_TRANSFER);
            if (c.clicked != 0)
                script.click(c.clicked);
            AutomationQueueDialog(script.click(ID_DROP_OK));
            const size_t shown = AutomationShown().size();
            EXPECT_EQ(SendThroughSocket(block), 0u) << c.name;
            ASSERT_EQ(AutomationShown().size(), shown + 1) << c.name;
            EXPECT_EQ(AutomationShown().back().id, DLG_DROP_TRANSFER) << c.name;
            EXPECT_EQ(AutomationShown().back().title, "Drop Transfer") << c.name;
            ASSERT_EQ(Transfers().size(), 1u) << c.name;
            EXPECT_EQ(Transfers()[0].text, paths + z + "*") << c.name;
            EXPECT_EQ(Transfers()[0].carriesMask, 1) << c.name;
            EXPECT_EQ(Transfers()[0].copyChoice, c.copyChoice)
                << sender.name << " -> " << receiver.name << ": " << c.name;
        }
    }
};

TEST_F(CrossDropTest, FromOstrel32ToOstrelPm)
{
    Exchange(kOstrel32, kOstrelPm);
}

TEST_F(CrossDropTest, FromOstrelPmToOstrel32)
{
    Exchange(kOstrelPm, kOstrel32);
}

}  // namespace
