// A FUSE volume that stops answering on demand (tests/support/hangfs.py, a passthrough to a
// backing directory): while it hangs, every call on it waits, as on a dead server. The
// volume is mounted when the object is made and unmounted when it goes, answering again
// first, so no thread of the test process stays stuck on it.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

class HangingVolume {
public:
    // Mounts backing (an existing directory) on mountPoint (an existing, empty directory).
    HangingVolume(const std::string& backing, const std::string& mountPoint);
    ~HangingVolume();
    HangingVolume(const HangingVolume&) = delete;
    HangingVolume& operator=(const HangingVolume&) = delete;

    // Why the volume could not be mounted ("" when it is): no /dev/fuse, no fusepy, ...
    const std::string& Missing() const { return missing_; }
    // Every call on the volume waits from now on, until Answer.
    void Hang();
    void Answer();

private:
    std::string mountPoint_;
    std::string flag_;     // the file whose presence makes the daemon wait
    std::string missing_;  // why the volume is not there
    pid_t daemon_ = -1;    // the passthrough's process
};

// Whether a host path is a mount point in this process's mount table.
bool IsMountPoint(const std::string& hostPath);
// Runs a program (no shell) and answers its exit status, -1 when it could not run.
int RunProgram(const std::vector<std::string>& arguments);

}  // namespace testsupport
