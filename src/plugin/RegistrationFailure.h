// The text shown when a plug-in or reader cannot be registered, and the guard every
// plug-in service registers through.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Plugin {

// "failed to register <kind> plugin. [<exception type>]\n\n<what>", with the type name
// readable, as the user would look it up ("System::Exception").
std::string registrationFailureText(const char* kind, const std::exception& error);

// Creates a plug-in and hands it to add. When either throws, the failure is logged at place
// and shown through showError (when set), and the service goes on without the plug-in.
template <class Registered>
void registerGuarded(const char* place, const char* kind, const std::function<std::shared_ptr<Registered>()>& create,
    const std::function<void(std::shared_ptr<Registered>)>& add,
    const std::function<void(const std::string& text)>& showError)
{
    try {
        std::shared_ptr<Registered> plugin = create();
        System::Log::info(place, "register %s plugin [%s]", kind, System::toNarrow(plugin->name()).c_str());
        add(std::move(plugin));
    } catch (const std::exception& e) {
        const std::string text = registrationFailureText(kind, e);
        System::Log::error(place, "%s", text.c_str());
        if (showError)
            showError(text);
    }
}

// Calls registerFile with the path of each file matching pattern ("*.vti2") in folder (a
// path variable is expanded) whose name isTrusted lets through. A question that throws was
// logged where it was raised and loads nothing.
void registerTrustedFiles(const std::wstring& folder, const wchar_t* pattern,
    const std::function<bool(const std::wstring& fileName)>& isTrusted,
    const std::function<void(const std::wstring& path)>& registerFile);

} // namespace Plugin
