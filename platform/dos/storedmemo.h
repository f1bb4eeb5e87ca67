// What the directory searches remember of the stored attribute bits (user.DOSATTRIB) between
// readings of a large directory, so that reading it again (a refresh, a rescan after a change
// elsewhere) need not ask for each entry's extended attribute once more. An entry's bits are
// remembered with its inode and its change time; on the volumes that stamp every change of an
// extended attribute with a new change time, bits whose change time is unchanged are the bits
// a read would give. Used by find.cpp; the reading itself is attributes.cpp's.
#pragma once

#include "platform/os2def.h"

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

namespace dos {

// The remembered bits of one volume's entries, in the order a search read them: a directory
// read again comes in the same order as long as nothing is added to it or taken from it, so
// a search finds each entry where it expects it, and memory is read in order. Where entries
// came or went, a search finds its place again within a few entries, or through the index of
// every 64th entry. Filled by one thread; once published (RememberStoredBits) it is only read,
// by any number of threads.
class StoredBitsMemo {
public:
    StoredBitsMemo(dev_t device, std::size_t expected);

    dev_t device() const { return device_; }
    std::size_t size() const { return slots_.size(); }
    // The bits remembered for the inode when they were remembered at this change time. at is
    // where the entry is expected; when it is found elsewhere, at is set to where it was.
    bool Find(std::size_t& at, ino_t inode, const struct timespec& changed, ULONG& bits) const;
    // Appends the bits of the next entry read at a change time; Skip appends an entry whose
    // bits are not remembered, so that the rest keep their places.
    void Add(ino_t inode, const struct timespec& changed, ULONG bits);
    void Skip();
    // Makes the index of every 64th entry; called once, when every entry is in.
    void Seal();

private:
    struct Slot {
        std::uint64_t inode = 0;
        std::uint64_t stamp = 0;  // 0: not remembered; else the change time and the bits, see storedmemo.cpp
    };
    struct Mark {
        std::uint64_t inode;
        std::size_t at;
        bool operator<(const Mark& other) const { return inode < other.inode; }
    };
    bool Match(std::size_t at, std::uint64_t inode) const;

    dev_t device_;
    std::vector<Slot> slots_;
    std::vector<Mark> marks_;  // every 64th remembered entry, by inode
};

// Whether an entry whose status was taken at `now` (the real-time clock read before the status)
// may be remembered: its change time lies far enough before, so that any later change of it
// gets a change time of its own even on a volume that keeps whole seconds.
bool ChangeTimeSettled(const struct timespec& changed, const struct timespec& now);

// The memo a search may consult: the last one published, or null.
std::shared_ptr<const StoredBitsMemo> RememberedStoredBits();
// Seals and publishes the memo of a search that read every entry of its directory, in place of
// the last.
void RememberStoredBits(std::unique_ptr<StoredBitsMemo> memo);

}  // namespace dos
