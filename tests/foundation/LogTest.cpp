/*
 * Checks the logging front end: how it formats narrow and wide messages, what it hands to the
 * installed handler and how handlers are exchanged. The tests share one process-wide handler,
 * which calls from other threads reach too. setHandler swaps the given handler with the installed
 * one, so a second call with the same variable puts the earlier handler back. A test that installs
 * its own lambda has to swap it out before the locals the lambda refers to go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "foundation/Log.h"
#include "support/LogCapture.h"

TEST(LogFrontEnd, TypesCarryLevelsAndColours)
{
    struct Case {
        const System::Log::Type& type;
        const char* name;
        int level;
        uint32_t colour;
    };
    // PLUGIN and SCRIPT have level 2 like INFO, so a threshold on the level treats the three
    // alike; their colour sets them apart from INFO.
    const Case cases[] = {
        { System::Log::VERBOSE, "VERBOSE", 1, 0xCCCCCC },
        { System::Log::INFO, "INFO", 2, 0xFFFFFF },
        { System::Log::WARN, "WARN", 3, 0xFFFF7F },
        { System::Log::ERROR, "ERROR", 4, 0xFF7F7F },
        { System::Log::PLUGIN, "PLUGIN", 2, 0x7FFF7F },
        { System::Log::SCRIPT, "SCRIPT", 2, 0x7FFF7F },
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.type.name, c.name);
        EXPECT_EQ(c.type.level, c.level);
        EXPECT_EQ(c.type.colour, c.colour);
    }
}

TEST(LogFrontEnd, NarrowAndWideFormatsReachHandler)
{
    TestSupport::LogCapture log;
    System::Log::warn("A::b", "value %d of %s", 3, "x");
    System::Log::info("A::c", L"wide %ls %.2f", L"\u3042", 1.5);
    System::Log::script(L"\u30b9\u30af\u30ea\u30d7\u30c8", L"n=%d", 7);
    // print takes finished text rather than a format, so the percent sign must arrive as it is.
    System::Log::print(System::Log::PLUGIN, L"plug", L"100% ready");
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].type, "WARN");
    EXPECT_EQ(lines[0].text, "value 3 of x");
    EXPECT_EQ(lines[1].text, "wide \xe3\x81\x82 1.50");
    EXPECT_EQ(lines[2].function, "\xe3\x82\xb9\xe3\x82\xaf\xe3\x83\xaa\xe3\x83\x97\xe3\x83\x88");
    EXPECT_EQ(lines[3].type, "PLUGIN");
    EXPECT_EQ(lines[3].text, "100% ready");
}

// A handler taken out is no longer running once the swap returns: whoever installed it
// may then destroy what it points at while other threads go on logging.
TEST(LogFrontEnd, ASwapWaitsForCallsOfTheOldHandlerOnOtherThreads)
{
    std::atomic<bool> stop { false };
    std::thread writer([&] {
        while (!stop.load())
            System::Log::verbose("T::writer", "line");
    });
    for (int round = 0; round < 200; ++round) {
        std::atomic<bool> removed { false };
        std::atomic<int> lateCalls { 0 };
        System::Log::Handler handler = [&](const System::Log::Type&, const char*, const char*) {
            // Long enough that a swap without waiting lands inside it.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            if (removed.load())
                ++lateCalls;
        };
        System::Log::setHandler(handler);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        System::Log::setHandler(handler);
        // Set only after the swap has returned: a call still inside the old handler would wake
        // from its sleep, read true and count itself as late.
        removed.store(true);
        // Twice the handler's own sleep, which gives a leftover call time to count itself while
        // this round's locals still exist.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        ASSERT_EQ(lateCalls.load(), 0) << round;
    }
    stop.store(true);
    writer.join();
}

// A handler that logs again from inside itself neither deadlocks nor recurses forever.
TEST(LogFrontEnd, AHandlerMayLogFromInsideItself)
{
    int calls = 0;
    System::Log::Handler handler = [&](const System::Log::Type&, const char*, const char*) {
        // Only the first call logs again, so the expected total is 2: one call for "first" and one
        // for the nested "again".
        if (++calls == 1)
            System::Log::info("T::inner", "again");
    };
    System::Log::setHandler(handler);
    System::Log::info("T::outer", "first");
    System::Log::setHandler(handler);
    EXPECT_EQ(calls, 2);
}

TEST(LogFrontEnd, LongTextIsCutAt1023)
{
    TestSupport::LogCapture log;
    std::string big(2000, 'x');
    System::Log::error("f", "%s", big.c_str());
    System::Log::error("f", L"%s", big.c_str());
    EXPECT_EQ(log.lines().at(0).text.size(), 1023u);
    EXPECT_EQ(log.lines().at(1).text.size(), 1023u);
}

TEST(LogFrontEnd, LineFormat)
{
    std::tm t {};
    // tm_mon counts from 0, so 11 is printed as month 12.
    t.tm_mon = 11;
    t.tm_mday = 3;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(System::Log::formatLine(System::Log::WARN, "A::b", "a\nb", t), "[12/03 09:05:07] [WARN] [A::b] a\nb\n");
    std::string big(2000, 'x');
    // The limit covers the whole line, not just the text: the prefix "[12/03 09:05:07] [WARN]
    // [A::b] " takes 31 characters, which leaves at most 992 for the message.
    EXPECT_EQ(System::Log::formatLine(System::Log::WARN, "A::b", big.c_str(), t).size(), 1023u);
}
