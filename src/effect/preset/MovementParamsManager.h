// The movement parameter presets: those shipped with the installation and those the
// user saved in the defaults folder, kept by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "effect/preset/MovementParamsDefine.h"

namespace Effect {

class MovementParamsManager {
public:
    using ErrorReporter = std::function<void(const std::wstring& text)>;
    // installFolder, defaultFolder: "%AppInstall%" and "%Default%" expanded when empty.
    explicit MovementParamsManager(
        ErrorReporter reportError = {}, std::wstring installFolder = {}, std::wstring defaultFolder = {});

    // The key-value lines of a parameter file: ';' comments, empty lines and lines
    // without exactly one '=' skipped. A file that cannot be read gives none.
    static std::vector<std::pair<std::string, std::string>> readKeyValues(const std::wstring& path);
    static std::vector<std::pair<std::string, std::string>> parseKeyValues(std::string_view text);

    // The built-in file, then the user's files in name order.
    void load();
    void registerMovementParams(const std::wstring& path, bool builtin);
    std::vector<MovementParamsDefine*> getSortedList() const;
    std::vector<std::wstring> getLabelList() const;

private:
    void reportError(const std::wstring& text) const;

    ErrorReporter reportError_;
    std::wstring installFolder_;
    std::wstring defaultFolder_;
    std::unordered_map<std::wstring, std::unique_ptr<MovementParamsDefine>> presets_;
    int order_ = 0;
};

} // namespace Effect
