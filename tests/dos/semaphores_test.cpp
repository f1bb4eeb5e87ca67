// Event and mutex semaphores: posting, resetting and waiting across threads, time-outs,
// the owner rules of mutexes, and handles that no longer name a semaphore.
#include "platform/doscalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// An event semaphore closed at the end of the test.
struct Event {
    HEV handle = 0;
    explicit Event(BOOL posted) { EXPECT_EQ(DosCreateEventSem(nullptr, &handle, 0, posted), NO_ERROR); }
    ~Event() { DosCloseEventSem(handle); }
};

struct Mutex {
    HMTX handle = 0;
    explicit Mutex(BOOL owned = FALSE) { EXPECT_EQ(DosCreateMutexSem(nullptr, &handle, 0, owned), NO_ERROR); }
    ~Mutex() { DosCloseMutexSem(handle); }
};

TEST(EventSem, PostAndResetAnswerTheirStateCodes)
{
    Event event(FALSE);
    ULONG count = 99;
    EXPECT_EQ(DosResetEventSem(event.handle, &count), ERROR_ALREADY_RESET);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(DosPostEventSem(event.handle), NO_ERROR);
    EXPECT_EQ(DosPostEventSem(event.handle), ERROR_ALREADY_POSTED);
    // Still posted after the refused post: a wait returns at once, and does not reset it.
    EXPECT_EQ(DosWaitEventSem(event.handle, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(event.handle, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosQueryEventSem(event.handle, &count), NO_ERROR);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(DosResetEventSem(event.handle, &count), NO_ERROR);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(DosWaitEventSem(event.handle, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
}

TEST(EventSem, CreatedPostedIsFree)
{
    Event event(TRUE);
    EXPECT_EQ(DosWaitEventSem(event.handle, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosPostEventSem(event.handle), ERROR_ALREADY_POSTED);
}

TEST(EventSem, TimedWaitTimesOut)
{
    Event event(FALSE);
    EXPECT_EQ(DosWaitEventSem(event.handle, 20), ERROR_TIMEOUT);
}

TEST(EventSem, WaiterIsReleasedByPostFromAnotherThread)
{
    Event ready(FALSE);
    Event go(FALSE);
    std::atomic<APIRET> waitResult{0xFFFF};
    std::thread waiter([&] {
        DosPostEventSem(ready.handle);
        waitResult = DosWaitEventSem(go.handle, SEM_INDEFINITE_WAIT);
    });
    ASSERT_EQ(DosWaitEventSem(ready.handle, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(DosPostEventSem(go.handle), NO_ERROR);
    waiter.join();
    EXPECT_EQ(waitResult.load(), NO_ERROR);
}

TEST(EventSem, StaleAndZeroHandlesAreInvalid)
{
    HEV closed = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &closed, 0, FALSE), NO_ERROR);
    ASSERT_EQ(DosCloseEventSem(closed), NO_ERROR);
    // A new semaphore may reuse the slot; the old handle must still fail.
    Event reused(FALSE);
    HMTX mutex = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, FALSE), NO_ERROR);
    struct Case {
        const char* name;
        HEV handle;
    } cases[] = {{"zero", 0}, {"closed", closed}, {"mutex handle", mutex}, {"never made", 0x7FFF1234}};
    ULONG count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DosPostEventSem(c.handle), ERROR_INVALID_HANDLE);
        EXPECT_EQ(DosResetEventSem(c.handle, &count), ERROR_INVALID_HANDLE);
        EXPECT_EQ(DosWaitEventSem(c.handle, SEM_IMMEDIATE_RETURN), ERROR_INVALID_HANDLE);
        EXPECT_EQ(DosCloseEventSem(c.handle), ERROR_INVALID_HANDLE);
    }
    EXPECT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
}

TEST(EventSem, NamesAreCheckedAndUnique)
{
    HEV first = 0;
    HEV second = 0;
    EXPECT_EQ(DosCreateEventSem("\\SEM32\\OSTREL\\TESTNAME", &first, DC_SEM_SHARED, FALSE), NO_ERROR);
    EXPECT_EQ(DosCreateEventSem("\\sem32\\ostrel\\testname", &second, 0, FALSE), ERROR_DUPLICATE_NAME);
    EXPECT_EQ(DosCreateEventSem("OSTREL", &second, 0, FALSE), ERROR_INVALID_NAME);
    EXPECT_EQ(DosCreateEventSem(nullptr, &second, 0x80, FALSE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosCloseEventSem(first), NO_ERROR);
    // The name is free again once its semaphore is closed.
    EXPECT_EQ(DosCreateEventSem("\\SEM32\\OSTREL\\TESTNAME", &second, 0, FALSE), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(second), NO_ERROR);
}

TEST(MutexSem, OwnerMayRequestAgainAndMustReleaseAsOften)
{
    Mutex mutex;
    EXPECT_EQ(DosRequestMutexSem(mutex.handle, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosRequestMutexSem(mutex.handle, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(mutex.handle), NO_ERROR);
    EXPECT_EQ(DosCloseMutexSem(mutex.handle), ERROR_SEM_BUSY);  // still owned once
    EXPECT_EQ(DosReleaseMutexSem(mutex.handle), NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(mutex.handle), ERROR_NOT_OWNER);
}

TEST(MutexSem, OtherThreadCannotReleaseAndTimesOutOnRequest)
{
    Mutex mutex(TRUE);
    APIRET releaseResult = 0;
    APIRET requestResult = 0;
    std::thread other([&] {
        releaseResult = DosReleaseMutexSem(mutex.handle);
        requestResult = DosRequestMutexSem(mutex.handle, 20);
    });
    other.join();
    EXPECT_EQ(releaseResult, ERROR_NOT_OWNER);
    EXPECT_EQ(requestResult, ERROR_TIMEOUT);
    EXPECT_EQ(DosReleaseMutexSem(mutex.handle), NO_ERROR);
}

TEST(MutexSem, ContendedRequestGetsTheMutexOnceReleased)
{
    Mutex mutex(TRUE);
    Event waiting(FALSE);
    std::atomic<APIRET> requestResult{0xFFFF};
    std::atomic<APIRET> releaseResult{0xFFFF};
    std::thread other([&] {
        DosPostEventSem(waiting.handle);
        requestResult = DosRequestMutexSem(mutex.handle, 60000);
        releaseResult = DosReleaseMutexSem(mutex.handle);
    });
    ASSERT_EQ(DosWaitEventSem(waiting.handle, SEM_INDEFINITE_WAIT), NO_ERROR);
    DosSleep(5);
    EXPECT_EQ(requestResult.load(), 0xFFFFu);  // still blocked while we own it
    EXPECT_EQ(DosReleaseMutexSem(mutex.handle), NO_ERROR);
    other.join();
    EXPECT_EQ(requestResult.load(), NO_ERROR);
    EXPECT_EQ(releaseResult.load(), NO_ERROR);
    // Free again: this thread can have it at once.
    EXPECT_EQ(DosRequestMutexSem(mutex.handle, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(mutex.handle), NO_ERROR);
}

TEST(MutexSem, StaleHandleIsInvalid)
{
    HMTX mutex = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, FALSE), NO_ERROR);
    ASSERT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
    EXPECT_EQ(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosReleaseMutexSem(mutex), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseMutexSem(mutex), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosRequestMutexSem(0, SEM_IMMEDIATE_RETURN), ERROR_INVALID_HANDLE);
}

}  // namespace
