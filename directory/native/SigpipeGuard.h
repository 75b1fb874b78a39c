#pragma once
// libldap writes to its socket with write(): a server that has gone away would kill the whole
// process with SIGPIPE on the next request (an abandon, an unbind). While a guard lives, the
// calling thread blocks SIGPIPE, and one raised meanwhile is taken off again, so the call just
// fails with its error code; the process's own handling of SIGPIPE is left as it was.
#include <signal.h>

namespace pb {

class SigpipeGuard {
public:
    SigpipeGuard();
    ~SigpipeGuard();
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool pendingBefore_ = false; // one raised before the guard is not ours to take
};

} // namespace pb
