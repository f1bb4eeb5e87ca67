// Permission bits for tests that run as root: root reads any directory, so a test of an
// unreadable directory first makes the calling thread's file access that of an ordinary
// user. Only the file identity of the one thread changes (its other threads, and the rest
// of the process, stay as they are), and it is restored when the guard goes.
#pragma once

#include <string>

namespace testsupport {

class PermissionsApply {
public:
    // As root: this thread's file user and group become nobody's (65534), which also drops
    // its right to pass over permission bits. As anyone else: nothing to do.
    PermissionsApply();
    ~PermissionsApply();
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

    // False when the identity could not be changed (the permission bits would not hold).
    bool Ok() const { return ok_; }

private:
    bool changed_ = false;
    bool ok_ = true;
};

// Opens a host tree to every user (directories 0777, files 0666), so that the user of
// PermissionsApply can walk it and the program's debug file can be written. True on success.
bool OpenTreeToEveryone(const std::string& hostRoot);

}  // namespace testsupport
