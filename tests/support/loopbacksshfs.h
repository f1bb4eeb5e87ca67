// A real network drive on this machine: an SSH server on 127.0.0.1 with its own keys, its
// own configuration and a free port, all in a temporary directory, and sshfs mounting a
// directory through it. Made for one test and gone with it.
#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

class LoopbackSshfs {
public:
    // Serves exported (an existing directory) and mounts it on mountPoint (an existing, empty
    // directory); work is a directory for the keys, the configuration and the logs.
    LoopbackSshfs(const std::string& work, const std::string& exported, const std::string& mountPoint);
    ~LoopbackSshfs();
    LoopbackSshfs(const LoopbackSshfs&) = delete;
    LoopbackSshfs& operator=(const LoopbackSshfs&) = delete;

    // Why the drive is not there ("" when it is mounted).
    const std::string& Missing() const { return missing_; }
    // The server's port and the user's key, for running sshfs or ssh beside the program.
    int Port() const { return port_; }
    const std::string& Key() const { return key_; }

private:
    bool StartServer();
    bool Mount(const std::string& exported);

    std::string work_;
    std::string mountPoint_;
    std::string key_;
    std::string missing_;
    int port_ = 0;
    pid_t server_ = -1;
};

}  // namespace testsupport
