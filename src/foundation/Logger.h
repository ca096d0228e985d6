// The log sink: installs itself as the process-wide log handler and writes every
// line, each with its own minimum level, to stderr (debugger output), the log
// pane's view list and a log file in %Log%.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/Config.h"
#include "foundation/File.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"

namespace System {

class Logger {
public:
    struct ViewLine {
        const Log::Type* type;
        std::string text;
    };

    // Loads the "Logger" group from the main settings store.
    Logger();
    // Loads it from the given store and saves it back there when destroyed.
    explicit Logger(IniFile& store);
    // Puts the formatting-only handler back, closes the file and saves the group.
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // The sink of the log handler. A line logged while this thread is already writing
    // one (for instance by the error of a failing file open) is dropped.
    void write(const Log::Type& type, const char* function, const char* text);

    // The log pane holds this mutex while it copies or clears the view list.
    std::mutex& getMutex() { return mutex_; }
    // Newest line at the front. Only with the mutex held.
    std::deque<ViewLine>& getViewList() { return viewList_; }
    // Goes up by one per view line added. Only with the mutex held.
    int getChangeCounter() const { return changeCounter_; }

    Config::Group group { "Logger" };
    Config::Int maxViewLine { group, "MaxViewLine", 200 };
    Config::Int maxFileNum { group, "MaxFileNum", 5 };
    Config::Int viewLogLevel { group, "ViewLogLevel", 2 }; // 0 turns the view list off
    Config::Int fileLogLevel { group, "FileLogLevel", 4 }; // 0 turns the log file off
    Config::Int debuggerLogLevel { group, "DebuggerLogLevel", 0 }; // 0 turns stderr off

private:
    void addViewLines(const Log::Type& type, const std::string& line);
    void openFile();
    void removeOldFiles(const std::wstring& current);

    Config::Binding binding_;
    File file_;
    std::deque<ViewLine> viewList_;
    std::mutex mutex_;
    int changeCounter_ = 1;
    std::atomic<std::thread::id> writer_ {};
};

} // namespace System
