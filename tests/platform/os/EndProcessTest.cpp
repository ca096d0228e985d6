// Ending the process with its memory freed apart: the parent sees the exit status at once,
// a lock the process held is free when it does, and the task that frees the memory ends
// by itself once the process has gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/os/EndProcess.h"

// The program ends this way only outside the sanitizer builds, whose runtime follows
// every thread and would take the freeing task for one of its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VETREL2_SANITIZED 1
#endif

namespace {

class EndProcessTest : public testing::Test {
protected:
    // Orphans of our children come to this process, so the freeing task can be awaited.
    void SetUp() override
    {
#ifdef VETREL2_SANITIZED
        GTEST_SKIP() << "the sanitizer builds end the process through the exit handlers";
#endif
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }
    void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

TEST_F(EndProcessTest, TheParentSeesTheStatusWithTheLocksGoneAndTheFreeingTaskEnds)
{
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/end-process-XXXXXX";
    const int file = ::mkstemp(path.data());
    ASSERT_GE(file, 0);
    ::close(file);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int held = ::open(path.c_str(), O_RDWR);
        if (held < 0 || ::flock(held, LOCK_EX) != 0)
            ::_exit(100);
        char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        Platform::Os::endProcess(7);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child took no lock";
    ::close(ready[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);

    // The lock went with the process, not later with the freeing task.
    const int again = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(again, 0);
    EXPECT_EQ(::flock(again, LOCK_EX | LOCK_NB), 0) << "the ended process's lock is still held";
    ::close(again);
    ::unlink(path.c_str());

    // The freeing task, now ours, ends by itself.
    const pid_t task = ::waitpid(-1, &status, __WALL);
    ASSERT_GT(task, 0) << "no freeing task was started";
    EXPECT_NE(task, child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
