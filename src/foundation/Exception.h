// The one kind of exception of the system: its what() text is already the text
// the user is shown, and building one writes the ERROR log line.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace System {

// Error codes for failures that have no failing call (errno values).
namespace ErrorCode {
constexpr int shortRead = ENODATA; // fewer bytes than asked before the end of a file
constexpr int shortWrite = ENOSPC; // fewer bytes written than asked
constexpr int outOfMemory = ENOMEM;
} // namespace ErrorCode

// What the fatal-fault guard records about a fault inside a module's code.
struct StructuredExceptionInfo {
    void* address = nullptr;
    uint32_t code = 0; // the signal number
    char module[256] = {}; // file name of the module holding address, or "unknown"
};

class Exception : public std::exception {
public:
    static constexpr size_t maxText = 1023;

    // The program's own checks: "message\n\n[Note]\nnote\n\n[Place]\nplace()".
    Exception(const char* place, const char* message, const char* note);
    Exception(const char* place, const char* message, std::nullptr_t);
    Exception(const char* place, const char* message);
    // The same with a note printed from a wide format ("%ls" for wide strings).
    // Data (file names, ini context) goes in as an argument, never as the format.
    Exception(const char* place, const char* message, const wchar_t* noteFormat, ...);

    // A call of the operating system failed and set errno (read first, before anything can change it).
    static Exception fromLastError(const char* call, const char* place);
    // The same with an errno value the caller already holds.
    static Exception fromErrno(const char* call, const char* place, int code);
    // A call failed with a 32-bit result code (0x8007xxxx carries an errno value).
    static Exception fromHResult(const char* call, const char* place, uint32_t hr);
    // A library call failed with its own error code and message (GL, EGL, a codec library).
    static Exception fromCode(const char* call, const char* place, int code, const char* text);
    // A failure with an error code but no failing call (see ErrorCode).
    static Exception fromError(const char* place, int code);
    // A fatal fault inside a guarded call of a module, optionally of a named plug-in.
    static Exception fromStructured(const char* call, const char* place, const StructuredExceptionInfo& info);
    static Exception fromStructured(
        const char* call, const char* place, const StructuredExceptionInfo& info, const wchar_t* plugin);
    // Fills info for a fault at address (module looked up among the loaded objects).
    static void captureStructured(void* address, uint32_t code, StructuredExceptionInfo& info);

    // An errno value as a 32-bit result code: c > 0 gives 0x80070000 | (c & 0xFFFF).
    static uint32_t toResultCode(int code);
    // The system text for a result code; "unknown error" when there is none.
    static const char* systemMessage(uint32_t hr, char* buffer, size_t size);

    const char* what() const noexcept override { return text_; }

private:
    Exception() = default;
    void setText(const char* format, ...) __attribute__((format(printf, 2, 3)));

    char text_[maxText + 1] = {};
};

} // namespace System
