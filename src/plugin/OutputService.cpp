// The export menu's writers and the export run on its worker thread.
#include "plugin/OutputService.h"

#include <chrono>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "foundation/SyncTimer.h"
#include "platform/gui/MainLoop.h"
#include "plugin/AviFileSave.h"
#include "plugin/ExternalOutputPlugin.h"
#include "plugin/JpgFileSave.h"
#include "plugin/PngFileSave.h"
#include "plugin/SequentialFileSave.h"

namespace Plugin {

namespace {

uint64_t tickMilliseconds()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

OutputService::OutputService(Shell shell, System::IniFile* store)
    : shell_(std::move(shell))
    , store_(store)
{
    shell_.context.caches = &caches_;
    registerPlugin(std::make_shared<AviFileSave>());
    registerPlugin(std::make_shared<PngFileSave>());
    registerPlugin(std::make_shared<JpgFileSave>());
    registerPlugin(std::make_shared<SequentialFileSave>());
}

OutputService::~OutputService()
{
    for (const auto& plugin : plugins_)
        plugin->saveSettings();
    worker_.stop();
    caches_.video.stopWorker();
    caches_.audio.stopWorker();
}

void OutputService::registerPlugin(std::shared_ptr<OutputPlugin> plugin)
{
    try {
        System::Log::info(
            "Plugin::OutputService::registerPlugin", L"register output plugin [%ls]", plugin->name().c_str());
        plugins_.push_back(plugin);
        plugin->onInitialize(plugin->sectionName(), store_);
        ++registrationCount_;
    } catch (const std::exception& e) {
        if (!plugins_.empty() && plugins_.back() == plugin)
            plugins_.pop_back();
        if (shell_.showError)
            shell_.showError(System::toNarrow(
                System::formatString(L"failed to register output plugin. [%s]\n\n%s", typeid(e).name(), e.what())));
    }
}

void OutputService::registerPluginFile(const std::wstring& path)
{
    std::shared_ptr<OutputPlugin> plugin;
    try {
        plugin = std::make_shared<ExternalOutputPlugin>(path);
    } catch (const std::exception& e) {
        if (shell_.showError)
            shell_.showError(System::toNarrow(
                System::formatString(L"failed to register output plugin. [%s]\n\n%s", typeid(e).name(), e.what())));
        return;
    }
    registerPlugin(std::move(plugin));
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
    worker_.post(0, [this, file] {
        try {
            file->save();
        } catch (const std::exception& e) {
            std::string text = e.what();
            Platform::Gui::MainLoop::post([this, text] {
                failed_ = true;
                if (shell_.showError)
                    shell_.showError(text);
            });
        } catch (...) {
            // Nothing that is not an exception of ours may stop the end of the export.
            Platform::Gui::MainLoop::post([this] {
                failed_ = true;
                if (shell_.showError)
                    shell_.showError("unknown error.");
            });
        }
        Platform::Gui::MainLoop::post([this] { outputFileEnd(); });
    });
    current_ = file;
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

} // namespace Plugin
