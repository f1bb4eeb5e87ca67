// The waits on volumes that can stop answering (see volumewait.h). The hang-prone mount
// points come from the mount table, read again at most once a second. Each such volume has a
// record: whether a probe of its root runs and whether that probe has gone unanswered long
// enough to call the volume silent. A call that finds its volume silent is refused at once,
// so a dead server costs one stuck probe and one stuck call, never a growing crowd of threads.
#include "platform/dos/volumewait.h"
#include "platform/dos/dosint.h"
#include "platform/dos/fileops.h"
#include "platform/dos/mounts.h"
#include "platform/doscalls.h"

#include <sys/statvfs.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace dos {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kMountTableAge = std::chrono::seconds(1);   // how long the list of points holds
constexpr auto kPatientSlice = std::chrono::milliseconds(50);  // a worker's look at its volume
constexpr auto kWindowThreadLongest = std::chrono::milliseconds(1000);  // on a slow but living server
constexpr auto kCancelGrace = std::chrono::milliseconds(400);  // for a cancelled copy to clean up

struct VolumeRecord {
    bool probing = false;          // a probe of the root is out
    bool silent = false;           // that probe has gone unanswered for notRespondingAfter
    Clock::time_point answered{};  // when a probe last answered
};

// Something one thread finishes and another waits for.
struct Completion {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;

    void Finish()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        finished.notify_all();
    }
};

struct Volumes {
    std::mutex mutex;
    std::vector<std::string> points;  // mount points of hang-prone volumes
    Clock::time_point readAt{};       // when points was read
    bool read = false;                // points was read at least once
    std::map<std::string, std::shared_ptr<VolumeRecord>> records;  // by mount point
    VolumeWaits waits;
};

// Never destroyed: probes left waiting on a dead server may finish while the program ends.
Volumes& State()
{
    static Volumes* volumes = new Volumes;
    return *volumes;
}

std::atomic<std::thread::id> impatientThread{};
// Until when (steady clock ticks) the mount table is known to hold no hang-prone volume at
// all: the calls of a machine without network mounts then pass without taking the lock.
std::atomic<Clock::rep> noneUntil{0};
// Set on the threads that make calls for others: what they call runs in place.
thread_local bool helping = false;
// The calling thread's cancel flag (DosSetCancelFlag): its waits end once it is set.
thread_local const std::atomic<USHORT>* cancelFlag = nullptr;
std::atomic<void (*)()> volumeNotice{nullptr};

bool HangProneType(const std::string& fsType)
{
    return IsNetworkFileSystem(fsType) || fsType == "fuse" || fsType == "fuseblk" || fsType.rfind("fuse.", 0) == 0;
}

bool PathIsUnder(const std::string& path, const std::string& point)
{
    if (point == "/")
        return true;
    return path.compare(0, point.size(), point) == 0 && (path.size() == point.size() || path[point.size()] == '/');
}

void ReadPointsLocked(Volumes& volumes)
{
    const Clock::time_point now = Clock::now();
    if (volumes.read && now - volumes.readAt < kMountTableAge)
        return;
    volumes.points.clear();
    for (const MountRecord& mount : ReadMounts()) {
        if (HangProneType(mount.fsType))
            volumes.points.push_back(mount.mountPoint);
    }
    volumes.readAt = now;
    volumes.read = true;
    noneUntil = volumes.points.empty() ? (now + kMountTableAge).time_since_epoch().count() : 0;
}

std::string MountOfLocked(Volumes& volumes, const std::string& hostPath)
{
    ReadPointsLocked(volumes);
    const std::string* best = nullptr;
    for (const std::string& point : volumes.points) {
        if (PathIsUnder(hostPath, point) && (best == nullptr || point.size() > best->size()))
            best = &point;
    }
    return best != nullptr ? *best : std::string();
}

std::shared_ptr<VolumeRecord> RecordLocked(Volumes& volumes, const std::string& point)
{
    std::shared_ptr<VolumeRecord>& record = volumes.records[point];
    if (record == nullptr)
        record = std::make_shared<VolumeRecord>();
    return record;
}

void Notify()
{
    if (void (*notice)() = volumeNotice.load())
        notice();
}

void SetSilent(const std::shared_ptr<VolumeRecord>& record, bool silent, bool probing)
{
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        changed = record->silent != silent;
        record->silent = silent;
        record->probing = probing;
        if (!probing)
            record->answered = Clock::now();
    }
    if (changed)
        Notify();
}

// A statfs of the root on one thread, watched by another: silence for notRespondingAfter
// marks the volume silent, the answer (whenever it comes) marks it answering again.
void StartProbeLocked(Volumes& volumes, const std::string& point, const std::shared_ptr<VolumeRecord>& record)
{
    if (record->probing)
        return;
    auto answer = std::make_shared<Completion>();
    const auto patience = std::chrono::milliseconds(volumes.waits.notRespondingAfter);
    try {
        std::thread([point, answer] {
            struct statvfs space;
            ::statvfs(point.c_str(), &space);
            answer->Finish();
        }).detach();
    } catch (const std::system_error&) {
        return;  // no thread to probe with: the callers' own waits still end
    }
    record->probing = true;
    try {
        std::thread([record, answer, patience] {
            std::unique_lock<std::mutex> lock(answer->mutex);
            if (!answer->finished.wait_for(lock, patience, [&] { return answer->done; })) {
                lock.unlock();
                SetSilent(record, true, true);
                lock.lock();
                answer->finished.wait(lock, [&] { return answer->done; });
            }
            lock.unlock();
            SetSilent(record, false, false);
        }).detach();
    } catch (const std::system_error&) {
        record->probing = false;
    }
}

}  // namespace

std::string HangProneMountOf(const std::string& hostPath)
{
    if (Clock::now().time_since_epoch().count() < noneUntil.load(std::memory_order_relaxed))
        return {};
    Volumes& volumes = State();
    std::lock_guard<std::mutex> lock(volumes.mutex);
    return MountOfLocked(volumes, hostPath);
}

bool AnswerFromVolume(const std::string& hostPath, std::function<void()> work, APIRET& refused)
{
    if (Clock::now().time_since_epoch().count() < noneUntil.load(std::memory_order_relaxed)) {
        work();
        return true;
    }
    Volumes& volumes = State();
    std::string point;
    std::shared_ptr<VolumeRecord> record;
    VolumeWaits waits;
    {
        std::lock_guard<std::mutex> lock(volumes.mutex);
        point = MountOfLocked(volumes, hostPath);
        if (!point.empty()) {
            record = RecordLocked(volumes, point);
            waits = volumes.waits;
            if (record->silent) {
                refused = ERROR_NOT_READY;
                return false;
            }
        }
    }
    if (point.empty() || helping) {
        work();
        return true;
    }
    auto call = std::make_shared<Completion>();
    // The helper's own stop flag, which a copy on it looks at between blocks: set when the
    // caller's job is cancelled or the caller stops waiting, so a copy given up on stops (its
    // temporary removed) instead of finishing later, whenever the server answers again. The
    // helper owns it with the caller, as the caller's job may be gone by then.
    auto stop = std::make_shared<std::atomic<USHORT>>(0);
    try {
        std::thread([work = std::move(work), call, stop] {
            helping = true;
            DosSetCopyCancel(stop.get());
            work();
            call->Finish();
        }).detach();
    } catch (const std::system_error&) {
        refused = ERROR_NOT_ENOUGH_MEMORY;
        return false;
    }
    // The window thread waits windowThread, then as long again for a probe; only a probe that
    // answered (the server is alive, merely slow) lets it wait on, up to kWindowThreadLongest.
    const bool patient = impatientThread.load() != std::this_thread::get_id();
    const auto brief = std::chrono::milliseconds(waits.windowThread);
    const auto slice = patient ? std::chrono::duration_cast<Clock::duration>(kPatientSlice)
                               : std::chrono::duration_cast<Clock::duration>(brief) / 2;
    const Clock::time_point start = Clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(call->mutex);
            if (call->finished.wait_for(lock, slice, [&] { return call->done; }))
                return true;
        }
        bool silent = false;
        bool giveUp = false;
        {
            std::lock_guard<std::mutex> lock(volumes.mutex);
            const auto waited = Clock::now() - start;
            if (patient ? waited >= std::chrono::milliseconds(waits.probeAfter) : waited >= brief)
                StartProbeLocked(volumes, point, record);
            silent = record->silent;
            giveUp = !patient && waited >= brief &&
                     (waited >= kWindowThreadLongest || (waited >= 2 * brief && record->answered < start));
        }
        if ((cancelFlag != nullptr && cancelFlag->load() != 0) || CopyCancelled()) {
            // The caller's job was cancelled: the helper's copy is told to stop, and a copy
            // on a living server ends within a block, its temporary removed, before the
            // caller goes on; on a dead one the caller goes on at once all the same.
            stop->store(1);
            std::unique_lock<std::mutex> lock(call->mutex);
            if (call->finished.wait_for(lock, kCancelGrace, [&] { return call->done; }))
                return true;
            refused = ERROR_INTERRUPT;
            return false;
        }
        if (giveUp || silent) {
            stop->store(1);
            std::lock_guard<std::mutex> lock(call->mutex);
            if (call->done)
                return true;
            refused = ERROR_NOT_READY;
            return false;
        }
    }
}

bool AnswerFromDrivePath(const std::string& drivePath, std::function<void()> work, APIRET& refused)
{
    std::string hostPath;
    if (SpelledHostPath(drivePath, hostPath) != NO_ERROR) {
        work();  // the call itself finds the fault in the path and answers it
        return true;
    }
    return AnswerFromVolume(hostPath, std::move(work), refused);
}

bool HandOff(const std::string& first, const std::string& second, APIRET& rc, std::function<APIRET()> call)
{
    if (helping)
        return false;
    std::string hostPath;
    std::string spelled;
    for (const std::string* path : {&second, &first}) {
        if (!path->empty() && SpelledHostPath(*path, spelled) == NO_ERROR && !HangProneMountOf(spelled).empty()) {
            hostPath = spelled;
            break;
        }
    }
    if (hostPath.empty())
        return false;
    auto answer = std::make_shared<APIRET>(NO_ERROR);
    const bool batched = VerifyWritesBatched();
    APIRET refused = NO_ERROR;
    if (!AnswerFromVolume(
            hostPath,
            [answer, call = std::move(call), batched] {
                DosSetVerifyBatched(batched);
                *answer = call();
            },
            refused)) {
        rc = refused;
        return true;
    }
    rc = *answer;
    return true;
}

bool VolumeNotResponding(const std::string& hostPath)
{
    Volumes& volumes = State();
    std::lock_guard<std::mutex> lock(volumes.mutex);
    const std::string point = MountOfLocked(volumes, hostPath);
    if (point.empty())
        return false;
    auto found = volumes.records.find(point);
    return found != volumes.records.end() && found->second->silent;
}

void SetImpatientThread()
{
    impatientThread.store(std::this_thread::get_id());
}

void ForgetImpatientThread()
{
    impatientThread.store(std::thread::id{});
}

void SetVolumeNotice(void (*notice)())
{
    volumeNotice.store(notice);
}

void ForgetMountTable()
{
    Volumes& volumes = State();
    std::lock_guard<std::mutex> lock(volumes.mutex);
    volumes.read = false;
    noneUntil = 0;
}

void SetVolumeWaits(const VolumeWaits& waits)
{
    Volumes& volumes = State();
    std::lock_guard<std::mutex> lock(volumes.mutex);
    volumes.waits = waits;
    volumes.read = false;  // a test that changes the waits has mostly just mounted something
    noneUntil = 0;
}

}  // namespace dos

// =======================================================================================
// DosQueryDriveAnswer
// Whether a drive's volume answers, from the mount table and the probes alone: the volume
// itself is never touched, so the window thread may ask at any time.

APIRET DosQueryDriveAnswer(ULONG driveNumber, ULONG* answer)
{
    if (answer == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (driveNumber < 1 || driveNumber > 26)
        return ERROR_INVALID_DRIVE;
    const dos::Drive* drive = dos::FindDrive(static_cast<char>('A' + driveNumber - 1));
    if (drive == nullptr)
        return ERROR_INVALID_DRIVE;
    if (dos::VolumeNotResponding(drive->hostRoot))
        *answer = DRIVE_SILENT;
    else
        *answer = dos::HangProneMountOf(drive->hostRoot).empty() ? DRIVE_ANSWERS : DRIVE_MAY_HANG;
    return NO_ERROR;
}

// =======================================================================================
// DosSetDriveNotice

void DosSetDriveNotice(void (*notice)())
{
    dos::SetVolumeNotice(notice);
}

// =======================================================================================
// DosSetCancelFlag

const std::atomic<USHORT>* DosSetCancelFlag(const std::atomic<USHORT>* flag)
{
    const std::atomic<USHORT>* before = dos::cancelFlag;
    dos::cancelFlag = flag;
    return before;
}
