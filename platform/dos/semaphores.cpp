// Event and mutex semaphores of the control program, built on std::mutex and
// std::condition_variable with time-outs measured on the steady clock.
// This file owns the handle table of both kinds and the names given to them. Names
// ("\SEM32\...") are known to this process only: no other process can open them, and no
// call to open a semaphore by name exists, so a name only reserves itself within the process.
// Serves DosCreate/Close/Post/Reset/Wait/QueryEventSem and DosCreate/Close/Request/ReleaseMutexSem.
#include "platform/doscalls.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <strings.h>
#include <thread>
#include <vector>

namespace {

// Highest post count an event keeps; one more post answers ERROR_TOO_MANY_POSTS.
constexpr ULONG kMaxPostCount = 0xFFFF;
// Highest recursion count of a mutex owner.
constexpr ULONG kMaxRequestCount = 0xFFFF;
// Slots in the handle table: a handle carries its slot in the low 16 bits.
constexpr std::size_t kMaxSlots = 0xFFFF;

enum class SemKind { Event, Mutex };

struct EventSem {
    std::mutex lock;
    std::condition_variable changed;
    bool posted = false;
    ULONG postCount = 0;          // posts since the last reset
    std::uint64_t postRound = 0;  // counts the resets that ended a posted state, so a waiter
                                  // woken by a post still returns after an immediate reset
    unsigned waiters = 0;         // threads blocked in DosWaitEventSem
    bool closed = false;          // set by DosCloseEventSem; late waiters answer 6
};

struct MutexSem {
    std::mutex lock;
    std::condition_variable released;
    std::thread::id owner;   // default id = unowned
    ULONG requestCount = 0;  // nested requests of the owner
    unsigned waiters = 0;    // threads blocked in DosRequestMutexSem
    bool closed = false;
};

struct Slot {
    std::uint16_t generation = 1;  // changes whenever the slot is freed, so old handles fail
    bool used = false;
    SemKind kind = SemKind::Event;
    std::shared_ptr<EventSem> event;  // kept alive by waiters while a close runs
    std::shared_ptr<MutexSem> mutex;
    std::string name;  // "" when unnamed
};

struct SemTable {
    std::mutex lock;
    std::vector<Slot> slots;
    std::set<std::string> names;  // upper-cased, as the old names were case-insensitive
};

SemTable& Table()
{
    static SemTable table;
    return table;
}

ULONG HandleOf(std::size_t index, std::uint16_t generation)
{
    return (ULONG(generation) << 16) | ULONG(index + 1);
}

// The slot a handle names, or null when the handle is 0, stale or of the other kind.
// The caller holds the table lock.
Slot* FindSlot(SemTable& table, ULONG handle, SemKind kind)
{
    std::size_t index = (handle & 0xFFFF);
    if (index == 0 || index > table.slots.size())
        return nullptr;
    Slot& slot = table.slots[index - 1];
    if (!slot.used || slot.generation != (handle >> 16) || slot.kind != kind)
        return nullptr;
    return &slot;
}

std::string UpperName(const char* name)
{
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

// Checks a creation's name and attributes; "" in key for an unnamed semaphore.
APIRET CheckCreation(const char* name, ULONG attributes, std::string& key)
{
    if (attributes & ~DC_SEM_SHARED)
        return ERROR_INVALID_PARAMETER;
    key.clear();
    if (name == nullptr || *name == '\0')
        return NO_ERROR;
    static const char kPrefix[] = "\\SEM32\\";
    const std::size_t prefixLength = sizeof kPrefix - 1;
    if (strncasecmp(name, kPrefix, prefixLength) != 0 || name[prefixLength] == '\0')
        return ERROR_INVALID_NAME;
    if (std::strlen(name) >= QSV_MAX_PATH_VALUE)
        return ERROR_FILENAME_EXCED_RANGE;
    key = UpperName(name);
    return NO_ERROR;
}

// Enters a new semaphore in the table and gives its handle.
APIRET AddSlot(const std::string& key, SemKind kind, std::shared_ptr<EventSem> event, std::shared_ptr<MutexSem> mutex,
               ULONG* handle)
{
    SemTable& table = Table();
    std::lock_guard guard(table.lock);
    if (!key.empty() && table.names.count(key))
        return ERROR_DUPLICATE_NAME;
    std::size_t index = 0;
    while (index < table.slots.size() && table.slots[index].used)
        ++index;
    if (index == table.slots.size()) {
        if (index >= kMaxSlots)
            return ERROR_NOT_ENOUGH_MEMORY;
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.used = true;
    slot.kind = kind;
    slot.event = std::move(event);
    slot.mutex = std::move(mutex);
    slot.name = key;
    if (!key.empty())
        table.names.insert(key);
    *handle = HandleOf(index, slot.generation);
    return NO_ERROR;
}

// Frees a slot; the caller holds the table lock.
void FreeSlot(SemTable& table, Slot& slot)
{
    if (!slot.name.empty())
        table.names.erase(slot.name);
    const std::uint16_t next = std::uint16_t(slot.generation == 0xFFFF ? 1 : slot.generation + 1);
    slot = Slot();
    slot.generation = next;
}

std::shared_ptr<EventSem> FindEvent(HEV handle)
{
    SemTable& table = Table();
    std::lock_guard guard(table.lock);
    Slot* slot = FindSlot(table, handle, SemKind::Event);
    return slot ? slot->event : nullptr;
}

std::shared_ptr<MutexSem> FindMutex(HMTX handle)
{
    SemTable& table = Table();
    std::lock_guard guard(table.lock);
    Slot* slot = FindSlot(table, handle, SemKind::Mutex);
    return slot ? slot->mutex : nullptr;
}

// Waits on a condition until done() holds, the time-out passes or the semaphore closes.
// Answers NO_ERROR, ERROR_TIMEOUT or ERROR_INVALID_HANDLE.
template <typename Sem, typename Done>
APIRET WaitUntil(Sem& sem, std::condition_variable& condition, std::unique_lock<std::mutex>& held, ULONG timeout,
                 Done done)
{
    auto finished = [&] { return sem.closed || done(); };
    if (timeout == SEM_INDEFINITE_WAIT) {
        condition.wait(held, finished);
    } else {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
        if (!condition.wait_until(held, deadline, finished))
            return ERROR_TIMEOUT;
    }
    return sem.closed ? ERROR_INVALID_HANDLE : NO_ERROR;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Event semaphores

APIRET DosCreateEventSem(const char* name, HEV* handle, ULONG attributes, BOOL posted)
{
    if (handle == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string key;
    if (APIRET rc = CheckCreation(name, attributes, key))
        return rc;
    auto event = std::make_shared<EventSem>();
    event->posted = posted != FALSE;
    event->postCount = event->posted ? 1 : 0;
    return AddSlot(key, SemKind::Event, std::move(event), nullptr, handle);
}

APIRET DosCloseEventSem(HEV handle)
{
    SemTable& table = Table();
    std::lock_guard guard(table.lock);
    Slot* slot = FindSlot(table, handle, SemKind::Event);
    if (slot == nullptr)
        return ERROR_INVALID_HANDLE;
    // The slot holds the last reference: freeing it must not destroy the lock still held.
    const std::shared_ptr<EventSem> event = slot->event;
    {
        std::lock_guard held(event->lock);
        if (event->waiters > 0)
            return ERROR_SEM_BUSY;
        event->closed = true;
    }
    FreeSlot(table, *slot);
    return NO_ERROR;
}

APIRET DosPostEventSem(HEV handle)
{
    auto event = FindEvent(handle);
    if (!event)
        return ERROR_INVALID_HANDLE;
    std::lock_guard held(event->lock);
    if (event->postCount >= kMaxPostCount)
        return ERROR_TOO_MANY_POSTS;
    ++event->postCount;
    if (event->posted)
        return ERROR_ALREADY_POSTED;
    event->posted = true;
    event->changed.notify_all();
    return NO_ERROR;
}

APIRET DosResetEventSem(HEV handle, ULONG* postCount)
{
    if (postCount == nullptr)
        return ERROR_INVALID_PARAMETER;
    auto event = FindEvent(handle);
    if (!event)
        return ERROR_INVALID_HANDLE;
    std::lock_guard held(event->lock);
    *postCount = event->postCount;
    if (!event->posted)
        return ERROR_ALREADY_RESET;
    event->posted = false;
    event->postCount = 0;
    ++event->postRound;
    return NO_ERROR;
}

APIRET DosWaitEventSem(HEV handle, ULONG timeout)
{
    auto event = FindEvent(handle);
    if (!event)
        return ERROR_INVALID_HANDLE;
    std::unique_lock held(event->lock);
    if (event->closed)
        return ERROR_INVALID_HANDLE;
    const std::uint64_t round = event->postRound;
    ++event->waiters;
    APIRET rc =
        WaitUntil(*event, event->changed, held, timeout, [&] { return event->posted || event->postRound != round; });
    --event->waiters;
    return rc;
}

APIRET DosQueryEventSem(HEV handle, ULONG* postCount)
{
    if (postCount == nullptr)
        return ERROR_INVALID_PARAMETER;
    auto event = FindEvent(handle);
    if (!event)
        return ERROR_INVALID_HANDLE;
    std::lock_guard held(event->lock);
    *postCount = event->postCount;
    return NO_ERROR;
}

// ---------------------------------------------------------------------------------------
// Mutex semaphores

APIRET DosCreateMutexSem(const char* name, HMTX* handle, ULONG attributes, BOOL owned)
{
    if (handle == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string key;
    if (APIRET rc = CheckCreation(name, attributes, key))
        return rc;
    auto mutex = std::make_shared<MutexSem>();
    if (owned) {
        mutex->owner = std::this_thread::get_id();
        mutex->requestCount = 1;
    }
    return AddSlot(key, SemKind::Mutex, nullptr, std::move(mutex), handle);
}

APIRET DosCloseMutexSem(HMTX handle)
{
    SemTable& table = Table();
    std::lock_guard guard(table.lock);
    Slot* slot = FindSlot(table, handle, SemKind::Mutex);
    if (slot == nullptr)
        return ERROR_INVALID_HANDLE;
    // The slot holds the last reference: freeing it must not destroy the lock still held.
    const std::shared_ptr<MutexSem> mutex = slot->mutex;
    {
        std::lock_guard held(mutex->lock);
        if (mutex->requestCount > 0 || mutex->waiters > 0)
            return ERROR_SEM_BUSY;
        mutex->closed = true;
    }
    FreeSlot(table, *slot);
    return NO_ERROR;
}

APIRET DosRequestMutexSem(HMTX handle, ULONG timeout)
{
    auto mutex = FindMutex(handle);
    if (!mutex)
        return ERROR_INVALID_HANDLE;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock held(mutex->lock);
    if (mutex->closed)
        return ERROR_INVALID_HANDLE;
    if (mutex->requestCount > 0 && mutex->owner == self) {
        if (mutex->requestCount >= kMaxRequestCount)
            return ERROR_TOO_MANY_SEM_REQUESTS;
        ++mutex->requestCount;
        return NO_ERROR;
    }
    ++mutex->waiters;
    APIRET rc = WaitUntil(*mutex, mutex->released, held, timeout, [&] { return mutex->requestCount == 0; });
    --mutex->waiters;
    if (rc != NO_ERROR)
        return rc;
    mutex->owner = self;
    mutex->requestCount = 1;
    return NO_ERROR;
}

APIRET DosReleaseMutexSem(HMTX handle)
{
    auto mutex = FindMutex(handle);
    if (!mutex)
        return ERROR_INVALID_HANDLE;
    std::lock_guard held(mutex->lock);
    if (mutex->requestCount == 0 || mutex->owner != std::this_thread::get_id())
        return ERROR_NOT_OWNER;
    if (--mutex->requestCount == 0) {
        mutex->owner = std::thread::id();
        mutex->released.notify_all();
    }
    return NO_ERROR;
}
