// Plugin::OutputPlugin: a writer listed in the export menu: its name, file filter and
// flags, its settings, and the creation of one export through the save-file dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "foundation/Config.h"
#include "plugin/OutputFile.h"

namespace System {
class IniFile;
}

namespace Plugin {

class OutputPlugin {
public:
    static constexpr uint32_t flagVideo = 1;
    static constexpr uint32_t flagAudio = 2;
    static constexpr uint32_t flagSetting = 4;
    static constexpr uint32_t flagImage = 8;

    // What the save-file dialog is asked with. A writer with settings (flagSetting) adds
    // the text of its setting row and the action of the row's button, which opens its
    // settings and gives the row's new text; both are empty for the others.
    struct SavePathRequest {
        std::wstring title;
        std::wstring filter; // display text
        std::wstring pattern;
        std::wstring settingText;
        std::function<std::wstring()> changeSetting;
    };

    // What a writer needs to create an export: the save-file dialog (until the shell
    // fills it: the chosen path out, empty on cancel), the scene as it is now, the frame
    // source and the export caches.
    struct Context {
        std::function<std::wstring(const SavePathRequest& request)> askSavePath;
        std::function<OutputFile::SceneFormat()> scene;
        std::shared_ptr<OutputFrameSource> source;
        OutputFile::Caches* caches = nullptr;
        // A message box owned by the main window: the text, and whether it asks OK or
        // Cancel (true for OK; Cancel is the default) or only tells with OK.
        std::function<bool(const std::wstring& text, bool question)> messageBox;
    };

    OutputPlugin(std::wstring name, std::wstring filterText, std::wstring filterPattern, uint32_t flags);
    virtual ~OutputPlugin() = default;
    OutputPlugin(const OutputPlugin&) = delete;
    OutputPlugin& operator=(const OutputPlugin&) = delete;

    // One export, or empty when the dialog was cancelled. Main thread.
    virtual std::shared_ptr<OutputFile> createOutputFile(const Context& context) = 0;
    // The settings dialog; a writer without one throws "not implement.".
    virtual void showSetting();
    // A line on the current settings; the base gives the writer's name.
    virtual std::wstring getSettingText();
    // "1920x1080 / 30fps / 44.1khz / 00:10.00 / " for the scene and export range.
    std::wstring getOutputInfoText(const OutputFile::SceneFormat& scene) const;
    // Run once at registration with the writer's settings section ("Output." + name):
    // loads the writer's settings from store, the main settings store (may be null).
    virtual void onInitialize(const std::string& section, System::IniFile* store);

    const std::wstring& name() const { return name_; }
    std::string sectionName() const;
    // Writes the settings back to the store they were loaded from. The owner calls it
    // before letting the writer go: the settings are members of the derived writer and
    // are gone by the time this base is destroyed.
    void saveSettings() const;

protected:
    // Writers that learn their description later (from a plug-in's table) set it here.
    void setDescription(std::wstring name, std::wstring filterText, std::wstring filterPattern, uint32_t flags);
    // The path from the save-file dialog titled with the writer's name; empty on cancel.
    // A writer with settings offers them in the dialog's setting row.
    std::wstring askPath(const Context& context);
    // An export of type File to the path the save-file dialog gives, or empty on cancel:
    // made from the path, the scene, the frame source, the caches and then rest.
    template <typename File, typename... Rest>
    std::shared_ptr<OutputFile> createForPath(const Context& context, Rest&&... rest)
    {
        std::wstring path = askPath(context);
        if (path.empty())
            return {};
        return std::make_shared<File>(
            path, context.scene(), context.source, *context.caches, std::forward<Rest>(rest)...);
    }
    // The writer's own settings, in its section.
    System::Config::Group& settings() { return group_; }

private:
    std::wstring name_;
    std::wstring filterText_;
    std::wstring filterPattern_;
    uint32_t flags_;
    std::string section_;
    System::Config::Group group_;
    System::IniFile* store_ = nullptr;
};

} // namespace Plugin
