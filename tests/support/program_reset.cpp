// The program's own state after every test, for the test programs that link the application
// (reset_after_test.h): the main window a test started is destroyed once its scan is over,
// then FreshProgramState (program_reset.h). Linked only into those programs
// (tests/CMakeLists.txt).
#include "tests/support/program_reset.h"

#include "app/keyboard.h"
#include "app/layout.h"
#include "core/pointerstate.h"
#include "core/state.h"
#include "config/profile.h"
#include "items/icons.h"
#include "items/item.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "tests/support/reset_after_test.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace {

void WaitForTheScan()
{
    for (int round = 0; round < 2000 && App().clientWindow != 0 && ScanIsBusy(); ++round) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The pictures and pointers a main window loads at its creation, as the next window of
// another program record (the 16-bit one has no drive pictures) must load them again.
void ForgetDriveBitmaps()
{
    for (HBITMAP* bitmap : {&remoteBitmap, &removableBitmap, &fixedBitmap, &fixedMaskBitmap, &parentBitmap,
                            &parentMaskBitmap}) {
        if (*bitmap != 0)
            GpiDeleteBitmap(*bitmap);
        *bitmap = 0;
    }
    if (bitmapPS != 0)
        GpiDestroyPS(bitmapPS);
    if (bitmapDC != 0)
        DevCloseDC(bitmapDC);
    bitmapPS = 0;
    bitmapDC = 0;
    for (HPOINTER* pointer : {&arrowPointer, &waitPointer, &filePointer, &multiFilePointer, &illegalPointer})
        *pointer = 0;
}

void ResetProgramState()
{
    WaitForTheScan();
    AppState& app = App();
    if (app.frameWindow != 0 && WinIsWindow(app.anchorBlock, app.frameWindow))
        WinDestroyWindow(app.frameWindow);
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
    testsupport::FreshProgramState();
}

const bool registered =
    (testsupport::AddResetAfterEachTest(testsupport::ResetLayer::Program, ResetProgramState), true);

}  // namespace

void testsupport::FreshProgramState()
{
    WaitForTheScan();
    ProfileStateReset();
    ForgetDriveBitmaps();
    // Freed rather than dropped, so that what a test leaves shows as a leak only when it is
    // one. A scan parked on its semaphore touches no list; the launches of a test are over.
    AppState& app = App();
    for (ItemList** list : {&app.fileList, &app.driveList, &app.commandHistory, &app.quickDirList,
                            &app.customMenuList, &app.associationList, &app.dropWindowList, &app.maskPatterns,
                            &app.commandEntries, &app.dragList, &app.tempFileList})
        ItemListFree(list);
    const HAB hab = app.anchorBlock;
    const HMQ queue = app.messageQueue;
    app = AppState{};
    app.anchorBlock = hab;
    app.messageQueue = queue;
    Pointer() = PointerInput{};
    TypeAheadRestart() = 1;
}
