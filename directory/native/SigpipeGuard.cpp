/*
 * Blocks SIGPIPE for the calling thread while the guard lives; on destruction it discards one
 * SIGPIPE raised meanwhile, then restores the thread's earlier mask.
 */
#include "SigpipeGuard.h"

#include <pthread.h>
#include <time.h>

namespace pb {

SigpipeGuard::SigpipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    pendingBefore_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
}

SigpipeGuard::~SigpipeGuard() {
    if (!pendingBefore_) {
        sigset_t pending;
        sigemptyset(&pending);
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            // The signal is taken before the mask is restored, because unblocking would otherwise
            // deliver it. A zero timeout means sigtimedwait never waits.
            const timespec now{0, 0};
            sigtimedwait(&pipe_, nullptr, &now);
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace pb
