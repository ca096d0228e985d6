/*
 * Checks the default system metrics, the choice of interface language and the replacement of the
 * shared instance. Callers reach the metrics through SystemMetrics::current(), and install() swaps
 * what it returns. That instance is shared by the tests in this process, so the one that replaces
 * it must put the defaults back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/os/SystemMetrics.h"
#include "support/ScopedEnvironment.h"

using Platform::Os::SystemMetrics;

TEST(SystemMetrics, DefaultsAreSensible)
{
    auto metrics = SystemMetrics::current();
    ASSERT_TRUE(metrics);
    // Delay runs from 0 to 3 and speed from 0 to 31, both ends included.
    EXPECT_GE(metrics->keyboardDelay(), 0);
    EXPECT_LE(metrics->keyboardDelay(), 3);
    EXPECT_GE(metrics->keyboardSpeed(), 0);
    EXPECT_LE(metrics->keyboardSpeed(), 31);
    EXPECT_GT(metrics->caretBlinkTime(), 0);
    EXPECT_GE(metrics->dragWidth(), 1);
    EXPECT_GE(metrics->dragHeight(), 1);
    EXPECT_GT(metrics->doubleClickTime(), 0);
    EXPECT_EQ(metrics->systemDpi(), 96);
    // Any machine running the tests has more than 64 MB.
    EXPECT_GT(metrics->installedMemoryKb(), 64 * 1024);
}

TEST(SystemMetrics, LanguageFromTheLocaleSettings)
{
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // LANGUAGE outranks LC_ALL, then come LC_MESSAGES and LANG. The first entry of a list is cut
    // to its language, so "pt_BR:en" gives "pt"; C, POSIX or nothing set gives "en".
    const Case cases[] = {
        { nullptr, nullptr, nullptr, "ja_JP.UTF-8", "ja" },
        { nullptr, nullptr, "de_DE@euro", "ja_JP.UTF-8", "de" },
        { nullptr, "fr_FR.UTF-8", "de_DE", "ja_JP", "fr" },
        { "pt_BR:en", "fr_FR.UTF-8", nullptr, nullptr, "pt" },
        { "", "C", "POSIX", "C.UTF-8", "en" },
        { nullptr, nullptr, nullptr, nullptr, "en" },
    };
    for (const auto& c : cases) {
        TestSupport::ScopedEnvironment environment;
        environment.set("LANGUAGE", c.language);
        environment.set("LC_ALL", c.all);
        environment.set("LC_MESSAGES", c.messages);
        environment.set("LANG", c.lang);
        // Asked afresh in each case, since the answer has to follow the environment as it is now.
        EXPECT_EQ(SystemMetrics::current()->userInterfaceLanguage(), c.expected) << (c.lang ? c.lang : "-");
    }
}

namespace {

// Overrides three values and inherits the rest, which lets the test tell replaced metrics from
// default ones.
class FixedMetrics : public SystemMetrics {
public:
    int keyboardSpeed() const override { return 0; }
    int systemDpi() const override { return 144; }
    int64_t installedMemoryKb() const override { return -1; }
};

} // namespace

TEST(SystemMetrics, TestsCanReplaceTheInstance)
{
    // Keeps the instance that was in place, both to compare inherited values and to restore it
    // below.
    auto previous = SystemMetrics::install(std::make_shared<FixedMetrics>());
    EXPECT_EQ(SystemMetrics::current()->systemDpi(), 144);
    EXPECT_EQ(SystemMetrics::current()->keyboardSpeed(), 0);
    EXPECT_EQ(SystemMetrics::current()->keyboardDelay(), previous->keyboardDelay()) << "the rest stays default";
    SystemMetrics::install(previous);
    EXPECT_EQ(SystemMetrics::current()->systemDpi(), 96);
    SystemMetrics::install(nullptr);
    EXPECT_EQ(SystemMetrics::current()->systemDpi(), 96) << "null restores the defaults";
}
