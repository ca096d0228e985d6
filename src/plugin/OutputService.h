// Plugin::OutputService: the registered writers, and the one export at a time that runs
// on the "OutputFileWorker" thread with progress, input lock, abort and completion.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/WorkerThread.h"
#include "plugin/OutputFile.h"
#include "plugin/OutputPlugin.h"
#include "plugin/sdk/output.h"

namespace Sync {
class Timer;
}
namespace System {
class IniFile;
}

namespace Plugin {

class OutputService {
public:
    // What the service needs of the application shell, which fills these in; any may be
    // empty. All run on the main thread.
    struct Shell {
        // Greys (true) or enables the menus and routes input to the abort question.
        std::function<void(bool locked)> setInputLock;
        // The footer: status, detail and progress 0 … 1; empty texts clear it.
        std::function<void(const std::wstring& status, const std::wstring& detail, float progress)> setStatus;
        // The tray message of a finished export.
        std::function<void()> notifyOutputComplete;
        // Plays the completion sound file.
        std::function<void(const std::wstring& file)> playSound;
        // Shows an error text (an export's failure, a writer that cannot register).
        std::function<void(const std::string& text)> showError;
        // Asks "ファイル出力を中断しますか？"; true for OK.
        std::function<bool(const std::wstring& question)> askAbort;
        // The parts of a writer's export: save-file dialog, current scene, frame source.
        OutputPlugin::Context context;
        // The completion sound file ("OutputCompleteSoundFile" of section "Edit").
        std::function<std::wstring()> completeSoundFile;
        // Whether an output plug-in file (name without folder) may be loaded; without
        // it the plug-in folder is not scanned.
        std::function<bool(const std::wstring& fileName)> isTrusted;
    };

    // Registers the built-in writers, then the trusted *.vto2 libraries of pluginFolder
    // (variables allowed). store is the main settings store the writers' settings are
    // loaded from and saved to (may be null).
    OutputService(Shell shell, System::IniFile* store, const std::wstring& pluginFolder = {});
    // Registers the *.vto2 libraries of a folder (variables allowed) that isTrusted lets
    // through. The program calls it once its dialogs exist, so that a new plug-in can be
    // asked about.
    void registerPluginFolder(
        const std::wstring& pluginFolder, const std::function<bool(const std::wstring& fileName)>& isTrusted);
    ~OutputService();
    OutputService(const OutputService&) = delete;
    OutputService& operator=(const OutputService&) = delete;

    // Appends a writer and loads its settings; a writer that fails is reported and dropped.
    void registerPlugin(std::shared_ptr<OutputPlugin> plugin);
    // A table handed over in-process by a general plug-in.
    void registerPlugin(const OUTPUT_PLUGIN_TABLE* table);
    // Loads an output plug-in library (trusted by the caller) and registers its writer.
    void registerPluginFile(const std::wstring& path);
    const std::vector<std::shared_ptr<OutputPlugin>>& plugins() const { return plugins_; }

    // Starts an export with writer index (main thread). "not found output plugin." for
    // an index out of range; nothing while an export runs or when the dialog is cancelled.
    void outputFile(int index);
    // Ends the running export once its worker has reported completion (main thread).
    void outputFileEnd();
    // Asks whether to abort the running export; OK sets its abort flag.
    void confirmAbort();
    // Aborts the running export without asking and waits for its worker, then ends it as
    // an aborted one (main thread): the program's end, before the frames' source goes.
    void abortAndWait();
    // Safe from any thread: plug-ins on threads of their own ask it.
    bool isRunning() const { return running_; }
    // Redraws the footer's progress line (the progress timer's tick).
    void updateProgressText();

    // Called on the main thread when an export's worker task has ended (for tests and
    // the shell, which may want to know).
    std::function<void()> onExportEnded;

    static constexpr unsigned progressInterval = 500;

private:
    void registerPlugin(const std::function<std::shared_ptr<OutputPlugin>()>& create);

    Shell shell_;
    System::IniFile* store_;
    int32_t registrationCount_ = 0;
    std::vector<std::shared_ptr<OutputPlugin>> plugins_;
    OutputFile::Caches caches_;
    std::shared_ptr<OutputFile> current_;
    std::atomic<bool> running_ { false }; // current_ is set, for readers on other threads
    std::unique_ptr<Sync::Timer> timer_;
    bool inputLocked_ = false;
    bool failed_ = false; // the running export's save threw
    std::shared_ptr<OutputService*> alive_ = std::make_shared<OutputService*>(this);
    Worker::WorkerThread worker_ { "OutputFileWorker" };

    friend struct OutputServiceProbe; // tests read the export running
};

} // namespace Plugin
