// A reader written by others: an input plug-in library (*.vti2) or a table handed
// over by a general plug-in, adapted to the reader contract.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "plugin/InputFile.h"
#include "plugin/InputPlugin.h"
#include "plugin/PluginModule.h"
#include "plugin/sdk/input.h"

namespace Plugin {

class ExternalInputPlugin : public InputPlugin {
public:
    // Loads the library and takes its table. Throws when it cannot be used.
    explicit ExternalInputPlugin(const std::wstring& path);
    // A table of a general plug-in: nothing is loaded. A null table throws.
    explicit ExternalInputPlugin(const INPUT_PLUGIN_TABLE* table);
    ~ExternalInputPlugin() override;

    std::shared_ptr<InputFile> open(const std::wstring& path, uint32_t track) override;
    void showSetting(PLUGIN_WINDOW owner) override;

    class ExternalInputFile : public InputFile {
    public:
        explicit ExternalInputFile(ExternalInputPlugin& owner);
        ~ExternalInputFile() override;
        std::shared_ptr<Media::ImageBuffer> readVideo(int32_t frame) override;
        std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t block) override;
        int32_t timeToFrame(double seconds) override;

    private:
        friend class ExternalInputPlugin;
        ExternalInputPlugin& owner_;
        const INPUT_PLUGIN_TABLE& table_;
        INPUT_HANDLE handle_ = nullptr;
    };

private:
    void initializeExternalInputPlugin(const INPUT_PLUGIN_TABLE* table);
    // The plug-in's lock, unless it declared its functions safe to call at once.
    std::unique_lock<std::mutex> lockPlugin();
    // Runs a table function through the guard with this plug-in's information text.
    template <typename R> R call(const std::function<R()>& function, const char* label, const char* place);
    bool openSteps(ExternalInputFile& file, const std::wstring& path, uint32_t track);

    std::unique_ptr<PluginModule> module_;
    INPUT_PLUGIN_TABLE table_ {};
    std::mutex mutex_;
};

} // namespace Plugin
