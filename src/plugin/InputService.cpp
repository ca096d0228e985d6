// Input service: reader registration, extension maps and the open-file cache.
#include "plugin/InputService.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "plugin/AviFileReader.h"
#include "plugin/ExternalInputPlugin.h"
#include "plugin/ImageFileReader.h"
#include "plugin/RegistrationFailure.h"
#include "plugin/WaveFileReader.h"
#include "plugin/WindowsImageReader.h"
#include "render/CacheName.h"

namespace Plugin {
namespace {

constexpr const char* openPlace = "Plugin::InputService::openFile";
// Failures of opening that say nothing about the file's own state.
constexpr const char* notSupported = "not supported file.";
constexpr const char* noVideo = "file is no video.";
constexpr const char* noAudio = "file is no audio.";
constexpr const char* badTrack = "invalid track index.";

// The label, " (", the patterns, ")", a NUL, the patterns again.
std::wstring makeFilter(const wchar_t* label, const std::vector<std::wstring>& extensions)
{
    std::wstring patterns;
    for (const std::wstring& extension : extensions) {
        if (!patterns.empty())
            patterns += L';';
        patterns += L"*." + extension;
    }
    std::wstring filter = label;
    filter += L" (" + patterns + L")";
    filter.push_back(L'\0');
    filter += patterns;
    return filter;
}

// Appends reader to the list of each extension, remembering the order extensions first appear.
void addToMap(std::unordered_map<std::wstring, std::vector<std::shared_ptr<InputPlugin>>>& map,
    std::vector<std::wstring>& order, const std::wstring& extension, const std::shared_ptr<InputPlugin>& reader)
{
    auto& list = map[extension];
    if (list.empty())
        order.push_back(extension);
    list.push_back(reader);
}

} // namespace

InputService::InputService(System::IniFile& store, Hooks hooks)
    : store_(store)
    , hooks_(std::move(hooks))
{
    group_.load(store_);
    setFileHandleMax(fileHandleMax_);

    registerPlugin([] { return std::make_shared<ImageFileReader>(); });
    registerPlugin([] { return std::make_shared<WindowsImageReader>(); });
    registerPlugin([] { return std::make_shared<AviFileReader>(); });
    registerPlugin([] { return std::make_shared<WaveFileReader>(); });
}

void InputService::registerPluginFolder(
    const std::wstring& pluginFolder, const std::function<bool(const std::wstring&)>& isTrusted)
{
    registerTrustedFiles(
        pluginFolder, L"*.vti2", isTrusted, [this](const std::wstring& path) { registerPluginFile(path); });
}

InputService::~InputService() { clearFileCache(); }

void InputService::registerPlugin(const std::function<std::shared_ptr<InputPlugin>()>& create)
{
    registerGuarded<InputPlugin>(
        "Plugin::InputService::registerPlugin", "input", create,
        [this](std::shared_ptr<InputPlugin> reader) {
            reader->initialize(registrationCount_, store_);
            readers_.push_back(std::move(reader));
            ++registrationCount_;
        },
        hooks_.showError);
}

void InputService::registerPlugin(std::shared_ptr<InputPlugin> reader)
{
    registerPlugin([&] { return std::move(reader); });
}

void InputService::registerPlugin(const INPUT_PLUGIN_TABLE* table)
{
    registerPlugin([&] { return std::make_shared<ExternalInputPlugin>(table); });
}

void InputService::registerPluginFile(const std::wstring& path)
{
    registerPlugin([&] { return std::make_shared<ExternalInputPlugin>(path); });
}

void InputService::updateExtTypeList()
{
    videoMap_.clear();
    audioMap_.clear();
    imageMap_.clear();
    std::stable_sort(
        readers_.begin(), readers_.end(), [](const auto& a, const auto& b) { return *a->priority < *b->priority; });
    std::vector<std::wstring> videoOrder, audioOrder, imageOrder;
    for (const auto& reader : readers_) {
        for (const std::wstring& extension : reader->getExtensionList()) {
            const wchar_t* name = reader->name().c_str();
            if (reader->flags() & InputPlugin::flagVideo) {
                addToMap(videoMap_, videoOrder, extension, reader);
                System::Log::info(
                    "Plugin::InputService::updateExtTypeList", L"[Video] %ls -> [%ls]", extension.c_str(), name);
            }
            if (reader->flags() & InputPlugin::flagAudio) {
                addToMap(audioMap_, audioOrder, extension, reader);
                System::Log::info(
                    "Plugin::InputService::updateExtTypeList", L"[Audio] %ls -> [%ls]", extension.c_str(), name);
            }
            if (reader->flags() & InputPlugin::flagImage) {
                addToMap(imageMap_, imageOrder, extension, reader);
                System::Log::info(
                    "Plugin::InputService::updateExtTypeList", L"[Image] %ls -> [%ls]", extension.c_str(), name);
            }
        }
    }
    videoFilter_ = makeFilter(L"VideoFile", videoOrder);
    audioFilter_ = makeFilter(L"AudioFile", audioOrder);
    imageFilter_ = makeFilter(L"ImageFile", imageOrder);
}

std::shared_ptr<InputFile> InputService::openFile(const std::wstring& path, int kind)
{
    uint32_t track = 0;
    std::wstring name = path;
    if (!path.empty() && path[0] == L':') {
        track = path.size() > 1 ? uint32_t(path[1]) - 48u : uint32_t(-48);
        if (track > 50)
            throw System::Exception(openPlace, badTrack);
        name = path.substr(2);
    }
    System::Log::info(openPlace, L"open media file [%ls]:%d", name.c_str(), int(track));

    const std::wstring extension = System::FileName::getExtension(name);
    const auto* list = findReaders(extension, kind == kindVideo ? kindVideo : kindAudio);
    if (!list)
        throw System::Exception(openPlace, notSupported);
    std::string refusal; // the first reader's reason for a file it could not read
    for (const auto& reader : *list) {
        InputPlugin::takeRefusal();
        std::shared_ptr<InputFile> file = reader->open(name, track);
        if (!file) {
            if (refusal.empty())
                refusal = InputPlugin::takeRefusal();
            continue;
        }
        file->reader = reader.get();
        if (kind == kindVideo && !(file->flags & InputFile::flagVideo))
            throw System::Exception(openPlace, noVideo);
        if (kind != kindVideo && !(file->flags & InputFile::flagAudio))
            throw System::Exception(openPlace, noAudio);
        return file;
    }
    // The reader's own text (logged already), whose first line the user is shown.
    if (!refusal.empty())
        throw std::runtime_error(refusal);
    throw System::Exception(openPlace, "can not open file.");
}

std::shared_ptr<InputFile> InputService::getInputFile(const std::wstring& path, int kind, std::string* why)
{
    const auto tell = [why](const std::string& reason) {
        if (why)
            *why = reason.substr(0, reason.find('\n'));
    };
    tell({});
    if (path.empty())
        return nullptr;
    const uint32_t wanted = kind == kindVideo ? InputFile::flagVideo : InputFile::flagAudio;
    // The kind is part of the key: a file opened by a video reader must not answer for
    // an audio reader of the same name, and the other way round.
    const std::wstring key = (kind == kindVideo ? L"V" : L"A") + path;
    std::shared_ptr<InputFile> file;
    {
        std::lock_guard lock(cacheMutex_);
        if (auto found = cacheIndex_.find(key); found != cacheIndex_.end()) {
            lru_.splice(lru_.begin(), lru_, found->second);
            file = found->second->file;
        }
    }
    if (!file) {
        const FileStamp stamp = stampOf(path);
        {
            std::lock_guard lock(cacheMutex_);
            if (auto failed = failedOpens_.find(key); failed != failedOpens_.end() && failed->second == stamp) {
                tell(unreadable_[path]);
                return nullptr;
            }
        }
        // Opening may take long (a decoder starting up): other look-ups go on meanwhile.
        try {
            file = openFile(path, kind);
        } catch (const std::exception& e) {
            // The text is in the log; a file no reader could read (refused, or failing in
            // its reader) is remembered for the one message its user gets. A file of the
            // other kind, or of a kind no reader takes, is no fault of the file.
            tell(e.what());
            const auto is = [&e](const char* text) { return std::strncmp(e.what(), text, std::strlen(text)) == 0; };
            if (!is(notSupported) && !is(noVideo) && !is(noAudio) && !is(badTrack)) {
                std::lock_guard lock(cacheMutex_);
                unreadable_[path] = e.what();
                failedOpens_[key] = stamp;
            }
            return nullptr;
        }
        {
            std::lock_guard lock(cacheMutex_);
            unreadable_.erase(path);
            failedOpens_.erase(key);
        }
        // Still images are opened anew for every request; files with frames to step
        // through or audio keep their decoders open.
        if (file->frameCount > 1 || (file->flags & InputFile::flagAudio)) {
            std::lock_guard lock(cacheMutex_);
            if (auto found = cacheIndex_.find(key); found != cacheIndex_.end()) {
                // Another thread opened it meanwhile: everyone shares the cached one.
                lru_.splice(lru_.begin(), lru_, found->second);
                file = found->second->file;
            } else {
                insert(key, file);
            }
        }
    }
    if (file->flags & wanted)
        return file;
    tell(kind == kindVideo ? noVideo : noAudio);
    return nullptr;
}

std::string InputService::unreadableReason(const std::wstring& path) const
{
    std::lock_guard lock(cacheMutex_);
    const auto found = unreadable_.find(path);
    return found == unreadable_.end() ? std::string() : found->second;
}

std::shared_ptr<InputFile> InputService::openMediaFile(const std::wstring& path)
{
    if (auto file = getInputFile(path, kindVideo))
        return file;
    return getInputFile(path, kindAudio);
}

InputService::FileStamp InputService::stampOf(const std::wstring& path)
{
    // A track's name is its file's name behind a two-character prefix.
    const std::wstring name = !path.empty() && path[0] == L':' && path.size() > 1 ? path.substr(2) : path;
    struct stat info;
    if (::stat(System::toNarrow(name).c_str(), &info) != 0)
        return std::nullopt;
    return std::make_pair(int64_t(info.st_size), int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
}

void InputService::clearFileCache()
{
    std::list<CacheEntry> dropped;
    {
        std::lock_guard lock(cacheMutex_);
        dropped.swap(lru_);
        cacheIndex_.clear();
        failedOpens_.clear(); // the user's discard of the caches tries every file again
    }
    // The files close here, outside the lock, when no one else holds them.
}

void InputService::setFileHandleMax(int limit)
{
    std::lock_guard lock(cacheMutex_);
    fileHandleMax_ = limit;
    cacheLimit_ = size_t(std::max(limit, 0));
    trim();
}

void InputService::insert(const std::wstring& key, const std::shared_ptr<InputFile>& file)
{
    if (auto found = cacheIndex_.find(key); found != cacheIndex_.end()) {
        lru_.erase(found->second);
        cacheIndex_.erase(found);
    }
    lru_.push_front({ key, file });
    cacheIndex_[key] = lru_.begin();
    trim();
}

void InputService::trim()
{
    while (lru_.size() > cacheLimit_ && !lru_.empty()) {
        cacheIndex_.erase(lru_.back().key);
        lru_.pop_back();
    }
}

std::wstring InputService::MakeMultiTrackFileName(const std::wstring& path, uint32_t track)
{
    // The caches below this layer name their keys by the same rule; this only names the
    // refusal after the input service.
    if (track > 50)
        throw System::Exception("Plugin::InputService::MakeMultiTrackFileName", "invalid track index");
    return Cache::makeMultiTrackFileName(path, static_cast<int>(track));
}

const InputService::ReaderMap& InputService::mapOf(int map) const
{
    switch (map) {
    case kindVideo:
        return videoMap_;
    case kindAudio:
        return audioMap_;
    default:
        return imageMap_;
    }
}

const std::vector<std::shared_ptr<InputPlugin>>* InputService::findReaders(const std::wstring& extension, int map) const
{
    const ReaderMap& readers = mapOf(map);
    const auto found = readers.find(extension);
    return found == readers.end() ? nullptr : &found->second;
}

bool InputService::isVideoExtension(const std::wstring& extension) const { return findReaders(extension, kindVideo); }
bool InputService::isAudioExtension(const std::wstring& extension) const { return findReaders(extension, kindAudio); }
bool InputService::isImageExtension(const std::wstring& extension) const { return findReaders(extension, 8); }

} // namespace Plugin
