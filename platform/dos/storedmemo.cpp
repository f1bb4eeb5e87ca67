// The memo of stored attribute bits; see storedmemo.h. A slot holds the inode and one word
// made of the change time in nanoseconds (the low 60 bits: two change times of one inode that
// differ only above them lie 36 years apart) shifted up, the three stored bits and a flag
// that tells a remembered slot from a skipped one: 16 bytes an entry.
#include "platform/dos/storedmemo.h"

#include <algorithm>
#include <mutex>

namespace dos {
namespace {

constexpr ULONG kStoredBits = FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;
constexpr std::uint64_t kRemembered = 1;
constexpr std::size_t kNear = 4;         // places either side looked at before the index
constexpr std::size_t kMarkEvery = 64;  // entries per index mark

// FILE_HIDDEN 0x02, FILE_SYSTEM 0x04 and FILE_ARCHIVED 0x20 as three bits above the flag.
std::uint64_t Stamp(const struct timespec& changed, ULONG bits)
{
    const std::uint64_t nanoseconds =
        static_cast<std::uint64_t>(changed.tv_sec) * 1000000000u + static_cast<std::uint64_t>(changed.tv_nsec);
    const std::uint64_t packed = ((bits & FILE_HIDDEN) ? 2u : 0u) | ((bits & FILE_SYSTEM) ? 4u : 0u) |
        ((bits & FILE_ARCHIVED) ? 8u : 0u);
    return (nanoseconds << 4) | packed | kRemembered;
}

ULONG BitsOf(std::uint64_t stamp)
{
    return ((stamp & 2u) ? FILE_HIDDEN : 0u) | ((stamp & 4u) ? FILE_SYSTEM : 0u) |
        ((stamp & 8u) ? FILE_ARCHIVED : 0u);
}

struct Published {
    std::mutex mutex;
    std::shared_ptr<const StoredBitsMemo> memo;
};

Published& Last()
{
    static Published last;
    return last;
}

}  // namespace

StoredBitsMemo::StoredBitsMemo(dev_t device, std::size_t expected) : device_(device)
{
    slots_.reserve(expected);
}

bool StoredBitsMemo::Match(std::size_t at, std::uint64_t inode) const
{
    return at < slots_.size() && slots_[at].stamp != 0 && slots_[at].inode == inode;
}

bool StoredBitsMemo::Find(std::size_t& at, ino_t inode, const struct timespec& changed, ULONG& bits) const
{
    const std::uint64_t key = static_cast<std::uint64_t>(inode);
    std::size_t found = slots_.size();
    if (Match(at, key)) {
        found = at;
    } else {
        for (std::size_t step = 1; step <= kNear && found == slots_.size(); ++step) {
            if (Match(at + step, key))
                found = at + step;
            else if (at >= step && Match(at - step, key))
                found = at - step;
        }
        if (found == slots_.size()) {
            auto mark = std::lower_bound(marks_.begin(), marks_.end(), Mark{key, 0});
            if (mark != marks_.end() && mark->inode == key && Match(mark->at, key))
                found = mark->at;
        }
    }
    if (found == slots_.size())
        return false;
    at = found;
    const std::uint64_t stamp = slots_[found].stamp;
    if ((stamp >> 4) != (Stamp(changed, 0) >> 4))
        return false;
    bits = BitsOf(stamp);
    return true;
}

void StoredBitsMemo::Add(ino_t inode, const struct timespec& changed, ULONG bits)
{
    slots_.push_back(Slot{static_cast<std::uint64_t>(inode), Stamp(changed, bits & kStoredBits)});
}

void StoredBitsMemo::Skip()
{
    slots_.push_back(Slot{});
}

void StoredBitsMemo::Seal()
{
    // Room reserved for a directory that has since shrunk is given back.
    if (slots_.capacity() > slots_.size() + slots_.size() / 4)
        slots_.shrink_to_fit();
    marks_.clear();
    for (std::size_t at = 0; at < slots_.size(); at += kMarkEvery) {
        // The first remembered slot from here on stands for this stretch.
        std::size_t pick = at;
        while (pick < slots_.size() && pick < at + kMarkEvery && slots_[pick].stamp == 0)
            ++pick;
        if (pick < slots_.size() && pick < at + kMarkEvery)
            marks_.push_back(Mark{slots_[pick].inode, pick});
    }
    std::sort(marks_.begin(), marks_.end());
}

bool ChangeTimeSettled(const struct timespec& changed, const struct timespec& now)
{
    // Two seconds cover a volume's whole-second times and the clock tick that the kernel's
    // time stamps lag behind the real-time clock.
    constexpr std::time_t kSettle = 2;
    return changed.tv_sec + kSettle <= now.tv_sec;
}

std::shared_ptr<const StoredBitsMemo> RememberedStoredBits()
{
    Published& last = Last();
    std::lock_guard<std::mutex> lock(last.mutex);
    return last.memo;
}

void RememberStoredBits(std::unique_ptr<StoredBitsMemo> memo)
{
    memo->Seal();
    std::shared_ptr<const StoredBitsMemo> published(std::move(memo));
    Published& last = Last();
    std::lock_guard<std::mutex> lock(last.mutex);
    last.memo.swap(published);
    // The one replaced is freed after the lock, should no search still hold it.
}

}  // namespace dos
