// Calls on volumes that can stop answering: network file systems (NFS, CIFS, sshfs, ...) and
// every FUSE file system, whose daemon can hang. A call there runs on a thread of its own and
// the caller waits only as long as it may: the window thread 40 ms and as long again for a
// probe (up to a second while the probe shows a slow server alive), any other thread until
// the volume is found not to answer. A probe of the volume's root (statfs, which always
// reaches the server) decides that after two seconds, and notices its return.
// Calls on other volumes run in place at the cost of one look into a cached list.
#pragma once

#include "platform/os2def.h"

#include <functional>
#include <string>

namespace dos {

// The mount point of the hang-prone volume that holds a host path (by its spelling, links
// not resolved), "" when the path lies on a local volume.
std::string HangProneMountOf(const std::string& hostPath);

// Runs work and answers true when it finished. On a hang-prone volume the work runs on a
// thread of its own, so it must own what it touches (capture by value, results through a
// shared record). False, with refused ERROR_NOT_READY, when the volume does not answer: the
// caller goes on and the work, should it ever finish, finishes unobserved.
bool AnswerFromVolume(const std::string& hostPath, std::function<void()> work, APIRET& refused);

// The same for a drive-form path, judged by the host path it spells.
bool AnswerFromDrivePath(const std::string& drivePath, std::function<void()> work, APIRET& refused);

// For a call that takes drive-form paths and makes several system calls: when one of the
// paths lies on a hang-prone volume and the calling thread is not already a helper, the call
// is made again on a helper (where it runs in place) and its answer, or ERROR_NOT_READY,
// goes to rc; true then. False when the caller goes on in place.
bool HandOff(const std::string& first, const std::string& second, APIRET& rc, std::function<APIRET()> call);

// True while the probe of the volume holding hostPath has gone unanswered for two seconds.
bool VolumeNotResponding(const std::string& hostPath);

// Called by the window system on the window thread: that thread waits briefly only.
// ForgetImpatientThread undoes it (for tests).
void SetImpatientThread();
void ForgetImpatientThread();

// Called (from the probe's thread) when a volume stops answering or answers again.
void SetVolumeNotice(void (*notice)());

// The waits, for tests: how long the window thread waits, and when a probe starts and when
// its silence means the volume does not answer (milliseconds).
struct VolumeWaits {
    unsigned windowThread = 40;
    unsigned probeAfter = 300;
    unsigned notRespondingAfter = 2000;
};
void SetVolumeWaits(const VolumeWaits& waits);
// The mount table is read again at the next call: something was just mounted.
void ForgetMountTable();

}  // namespace dos
