// The log sink: view list, log file with clean-up of old files, stderr output.
#include "foundation/Logger.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "foundation/FileName.h"
#include "foundation/SettingService.h"

namespace System {

namespace {

const wchar_t* const logFolder = L"%Log%/";

// The file name part of a path.
std::wstring nameOf(const std::wstring& path)
{
    size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

Logger::Logger()
    : Logger(Setting::SettingService::getMainStore())
{
}

Logger::Logger(IniFile& store)
    : binding_(group, store)
{
    Log::Handler handler
        = [this](const Log::Type& type, const char* function, const char* text) { write(type, function, text); };
    Log::setHandler(handler);
}

Logger::~Logger()
{
    Log::Handler handler = Log::formattingOnlyHandler();
    Log::setHandler(handler);
    std::lock_guard lock(mutex_);
    try {
        file_.close();
    } catch (const std::exception&) {
        // Nothing is left to report it to.
    }
}

void Logger::write(const Log::Type& type, const char* function, const char* text)
{
    const auto self = std::this_thread::get_id();
    if (writer_.load() == self)
        return;
    std::lock_guard lock(mutex_);
    writer_.store(self);
    struct ClearWriter {
        std::atomic<std::thread::id>& writer;
        ~ClearWriter() { writer.store(std::thread::id()); }
    } clearWriter { writer_ };

    try {
        std::string line = Log::formatLine(type, function, text);
        if (debuggerLogLevel > 0 && type.level >= debuggerLogLevel) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        if (viewLogLevel > 0 && type.level >= viewLogLevel)
            addViewLines(type, line);
        if (fileLogLevel > 0 && type.level >= fileLogLevel) {
            if (!file_.isOpen())
                openFile();
            file_.write(line.data(), line.size());
        }
    } catch (const std::exception&) {
        // The failure's own line was dropped above; the next file line tries again.
    }
}

void Logger::addViewLines(const Log::Type& type, const std::string& line)
{
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = line.size();
        if (end > start) {
            viewList_.push_front(ViewLine { &type, line.substr(start, end - start) });
            ++changeCounter_;
        }
        start = end + 1;
    }
    while (maxViewLine >= 0 && viewList_.size() > static_cast<size_t>(maxViewLine))
        viewList_.pop_back();
}

void Logger::openFile()
{
    std::wstring path = FileName::makeTimestampName(logFolder, L"vetrel2", L"log");
    file_.open(path, File::modeWriteShareRead);
    removeOldFiles(path);
}

// Keeps the newest files by the date and time in their names (the listing order of
// the folder says nothing about age): in one folder, the later path is the newer file.
// The file just opened always stays.
void Logger::removeOldFiles(const std::wstring& current)
{
    const auto found = File::findFiles(std::wstring(logFolder) + L"*.log", logFolder);
    const auto oldestFirst = File::sortFileList(found);
    size_t kept = 1; // the file just opened
    const size_t keep = static_cast<size_t>(std::max(maxFileNum.get(), 1));
    for (auto file = oldestFirst.rbegin(); file != oldestFirst.rend(); ++file) {
        if (nameOf((*file)->path) == nameOf(current))
            continue;
        if (kept < keep)
            ++kept;
        else
            File::deleteFile((*file)->path);
    }
}

} // namespace System
