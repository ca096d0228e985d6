// The log front ends: every diagnostic line of the system goes through one
// process-wide handler as (type, function name, text).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace System::Log {

// One record per log type; records are compared by address.
struct Type {
    const char* name;
    int level;
    uint32_t colour; // 0xRRGGBB, used by the log pane
};

extern const Type VERBOSE;
extern const Type INFO;
extern const Type WARN;
extern const Type ERROR;
extern const Type PLUGIN;
extern const Type SCRIPT;

using Handler = std::function<void(const Type& type, const char* function, const char* text)>;

// Swaps the given handler into the process-wide one; the caller gets the old handler back.
// It returns once no other thread is still running the old one.
void setHandler(Handler& handler);

// The same in a process copy left with one thread: it neither waits nor locks again.
void setHandlerInCopy(Handler& handler);

// The handler in force before any logger installs itself: it formats the line and drops it.
Handler formattingOnlyHandler();

// "[MM/DD hh:mm:ss] [TYPE] [function] text\n", cut at 1023 characters.
std::string formatLine(const Type& type, const char* function, const char* text, const std::tm& localTime);
std::string formatLine(const Type& type, const char* function, const char* text);

// printf-style front ends. Wide formats follow the C library: "%ls" for a wide string argument.
void verbose(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));
void verbose(const char* function, const wchar_t* format, ...);
void info(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));
void info(const char* function, const wchar_t* format, ...);
void warn(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));
void warn(const char* function, const wchar_t* format, ...);
void error(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));
void error(const char* function, const wchar_t* format, ...);
// Script lines name the script (a wide name) as their function.
void script(const wchar_t* source, const char* format, ...) __attribute__((format(printf, 2, 3)));
void script(const wchar_t* source, const wchar_t* format, ...);
// A ready text (not a format) from a named source.
void print(const Type& type, const wchar_t* source, const wchar_t* text);

} // namespace System::Log
