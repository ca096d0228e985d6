/*
 * Builds the message for a failed registration and walks a folder's matching files, passing on to
 * the caller's registerFile just those that the caller's isTrusted accepts.
 */
#include "plugin/RegistrationFailure.h"

#include <typeinfo>

#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/TypeName.h"

namespace Plugin {

std::string registrationFailureText(const char* kind, const std::exception& error)
{
    // typeid on the reference names the exception's actual class, not std::exception.
    return std::string("failed to register ") + kind + " plugin. [" + System::typeName(typeid(error)) + "]\n\n"
        + error.what();
}

void registerTrustedFiles(const std::wstring& folder, const wchar_t* pattern,
    const std::function<bool(const std::wstring& fileName)>& isTrusted,
    const std::function<void(const std::wstring& path)>& registerFile)
{
    std::wstring expanded = folder;
    System::FileName::expandVariable(expanded);
    for (const auto& found : System::File::findFiles(expanded + L"/" + pattern, expanded)) {
        const size_t slash = found.path.find_last_of(L'/');
        const std::wstring name = slash == std::wstring::npos ? found.path : found.path.substr(slash + 1);
        // Stays false when the question throws, so that file is skipped and the loop goes on.
        bool trusted = false;
        try {
            trusted = isTrusted(name);
        } catch (const std::exception&) {
        }
        if (trusted)
            registerFile(found.path);
    }
}

} // namespace Plugin
