// The seam through which items that may name a scene ask the current project about its
// scenes; the edit model installs it. Without it no scene exists.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Effect {

class SceneLookup {
public:
    struct Functions {
        // Number of the scene of that name in the current project.
        std::function<std::optional<int>(const std::wstring& name)> findByName;
        // Name of scene `number`, when the current project has it.
        std::function<std::optional<std::wstring>(int number)> nameOf;
    };
    static void set(Functions functions);

    // While it lives, this thread asks the given functions instead of the installed ones:
    // a project being read or written answers for its own scenes.
    class Scope {
    public:
        explicit Scope(Functions functions);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Functions functions_;
        const Functions* previous_;
    };

    static std::optional<int> findByName(const std::wstring& name);
    static std::optional<std::wstring> nameOf(int number);
};

} // namespace Effect
