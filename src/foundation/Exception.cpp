/*
 * Turns failures into the text shown to the user and writes the matching log line. The public
 * constructors take a ready message, while the factories start from an error code, a library's own
 * message or a recorded fault. Errno values pass through toResultCode() and then systemMessage(),
 * and fromLastError() and fromErrno() both end in fromHResult(), so one failure is logged once.
 * captureStructured() only fills a record and logs nothing; fromStructured() later makes the
 * exception from it. The text lives in a fixed array inside the object, so copying an exception
 * allocates nothing.
 */
#include "foundation/Exception.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <dlfcn.h>
#include <string>

#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/os/ErrorText.h"

namespace System {

namespace {

constexpr const char* logFunction = "Exception";

// Cuts to size - 1 characters and always terminates; a null source gives an empty text.
void copyCut(char* target, size_t size, const char* source) { std::snprintf(target, size, "%s", source ? source : ""); }

} // namespace

// Text beyond maxText is cut at the end, so a very long note pushes out the place that follows it.
// A formatting error leaves an empty text.
void Exception::setText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text_, sizeof(text_), format, args);
    va_end(args);
    if (n < 0)
        text_[0] = '\0';
    text_[maxText] = '\0';
}

Exception::Exception(const char* place, const char* message, const char* note)
{
    if (!note) {
        Log::error(logFunction, "%s in %s()", message, place);
        setText("%s\n\n[Place]\n%s()", message, place);
        return;
    }
    Log::error(logFunction, "%s in %s() [%s]", message, place, note);
    setText("%s\n\n[Note]\n%s\n\n[Place]\n%s()", message, note, place);
}

// A plain nullptr would fit the narrow and the wide note equally well and be ambiguous; this
// overload catches it and means no note.
Exception::Exception(const char* place, const char* message, std::nullptr_t)
    : Exception(place, message, static_cast<const char*>(nullptr))
{
}

Exception::Exception(const char* place, const char* message)
    : Exception(place, message, static_cast<const char*>(nullptr))
{
}

Exception::Exception(const char* place, const char* message, const wchar_t* noteFormat, ...)
{
    wchar_t buffer[maxText + 1];
    va_list args;
    va_start(args, noteFormat);
    int n = std::vswprintf(buffer, maxText + 1, noteFormat, args);
    va_end(args);
    if (n < 0 && std::wcslen(buffer) > maxText)
        buffer[0] = L'\0';
    buffer[maxText] = L'\0';
    // The finished note is passed on as an argument, so percent signs in it are not read as a
    // format.
    std::string note = toNarrow(std::wstring_view(buffer));
    Log::error(logFunction, "%s in %s() [%s]", message, place, note.c_str());
    setText("%s\n\n[Note]\n%s\n\n[Place]\n%s()", message, note.c_str(), place);
}

// 2 becomes 0x80070002. Zero stays 0, and a negative code is taken as a result code already and
// keeps its bits.
uint32_t Exception::toResultCode(int code)
{
    if (code > 0)
        return (static_cast<uint32_t>(code) & 0xFFFF) | 0x80070000u;
    return static_cast<uint32_t>(code);
}

// Reverses toResultCode(): 0x80070002 looks up error 2, while a code with other upper bits has no
// system text. Returns buffer, cut to size.
const char* Exception::systemMessage(uint32_t hr, char* buffer, size_t size)
{
    std::string text;
    if (hr == 0)
        text = Platform::Os::errorText(0);
    else if ((hr & 0xFFFF0000u) == 0x80070000u)
        text = Platform::Os::errorText(static_cast<int>(hr & 0xFFFF));
    else
        text = "unknown error";
    copyCut(buffer, size, text.c_str());
    return buffer;
}

Exception Exception::fromLastError(const char* call, const char* place)
{
    int code = Platform::Os::lastError();
    return fromErrno(call, place, code);
}

Exception Exception::fromErrno(const char* call, const char* place, int code)
{
    return fromHResult(call, place, toResultCode(code));
}

Exception Exception::fromHResult(const char* call, const char* place, uint32_t hr)
{
    // At most 511 characters of system text, which leaves about half of the exception's own text
    // for the call and the place.
    char message[512];
    systemMessage(hr, message, sizeof(message));
    Log::error(logFunction, "%s() failed in %s() [%s] (HRESULT: 0x%08X)", call, place, message, hr);
    Exception e;
    e.setText("%s() failed.\n\n[Note]\nHRESULT: 0x%08X\n%s\n\n[Place]\n%s()", call, hr, message, place);
    return e;
}

Exception Exception::fromCode(const char* call, const char* place, int code, const char* text)
{
    // Libraries may give no text, either null or empty.
    const char* message = text && *text ? text : "unknown error";
    Log::error(
        logFunction, "%s() failed in %s() [%s] (Code: 0x%08X)", call, place, message, static_cast<unsigned>(code));
    Exception e;
    e.setText(
        "%s() failed.\n\n[Note]\nCode: 0x%08X\n%s\n\n[Place]\n%s()", call, static_cast<unsigned>(code), message, place);
    return e;
}

Exception Exception::fromError(const char* place, int code)
{
    char message[512];
    // The code makes a round trip: 12 becomes 0x8007000C and is looked up as 12 again. The code
    // itself is not shown, only its text.
    systemMessage(toResultCode(code), message, sizeof(message));
    Log::error(logFunction, "%s in %s()", message, place);
    Exception e;
    e.setText("%s\n\n[Place]\n%s()", message, place);
    return e;
}

Exception Exception::fromStructured(const char* call, const char* place, const StructuredExceptionInfo& info)
{
    Log::error(logFunction, "%s() structured exception in %s() [Code: 0x%08X Address: 0x%p Module: %s]", call, place,
        info.code, info.address, info.module);
    Exception e;
    e.setText("%s() structured exception\n\n[Note]\nCode: 0x%08X\nAddress 0x%p\nModule: %s\n\n[Place]\n%s()", call,
        info.code, info.address, info.module, place);
    return e;
}

Exception Exception::fromStructured(
    const char* call, const char* place, const StructuredExceptionInfo& info, const wchar_t* plugin)
{
    // A null name becomes an empty one, since a string view must not be built from a null pointer.
    std::string name = toNarrow(std::wstring_view(plugin ? plugin : L""));
    Log::error(logFunction, "%s() structured exception in %s() [Code: 0x%08X Address: 0x%p Module: %s Plugin: %s]",
        call, place, info.code, info.address, info.module, name.c_str());
    Exception e;
    e.setText(
        "%s() structured exception\n\n[Note]\nCode: 0x%08X\nAddress 0x%p\nModule: %s\n\n[Place]\n%s()\n\n[Plugin]\n%s",
        call, info.code, info.address, info.module, place, name.c_str());
    return e;
}

void Exception::captureStructured(void* address, uint32_t code, StructuredExceptionInfo& info)
{
    info.address = address;
    info.code = code;
    // Set first, so each early return below leaves a complete record.
    copyCut(info.module, sizeof(info.module), "unknown");
    Dl_info found {};
    // dladdr() returns 0 when no loaded object holds the address.
    if (!address || dladdr(address, &found) == 0 || !found.dli_fname || !*found.dli_fname)
        return;
    // Only the file name, not its folder.
    const char* name = std::strrchr(found.dli_fname, '/');
    // "/usr/lib/libm.so" gives "libm.so"; a name without a slash is kept whole.
    copyCut(info.module, sizeof(info.module), name ? name + 1 : found.dli_fname);
}

} // namespace System
