// The registry of media readers: which reader opens a file, the per-kind extension
// lists and dialog filters, and a bounded cache of open files.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/Config.h"
#include "plugin/InputFile.h"
#include "plugin/InputPlugin.h"
#include "plugin/sdk/input.h"

namespace System {
class IniFile;
}

namespace Plugin {

class InputService {
public:
    static constexpr int kindVideo = 1;
    static constexpr int kindAudio = 2;

    // What the service asks of the rest of the program.
    struct Hooks {
        // Shows a registration failure to the user; empty: the text is only logged.
        std::function<void(const std::string& text)> showError;
    };

    // Loads the "Input" section of store and registers the built-in readers. Plug-in
    // files come later, through registerPluginFolder.
    InputService(System::IniFile& store, Hooks hooks);
    // Registers the "*.vti2" plug-ins of a folder (a path variable is expanded) that
    // isTrusted lets through. The program calls it once its dialogs exist, so that a new
    // plug-in can be asked about.
    void registerPluginFolder(
        const std::wstring& pluginFolder, const std::function<bool(const std::wstring& fileName)>& isTrusted);
    // Empties the file cache before the readers go: their files must not outlive them.
    ~InputService();
    InputService(const InputService&) = delete;
    InputService& operator=(const InputService&) = delete;

    // A built-in reader, a table handed over by a general plug-in, or a plug-in file.
    // Failures are shown as "failed to register input plugin. [type]\n\ntext".
    void registerPlugin(const std::function<std::shared_ptr<InputPlugin>()>& create);
    void registerPlugin(std::shared_ptr<InputPlugin> reader);
    void registerPlugin(const INPUT_PLUGIN_TABLE* table);
    void registerPluginFile(const std::wstring& path);

    // Rebuilds the extension maps and filters from the readers' priorities and lists.
    void updateExtTypeList();

    // Opens path with the readers of its extension (kind 1 video, else audio); throws.
    std::shared_ptr<InputFile> openFile(const std::wstring& path, int kind);
    // The same through the file cache; empty instead of an exception. A file no reader
    // could read is not read again (nor its failure logged again) until its size or time
    // of writing changes or the cache is cleared: a pointer dragged over it asks often.
    // why, when given, is set to the first line of the reason a file is not returned (no
    // reader of its kind, not of the kind asked for, or the reader's failure).
    std::shared_ptr<InputFile> getInputFile(const std::wstring& path, int kind, std::string* why = nullptr);
    // Why the last opening of path failed when no reader could read the file at all (a
    // damaged or missing file, not one of the other kind); empty when it opened since or
    // never failed so.
    std::string unreadableReason(const std::wstring& path) const;
    // Video first, then audio.
    std::shared_ptr<InputFile> openMediaFile(const std::wstring& path);
    void clearFileCache();
    void setFileHandleMax(int limit);
    int fileHandleMax() const { return fileHandleMax_; }

    // path unchanged for track 0, else ':' + char(48 + track) + path; above 50 throws.
    static std::wstring MakeMultiTrackFileName(const std::wstring& path, uint32_t track);

    // Readers of an extension (lower-case, no dot) for a kind map (1, 2, or 8 for images).
    const std::vector<std::shared_ptr<InputPlugin>>* findReaders(const std::wstring& extension, int map) const;
    bool isVideoExtension(const std::wstring& extension) const;
    bool isAudioExtension(const std::wstring& extension) const;
    bool isImageExtension(const std::wstring& extension) const;
    const std::wstring& videoFilter() const { return videoFilter_; }
    const std::wstring& audioFilter() const { return audioFilter_; }
    const std::wstring& imageFilter() const { return imageFilter_; }
    const std::vector<std::shared_ptr<InputPlugin>>& readers() const { return readers_; }

private:
    using ReaderMap = std::unordered_map<std::wstring, std::vector<std::shared_ptr<InputPlugin>>>;
    struct CacheEntry {
        std::wstring key;
        std::shared_ptr<InputFile> file;
    };

    void insert(const std::wstring& key, const std::shared_ptr<InputFile>& file);
    void trim();
    const ReaderMap& mapOf(int map) const;

    System::IniFile& store_;
    Hooks hooks_;
    System::Config::Group group_ { "Input" };
    System::Config::Int fileHandleMax_ { group_, "FileHandleMax", 20 };

    std::vector<std::shared_ptr<InputPlugin>> readers_;
    int registrationCount_ = 0;
    ReaderMap videoMap_, audioMap_, imageMap_;
    std::wstring videoFilter_, audioFilter_, imageFilter_;

    mutable std::mutex cacheMutex_;
    std::list<CacheEntry> lru_; // most recent first
    std::unordered_map<std::wstring, std::list<CacheEntry>::iterator> cacheIndex_;
    size_t cacheLimit_ = 20;
    std::unordered_map<std::wstring, std::string> unreadable_; // path -> the failure's text
    // Size and time of writing of a file (nothing when it is missing).
    using FileStamp = std::optional<std::pair<int64_t, int64_t>>;
    static FileStamp stampOf(const std::wstring& path);
    std::unordered_map<std::wstring, FileStamp> failedOpens_; // cache key -> the file as it failed

    friend struct InputServiceProbe; // tests count the files the cache keeps open
};

} // namespace Plugin
