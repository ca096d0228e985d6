// The export menu's writers and the export run on its worker thread.
#include "plugin/OutputService.h"

#include <chrono>

#include "foundation/Exception.h"
#include "foundation/FileFailure.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "foundation/SyncTimer.h"
#include "platform/gui/MainLoop.h"
#include "plugin/AviFileSave.h"
#include "plugin/ExternalOutputPlugin.h"
#include "plugin/JpgFileSave.h"
#include "plugin/PngFileSave.h"
#include "plugin/RegistrationFailure.h"
#include "plugin/SequentialFileSave.h"
#include "script/ScriptExportState.h"

namespace Plugin {

namespace {

uint64_t tickMilliseconds()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

OutputService::OutputService(Shell shell, System::IniFile* store, const std::wstring& pluginFolder)
    : shell_(std::move(shell))
    , store_(store)
{
    shell_.context.caches = &caches_;
    registerPlugin(std::make_shared<AviFileSave>());
    registerPlugin(std::make_shared<PngFileSave>());
    registerPlugin(std::make_shared<JpgFileSave>());
    registerPlugin(std::make_shared<SequentialFileSave>());

    if (shell_.isTrusted && !pluginFolder.empty())
        registerPluginFolder(pluginFolder, shell_.isTrusted);
}

void OutputService::registerPluginFolder(
    const std::wstring& pluginFolder, const std::function<bool(const std::wstring&)>& isTrusted)
{
    registerTrustedFiles(
        pluginFolder, L"*.vto2", isTrusted, [this](const std::wstring& path) { registerPluginFile(path); });
}

OutputService::~OutputService()
{
    for (const auto& plugin : plugins_)
        plugin->saveSettings();
    worker_.stop();
    caches_.video.stopWorker();
    caches_.audio.stopWorker();
}

void OutputService::registerPlugin(const std::function<std::shared_ptr<OutputPlugin>()>& create)
{
    registerGuarded<OutputPlugin>(
        "Plugin::OutputService::registerPlugin", "output", create,
        [this](std::shared_ptr<OutputPlugin> plugin) {
            plugin->onInitialize(plugin->sectionName(), store_);
            plugins_.push_back(std::move(plugin));
            ++registrationCount_;
        },
        shell_.showError);
}

void OutputService::registerPlugin(std::shared_ptr<OutputPlugin> plugin)
{
    registerPlugin([&] { return std::move(plugin); });
}

void OutputService::registerPlugin(const OUTPUT_PLUGIN_TABLE* table)
{
    registerPlugin([&] { return std::make_shared<ExternalOutputPlugin>(table); });
}

void OutputService::registerPluginFile(const std::wstring& path)
{
    registerPlugin([&] { return std::make_shared<ExternalOutputPlugin>(path); });
}

void OutputService::outputFile(int index)
{
    if (index < 0 || index >= int(plugins_.size()))
        throw System::Exception("Plugin::OutputService::outputFile", "not found output plugin.");
    if (current_)
        return;
    std::shared_ptr<OutputFile> file = plugins_[size_t(index)]->createOutputFile(shell_.context);
    if (!file)
        return;
    System::Log::info("Plugin::OutputService::outputFile", L"export file start : %ls", file->path().c_str());
    // The main thread's end of the export runs only while the service still exists.
    std::weak_ptr<OutputService*> alive = alive_;
    auto onMain = [alive](std::function<void(OutputService&)> step) {
        Platform::Gui::MainLoop::post([alive, step = std::move(step)] {
            if (auto self = alive.lock())
                step(**self);
        });
    };
    // Set before the first frame is rendered, so scripts of every frame see the export,
    // and a plug-in asking from another thread for an edit section is refused from the
    // first frame on.
    ScriptExportState::setSaving(true);
    current_ = file;
    running_ = true;
    worker_.post(0, [file, onMain] {
        std::string error;
        System::FileFailure::clear();
        try {
            file->save();
        } catch (const std::exception& e) {
            // "failed to open file." names the file; the user also needs to know why
            // (a folder that is read-only, a full disk).
            error = System::FileFailure::withReason(e.what());
        } catch (...) {
            // Nothing that is not an exception of ours may stop the end of the export.
            error = "unknown error.";
        }
        if (!error.empty())
            onMain([error](OutputService& service) {
                service.failed_ = true;
                if (service.shell_.showError)
                    service.shell_.showError(error);
            });
        onMain([](OutputService& service) { service.outputFileEnd(); });
    });
    failed_ = false;
    file->startTime = tickMilliseconds();
    if (!inputLocked_) {
        inputLocked_ = true;
        if (shell_.setInputLock)
            shell_.setInputLock(true);
    }
    updateProgressText();
    if (!timer_)
        timer_ = std::make_unique<Sync::Timer>([this] { updateProgressText(); });
    timer_->setInterval(progressInterval);
}

void OutputService::updateProgressText()
{
    if (!current_ || !shell_.setStatus)
        return;
    float total = float(current_->progressTotal.load());
    float fraction = total != 0 ? float(current_->progressDone.load()) / total : 0.0f;
    shell_.setStatus(L"ファイル出力中", current_->getProgressText(tickMilliseconds()), fraction);
}

void OutputService::outputFileEnd()
{
    if (!current_)
        return;
    worker_.flush();
    caches_.empty();
    if (timer_)
        timer_->clear();
    if (shell_.setStatus)
        shell_.setStatus({}, {}, 0.0f);
    if (inputLocked_) {
        inputLocked_ = false;
        if (shell_.setInputLock)
            shell_.setInputLock(false);
    }
    if (current_->abort) {
        System::Log::info("Plugin::OutputService::outputFileEnd", "export file cancel");
    } else {
        // A failed export has been reported as such; telling the user it completed
        // would contradict that.
        if (current_->notify() && !failed_) {
            if (shell_.notifyOutputComplete)
                shell_.notifyOutputComplete();
            std::wstring sound = shell_.completeSoundFile ? shell_.completeSoundFile() : std::wstring();
            if (!sound.empty() && shell_.playSound) {
                try {
                    shell_.playSound(sound);
                } catch (const std::exception&) {
                    // Logged when it was raised; a missing sound does not spoil the export.
                }
            }
        }
        System::Log::info("Plugin::OutputService::outputFileEnd", "export file complete");
    }
    current_.reset();
    running_ = false;
    ScriptExportState::setSaving(false);
    if (onExportEnded)
        onExportEnded();
}

void OutputService::confirmAbort()
{
    if (!current_ || current_->abort)
        return;
    bool ok = shell_.askAbort && shell_.askAbort(L"ファイル出力を中断しますか？");
    if (ok && current_)
        current_->abort = 1;
}

void OutputService::abortAndWait()
{
    if (!current_)
        return;
    current_->abort = 1;
    outputFileEnd(); // waits for the worker first
}

} // namespace Plugin
