// A media reader of the input service: its name, file filter and flags, its stored
// settings (priority and extension list) and the open operation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "plugin/InputFile.h"
#include "plugin/sdk/plugin.h"

namespace System {
class IniFile;
}

namespace Plugin {

class InputPlugin {
public:
    static constexpr uint32_t flagVideo = 1;
    static constexpr uint32_t flagAudio = 2;
    static constexpr uint32_t flagSetting = 4; // the reader has a settings dialog
    static constexpr uint32_t flagImage = 8; // the reader handles still-image types

    // fileFilter: display text and ';'-separated patterns, each ended by a NUL, as one
    // string (its own terminator ends the list).
    InputPlugin(std::wstring name, std::wstring fileFilter, std::wstring information, uint32_t flags);
    // Writes the settings back to the store given to initialize.
    virtual ~InputPlugin();
    InputPlugin(const InputPlugin&) = delete;
    InputPlugin& operator=(const InputPlugin&) = delete;

    // The opened file, or empty when this reader does not take the file. Throwing ends
    // the whole open attempt: no later reader is asked.
    virtual std::shared_ptr<InputFile> open(const std::wstring& path, uint32_t track) = 0;
    // Why this thread's last open returned empty for a file of the reader's own kind that
    // it could not read (a damaged file), for the user's message; empty when none was
    // noted. Cleared before each open.
    static void noteRefusal(const std::string& reason);
    static std::string takeRefusal();
    // Runs a reader's open of its file; when it throws, notes why as the refusal (the
    // system's words when a file call failed, else the failure's first line) and gives
    // false. The exception has logged its whole text.
    static bool openNotingRefusal(const std::function<void()>& open);
    // The reader's own settings dialog. Base: "not implement.".
    virtual void showSetting(PLUGIN_WINDOW owner);

    // Sets the default priority to index and loads the section "Input.<name>" of store.
    void initialize(int index, System::IniFile& store);
    // The "ext" setting split at ',' (lower-cased) when set, else the file filter's extensions.
    std::vector<std::wstring> getExtensionList() const;
    // Stores text as "ext", or an empty value when text is empty or the filter's own list.
    void setExtension(const std::wstring& text);

    const std::wstring& name() const { return name_; }
    const std::wstring& fileFilter() const { return fileFilter_; }
    const std::wstring& information() const { return information_; }
    uint32_t flags() const { return flags_; }
    // The stored settings, made by initialize: their section and default priority are
    // known only then.
    std::unique_ptr<System::Config::Int> priority;
    std::unique_ptr<System::Config::String> ext;

protected:
    // For readers that learn their texts after construction (plug-in tables).
    void setDescription(std::wstring name, std::wstring fileFilter, std::wstring information, uint32_t flags);

private:
    std::wstring name_;
    std::wstring fileFilter_;
    std::wstring information_;
    uint32_t flags_ = 0;
    std::string sectionName_;
    std::unique_ptr<System::Config::Group> group_;
    System::IniFile* store_ = nullptr;
};

} // namespace Plugin
