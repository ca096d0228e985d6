#include "platform/os/EndBySignal.h"

#include <signal.h>
#include <unistd.h>

namespace Platform::Os {

void endBySignal(int signal)
{
    struct sigaction standard { };
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    // Raised from inside its own handler the signal is blocked, and would stay pending.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace Platform::Os
