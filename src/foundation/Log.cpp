/*
 * Turns printf-style calls, narrow or wide, into narrow text and passes it to one process-wide
 * handler. Each front end formats into a fixed buffer and calls send(), which runs the handler
 * under a shared lock, while setHandler() takes the same lock exclusively to swap it. The starting
 * handler formats each line and drops it, so logging works before a real one is set. formatLine()
 * builds the dated line for handlers that want it.
 */
#include "foundation/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <shared_mutex>

#include "foundation/StringHelper.h"

namespace System::Log {

const Type VERBOSE { "VERBOSE", 1, 0xCCCCCC };
const Type INFO { "INFO", 2, 0xFFFFFF };
const Type WARN { "WARN", 3, 0xFFFF7F };
const Type ERROR { "ERROR", 4, 0xFF7F7F };
const Type PLUGIN { "PLUGIN", 2, 0x7FFF7F };
const Type SCRIPT { "SCRIPT", 2, 0x7FFF7F };

namespace {

// In characters, including the terminator: longer messages are cut to 1023.
constexpr size_t bufferSize = 1024;

Handler& handler()
{
    // Starts with a callable handler, because send() calls it without testing for an empty one.
    static Handler instance = formattingOnlyHandler();
    return instance;
}

// Every call of the handler holds this shared, so a swap waits until no thread is still
// inside the handler it takes out: the caller may destroy what that handler points at.
std::shared_mutex& handlerLock()
{
    static std::shared_mutex instance;
    return instance;
}

// A handler that logs again on its own thread already holds the lock.
thread_local int handlerDepth = 0;

// Set in a process copy where the other threads are gone: a lock they held stays held.
std::atomic<bool> lockingDropped { false };

std::string formatNarrow(const char* format, va_list args)
{
    char buffer[bufferSize];
    int n = std::vsnprintf(buffer, bufferSize, format, args);
    // An encoding error gives an empty message; a text that is merely too long returns a positive
    // count and is kept, cut to the buffer.
    if (n < 0)
        buffer[0] = '\0';
    buffer[bufferSize - 1] = '\0';
    return buffer;
}

std::string formatWide(const wchar_t* format, va_list args)
{
    wchar_t buffer[bufferSize];
    // vswprintf returns -1 when the text was cut; what it wrote is kept.
    int n = std::vswprintf(buffer, bufferSize, format, args);
    if (n < 0 && buffer[0] == L'\0')
        buffer[0] = L'\0';
    buffer[bufferSize - 1] = L'\0';
    return toNarrow(std::wstring_view(buffer));
}

void send(const Type& type, const char* function, const std::string& text)
{
    std::shared_lock<std::shared_mutex> lock;
    // Locked only on the outermost call. Taking the shared lock again on the same thread is not
    // allowed, and could deadlock with a setHandler() waiting in between.
    if (handlerDepth == 0 && !lockingDropped.load(std::memory_order_relaxed))
        lock = std::shared_lock(handlerLock());
    ++handlerDepth;
    // Restores the depth even when the handler throws. Declared after the lock, it is destroyed
    // first, so the depth is back before the lock is released.
    struct Leave {
        ~Leave() { --handlerDepth; }
    } leave;
    handler()(type, function, text.c_str());
}

} // namespace

Handler formattingOnlyHandler()
{
    return [](const Type& type, const char* function, const char* text) { (void)formatLine(type, function, text); };
}

void setHandler(Handler& newHandler)
{
    // The swap hands the old handler back through newHandler. It must not be called from inside a
    // handler: the thread would wait for the shared lock it holds itself.
    std::unique_lock lock(handlerLock());
    std::swap(handler(), newHandler);
}

void setHandlerInCopy(Handler& newHandler)
{
    // Takes no lock, since its holder may no longer exist. The flag is never cleared, so send()
    // goes without locking from here on.
    lockingDropped.store(true);
    std::swap(handler(), newHandler);
}

std::string formatLine(const Type& type, const char* function, const char* text, const std::tm& t)
{
    char buffer[bufferSize];
    // tm_mon counts from 0, hence the + 1. The prefix shares the buffer with the text, so a long
    // message is cut earlier here than in the front ends.
    int n = std::snprintf(buffer, bufferSize, "[%02d/%02d %02d:%02d:%02d] [%s] [%s] %s\n", t.tm_mon + 1, t.tm_mday,
        t.tm_hour, t.tm_min, t.tm_sec, type.name, function ? function : "", text ? text : "");
    if (n < 0)
        buffer[0] = '\0';
    buffer[bufferSize - 1] = '\0';
    return buffer;
}

std::string formatLine(const Type& type, const char* function, const char* text)
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    // The _r form fills a local tm, so threads logging at once do not share localtime's static
    // result.
    localtime_r(&now, &local);
    return formatLine(type, function, text, local);
}

// Each use defines the narrow and wide overloads of one front end. The text is complete and the
// argument list ended before send() runs, so the handler never sees the caller's arguments.
#define VETREL2_LOG_FRONT_END(name, type)                                                                              \
    void name(const char* function, const char* format, ...)                                                           \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        std::string text = formatNarrow(format, args);                                                                 \
        va_end(args);                                                                                                  \
        send(type, function, text);                                                                                    \
    }                                                                                                                  \
    void name(const char* function, const wchar_t* format, ...)                                                        \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        std::string text = formatWide(format, args);                                                                   \
        va_end(args);                                                                                                  \
        send(type, function, text);                                                                                    \
    }

VETREL2_LOG_FRONT_END(verbose, VERBOSE)
VETREL2_LOG_FRONT_END(info, INFO)
VETREL2_LOG_FRONT_END(warn, WARN)
VETREL2_LOG_FRONT_END(error, ERROR)
#undef VETREL2_LOG_FRONT_END

void script(const wchar_t* source, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatNarrow(format, args);
    va_end(args);
    // The script's source takes the place of the function name; null becomes an empty text. The
    // temporary string lives until send() returns.
    send(SCRIPT, toNarrow(std::wstring_view(source ? source : L"")).c_str(), text);
}

void script(const wchar_t* source, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatWide(format, args);
    va_end(args);
    send(SCRIPT, toNarrow(std::wstring_view(source ? source : L"")).c_str(), text);
}

void print(const Type& type, const wchar_t* source, const wchar_t* text)
{
    // The text is not used as a format, so percent signs in it are printed as they are. The limit
    // counts bytes after the conversion, which keeps the message within the same 1023 as the
    // formatted ones.
    std::string narrow = toNarrow(std::wstring_view(text ? text : L""));
    if (narrow.size() >= bufferSize)
        narrow.resize(bufferSize - 1);
    send(type, toNarrow(std::wstring_view(source ? source : L"")).c_str(), narrow);
}

} // namespace System::Log
