// Ending the process by a signal's default action: the parent sees the signal as the
// cause whatever the program did with the signal before, including from inside the
// signal's own handler (where it is blocked).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/EndBySignal.h"

namespace {

// Runs as a signal handler, so endBySignal is called while the signal being handled is still
// blocked.
void endFromHandler(int signal) { Platform::Os::endBySignal(signal); }

TEST(EndBySignalTest, TheParentSeesTheSignalWhateverTheProgramDidWithIt)
{
    // What the child does with the signal before ending: nothing, catch it with an empty handler,
    // block it, or call endBySignal from within its handler.
    enum class Setup { none, ignoredByHandler, blocked, insideItsHandler };
    struct Case {
        const char* name;
        int signal;
        Setup setup;
    };
    const Case cases[] = {
        { "default action", SIGTERM, Setup::none },
        { "a handler that ignores it", SIGINT, Setup::ignoredByHandler },
        { "blocked", SIGHUP, Setup::blocked },
        { "raised again from inside its handler", SIGUSR1, Setup::insideItsHandler },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends a process, so it gets a child of its own and the test program lives on to
        // read the status.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Zeroed flags leave out SA_NODEFER, which is what keeps the signal blocked while its
            // handler runs.
            struct sigaction action { };
            sigemptyset(&action.sa_mask);
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, c.signal);
            switch (c.setup) {
            case Setup::none:
                // No break follows because endBySignal must not return; if it did, the child would
                // run on into the next setup.
                Platform::Os::endBySignal(c.signal);
            case Setup::ignoredByHandler:
                action.sa_handler = [](int) {};
                ::sigaction(c.signal, &action, nullptr);
                Platform::Os::endBySignal(c.signal);
            case Setup::blocked:
                ::pthread_sigmask(SIG_BLOCK, &only, nullptr);
                Platform::Os::endBySignal(c.signal);
            case Setup::insideItsHandler:
                action.sa_handler = endFromHandler;
                ::sigaction(c.signal, &action, nullptr);
                ::raise(c.signal);
                // Reached only if the handler returned. The child then exits with 0, and the
                // parent's WIFSIGNALED check fails.
                break;
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
    }
}

// The default action of SIGCHLD is to do nothing, so raising it cannot end the process. An
// ordinary exit with 128 plus the signal number takes its place: where SIGCHLD is 17, the status
// is 145.
TEST(EndBySignalTest, ASignalWhoseDefaultIsIgnoredEndsWithTheShellsCode)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        Platform::Os::endBySignal(SIGCHLD);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGCHLD);
}

} // namespace
