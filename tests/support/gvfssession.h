// A desktop session of GVfs's own for one test: an ssh agent holding the test's key, a
// session bus started with dbus-run-session, and a runtime directory of the test's where
// gvfsd puts its FUSE view (gvfs). gio and gvfsd-sftp find the key through the agent, so
// nothing asks for a password; the session, the agent and the view go with the object.
#pragma once

#include <string>

#include <sys/types.h>

namespace testsupport {

class GvfsSession {
public:
    // work: an existing directory for the agent's socket, the bus address and the runtime
    // directory; key: a private key without passphrase that the server accepts.
    GvfsSession(const std::string& work, const std::string& key);
    ~GvfsSession();
    GvfsSession(const GvfsSession&) = delete;
    GvfsSession& operator=(const GvfsSession&) = delete;

    // Why there is no session ("" when there is one): gvfs or dbus not installed, ...
    const std::string& Missing() const { return missing_; }
    // $XDG_RUNTIME_DIR/gvfs of the session.
    std::string View() const { return runtime_ + "/gvfs"; }

private:
    bool StartAgent(const std::string& key);
    bool StartBus();

    std::string work_;
    std::string runtime_;   // the session's XDG_RUNTIME_DIR
    std::string missing_;   // why the session is not there
    pid_t agent_ = -1;      // ssh-agent -D
    pid_t session_ = -1;    // dbus-run-session
    pid_t sleeper_ = -1;    // the session's only program: its end ends the session
    std::string oldRuntime_, oldBus_, oldAgent_;  // the test process's own values, put back
    bool hadRuntime_ = false, hadBus_ = false, hadAgent_ = false;
};

}  // namespace testsupport
