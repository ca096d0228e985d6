// The alternate signal stack of a thread: made at the start, kept while it lives, and
// taken back only by the object that made it.
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "platform/os/SignalStack.h"

namespace {

stack_t currentStack()
{
    stack_t stack {};
    sigaltstack(nullptr, &stack);
    return stack;
}

TEST(SignalStackTest, ThreadGetsALargeStackThatTheOuterObjectTakesBack)
{
    std::thread thread([] {
        ASSERT_FALSE(Platform::Os::SignalStack::isInstalled());
        {
            const Platform::Os::SignalStack outer;
            const stack_t made = currentStack();
            EXPECT_GE(made.ss_size, Platform::Os::SignalStack::size);
            {
                const Platform::Os::SignalStack inner; // the thread has one already: kept
                EXPECT_EQ(currentStack().ss_sp, made.ss_sp);
            }
            EXPECT_TRUE(Platform::Os::SignalStack::isInstalled());
            EXPECT_EQ(currentStack().ss_sp, made.ss_sp);
        }
        EXPECT_FALSE(Platform::Os::SignalStack::isInstalled());
    });
    thread.join();
}

} // namespace
