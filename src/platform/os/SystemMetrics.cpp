/*
 * Supplies built-in desktop values, asks the system for memory and language, and holds the one
 * shared instance the process reads. Derived classes override the virtual getters and are put in
 * place with install(); current() hands out shared ownership, so a reader keeps its object alive
 * even after another replaces it.
 */
#include "platform/os/SystemMetrics.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unistd.h>

namespace Platform::Os {

namespace {

std::mutex instanceMutex;
// Built on first use. The reference is to the shared pointer itself, so callers hold instanceMutex
// while they use it.
std::shared_ptr<const SystemMetrics>& instance()
{
    static std::shared_ptr<const SystemMetrics> metrics = std::make_shared<SystemMetrics>();
    return metrics;
}

// "ja_JP.UTF-8" -> "ja"; "C" and "POSIX" say nothing about a language.
std::string languageOf(std::string_view locale)
{
    // Without a separator the whole text is kept; a LANGUAGE list such as "de:en" yields its first
    // entry, "de".
    auto end = locale.find_first_of("_.@:");
    std::string_view code = locale.substr(0, end);
    if (code.empty() || code == "C" || code == "POSIX")
        return {};
    return std::string(code);
}

} // namespace

// Defaults follow the usual Linux desktop settings: 500 ms delay, about 33 repeats a
// second, a 1 s caret cycle, an 8-pixel drag threshold and a 400 ms double-click.
int SystemMetrics::keyboardDelay() const { return 1; }
int SystemMetrics::keyboardSpeed() const { return 31; }
int SystemMetrics::caretBlinkTime() const { return 500; }
int SystemMetrics::dragWidth() const { return 8; }
int SystemMetrics::dragHeight() const { return 8; }
int SystemMetrics::doubleClickTime() const { return 400; }
int SystemMetrics::systemDpi() const { return 96; }
int SystemMetrics::screenWidth() const { return 1920; }
int SystemMetrics::screenHeight() const { return 1080; }

int64_t SystemMetrics::installedMemoryKb() const
{
    // sysconf can return -1 without touching errno, so an old value must not pass for the reason.
    errno = 0;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        if (errno == 0)
            errno = ENOSYS;
        return -1;
    }
    // With 4096-byte pages each page counts 4 KB, so 1,000,000 pages give 4,000,000.
    return static_cast<int64_t>(pages) * (pageSize / 1024);
}

std::string SystemMetrics::userInterfaceLanguage() const
{
    for (const char* variable : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        // A value of "C" does not end the search; the next variable is tried.
        std::string language = languageOf(value);
        if (!language.empty())
            return language;
    }
    return "en";
}

std::shared_ptr<const SystemMetrics> SystemMetrics::current()
{
    std::lock_guard lock(instanceMutex);
    return instance();
}

std::shared_ptr<const SystemMetrics> SystemMetrics::install(std::shared_ptr<const SystemMetrics> metrics)
{
    if (!metrics)
        metrics = std::make_shared<SystemMetrics>();
    std::lock_guard lock(instanceMutex);
    // After the swap metrics holds the previous instance, which the caller receives and may put
    // back later.
    std::swap(instance(), metrics);
    return metrics;
}

} // namespace Platform::Os
