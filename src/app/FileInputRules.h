// What a file dropped or opened by the user becomes, for the edit commands: the registry's
// file-type rules fed by the program's media readers, and the streams a media file holds.
#pragma once

#include <optional>
#include <string>

#include "catalogue/FileTypeRules.h"
#include "edit/CommandHooks.h"

namespace Plugin {
class InputService;
}

namespace App {

class FileInputRules {
public:
    explicit FileInputRules(Plugin::InputService& input);

    // Whether the file can become an object; the file is not opened.
    bool isObjectFile(const std::wstring& path) const;
    // The name of the input effect for the file; empty when none reads it.
    std::wstring inputEffectNameForFile(const std::wstring& path) const;
    // Why no input effect reads the file, for the user: a folder, or the reader's failure.
    std::wstring whyNoInputForFile(const std::wstring& path) const;
    // The file's streams, video first then audio; nothing when no reader opens it.
    std::optional<Edit::MediaFileInfo> openMediaFile(const std::wstring& path) const;

    // Puts the rules into the edit commands' hooks.
    void install(Edit::CommandHooks& hooks) const;

private:
    Plugin::InputService& input_;
    Effect::FileTypeRules rules_;
};

} // namespace App
