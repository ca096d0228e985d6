// Input plug-ins: loading, the table copy, and opening and reading through the table.
#include "plugin/ExternalInputPlugin.h"

#include <cstring>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/TextScan.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "media/RawAudioData.h"
#include "plugin/CallPlugin.h"
#include "plugin/FatalFaultHandler.h"
#include "plugin/FrameScratch.h"
#include "render/ScratchBufferSet.h"

namespace Plugin {
namespace {

// Passed to the guard, the log and the exceptions' place argument by the steps of opening, so that
// reports from openSteps carry one place name.
constexpr const char* openPlace = "Plugin::ExternalInputPlugin::ExternalInputFile::open";

// The pixel format of a frame layout the host accepts; unknown for any other.
Media::PixelFormat formatOf(const BITMAP_HEADER& header)
{
    using Media::BitmapHeader;
    using Media::PixelFormat;
    // Compression 0 is the plain uncompressed layout, where the depth alone decides. A 16-bit
    // header of this kind ends as unknown, and openSteps then refuses the file.
    if (header.compression == 0) {
        if (header.bit_count == 24)
            return PixelFormat::bgrx8Unorm;
        if (header.bit_count == 32)
            return PixelFormat::bgra8Unorm;
        return PixelFormat::unknown;
    }
    struct Layout {
        uint32_t fourCC;
        uint16_t bits;
        PixelFormat format;
    };
    static constexpr Layout layouts[] = {
        { BitmapHeader::fourCC("YUY2"), 16, PixelFormat::yuy2 },
        { BitmapHeader::fourCC("YC48"), 48, PixelFormat::rgba16Snorm },
        { BitmapHeader::fourCC("PA64"), 64, PixelFormat::rgba16Unorm },
        { BitmapHeader::fourCC("HF64"), 64, PixelFormat::rgba16Float },
    };
    // Code and depth must both match a row: YUY2 with 16 bits gives yuy2, YUY2 with 24 bits gives
    // unknown.
    for (const Layout& layout : layouts)
        if (header.compression == layout.fourCC && header.bit_count == layout.bits)
            return layout.format;
    return PixelFormat::unknown;
}

} // namespace

// The base starts with empty texts and flags because the real ones are known only once the library
// is loaded and its table read; initializeExternalInputPlugin fills them in. Until then the path
// stands in for the plug-in's name in guard reports.
ExternalInputPlugin::ExternalInputPlugin(const std::wstring& path)
    : InputPlugin({}, {}, {}, 0)
{
    constexpr const char* place = "Plugin::ExternalInputPlugin::ExternalInputPlugin";
    module_ = std::make_unique<PluginModule>(path, place);
    auto getTable = reinterpret_cast<INPUT_PLUGIN_TABLE_FUNC>(module_->find("GetInputPluginTable", place));
    const INPUT_PLUGIN_TABLE* table = callPlugin<INPUT_PLUGIN_TABLE*>(
        [&] { return getTable(); }, "(INPUT_PLUGIN_TABLE*(*)())proc", place, path.c_str(), path.c_str());
    initializeExternalInputPlugin(table);
}

// For a table that comes without a library of its own. module_ stays null, so reports carry no
// path, showSetting passes a null module and the destructor has nothing to unload.
ExternalInputPlugin::ExternalInputPlugin(const INPUT_PLUGIN_TABLE* table)
    : InputPlugin({}, {}, {}, 0)
{
    initializeExternalInputPlugin(table);
}

// The table's functions live in the module, and each open file calls back into its owner, even
// from its destructor. The plug-in must therefore outlive the files it opened.
ExternalInputPlugin::~ExternalInputPlugin()
{
    if (module_)
        module_->unload("Plugin::ExternalInputPlugin::~ExternalInputPlugin");
}

void ExternalInputPlugin::initializeExternalInputPlugin(const INPUT_PLUGIN_TABLE* table)
{
    constexpr const char* place = "Plugin::ExternalInputPlugin::initializeExternalInputPlugin";
    if (!table)
        throw System::Exception(place, "input plugin table is null.");
    // Copied once through the guard: the pointer the plug-in returned may be bad.
    const wchar_t* pluginName = module_ ? module_->path().c_str() : nullptr;
    // Later code works on table_, not on the plug-in's pointer. The strings it points to still
    // belong to the plug-in, which is why they are read in a second guarded call below.
    callPlugin<void>([&] { std::memcpy(&table_, table, sizeof(table_)); }, "memcpy", place, pluginName, pluginName);
    uint32_t flags = 0;
    if (table_.flag & INPUT_PLUGIN_FLAG_VIDEO)
        flags |= flagVideo;
    if (table_.flag & INPUT_PLUGIN_FLAG_AUDIO)
        flags |= flagAudio;
    // The setting flag follows from the presence of the function, not from a bit of the table's
    // flag.
    if (table_.func_config)
        flags |= flagSetting;
    // Filled as locals first, so a fault halfway through the strings leaves the description
    // untouched. Null name and information become empty texts. The filter is a list with NULs
    // inside, which a plain assignment would cut at the first one.
    std::wstring name, filter, information;
    callPlugin<void>(
        [&] {
            name = table_.name ? table_.name : L"";
            filter = System::copyNulList(table_.file_filter);
            information = table_.information ? table_.information : L"";
        },
        "memcpy", place, pluginName, pluginName);
    setDescription(std::move(name), std::move(filter), std::move(information), flags);
    // The local name hides the method and has been moved from, hence this->name().
    System::Log::verbose(place, L"[%ls] INPUT_PLUGIN_TABLE.flag=%d video=%d audio=%d", this->name().c_str(),
        int(table_.flag), int(table_.flag & 1), int((table_.flag >> 1) & 1));
}

// Serialises calls into a plug-in that does not declare itself concurrent; for a concurrent one
// the returned lock holds no mutex. The mutex is not recursive, so a thread must not ask again
// while it holds the lock.
std::unique_lock<std::mutex> ExternalInputPlugin::lockPlugin()
{
    if (table_.flag & INPUT_PLUGIN_FLAG_CONCURRENT)
        return {};
    return std::unique_lock(mutex_);
}

// Guards one call into the table, reported under the plug-in's information text and module path.
// It takes no lock: callers hold lockPlugin() around it.
template <typename R>
R ExternalInputPlugin::call(const std::function<R()>& function, const char* label, const char* place)
{
    return callPlugin<R>(function, label, place, information().c_str(), module_ ? module_->path().c_str() : nullptr);
}

std::shared_ptr<InputFile> ExternalInputPlugin::open(const std::wstring& path, uint32_t track)
{
    // Declared before the lock, so that when an exception leaves openSteps the lock is released
    // first and the file's destructor can take it to close the handle.
    auto file = std::make_shared<ExternalInputFile>(*this);
    std::unique_lock lock = lockPlugin();
    if (!openSteps(*file, path, track)) {
        lock.unlock(); // the file's destructor closes the handle under the lock itself
        return nullptr;
    }
    return file;
}

// Runs under the lock taken by open. It fills the file step by step, so after a false return the
// fields may be half set and the file is only good for being destroyed.
bool ExternalInputPlugin::openSteps(ExternalInputFile& file, const std::wstring& path, uint32_t track)
{
    if (!table_.func_open)
        return false;
    // Stored in the file at once, so that any later failure still reaches func_close through the
    // file's destructor.
    file.handle_ = call<INPUT_HANDLE>([&] { return table_.func_open(path.c_str()); }, "table.func_open", openPlace);
    if (!file.handle_)
        return false;

    if ((table_.flag & INPUT_PLUGIN_FLAG_MULTI_TRACK) && table_.func_set_track) {
        file.flags |= InputFile::flagMultiTrack;
        auto setTrack = [&](int32_t type, int32_t index) {
            return call<int32_t>(
                [&] { return table_.func_set_track(file.handle_, type, index); }, "table.func_set_track", openPlace);
        };
        // Index -1 asks for the number of tracks instead of choosing one; type 0 is video, type 1
        // is audio.
        file.videoTrackCount = setTrack(0, -1);
        file.audioTrackCount = setTrack(1, -1);
        const int32_t counts[] = { file.videoTrackCount, file.audioTrackCount };
        for (int32_t type = 0; type < 2; ++type) {
            if (counts[type] == 0)
                continue;
            // A track past the end falls back to the last one: with 3 tracks, a request for 5
            // selects index 2. Video and audio are clamped separately, so one request may select
            // different indices.
            const uint32_t index = std::min(uint32_t(counts[type] - 1), track);
            // The plug-in confirms a choice by answering with the same index; any other answer
            // fails the open.
            if (setTrack(type, int32_t(index)) != int32_t(index))
                return false;
        }
    }

    // Asked after the tracks are chosen, so that the plug-in can answer for those tracks.
    INPUT_INFO info {};
    if (!table_.func_info_get
        || !call<bool>([&] { return table_.func_info_get(file.handle_, &info); }, "table.func_info_get", openPlace))
        return false;

    if (info.flag & INPUT_INFO_FLAG_VIDEO) {
        BITMAP_HEADER header {};
        if (!info.video_format)
            return false;
        // The format pointer belongs to the plug-in, so even this small copy goes through the
        // guard.
        call<void>([&] { header = *info.video_format; }, "memcpy", openPlace);
        file.pixelFormat = formatOf(header);
        // Sizes the host could not hold a frame of are refused like unknown layouts.
        if (file.pixelFormat == Media::PixelFormat::unknown || header.width <= 0 || header.height <= 0
            || uint64_t(header.width) * uint64_t(header.height) * 8 > uint64_t(UINT32_MAX))
            return false;
        file.flags |= InputFile::flagVideo;
        file.frameCount = info.frame_count;
        file.rate = uint32_t(info.rate);
        file.scale = uint32_t(info.scale);
        file.width = header.width;
        file.height = header.height;
    }
    if (info.flag & INPUT_INFO_FLAG_AUDIO) {
        AUDIO_FORMAT format {};
        if (!info.audio_format)
            return false;
        call<void>([&] { format = *info.audio_format; }, "memcpy", openPlace);
        // Tag 1 is integer PCM and 3 is IEEE float. Any other tag refuses the whole file, even if
        // its video was accepted above.
        if (format.format_tag != 1 && format.format_tag != 3)
            return false;
        file.flags |= InputFile::flagAudio;
        file.audioSampleCount = info.audio_sample_count;
        file.audioFormatTag = format.format_tag;
        file.channels = format.channels;
        file.sampleRate = int32_t(format.samples_per_sec);
        file.bitsPerSample = format.bits_per_sample;
    }
    if (info.flag & INPUT_INFO_FLAG_TIME_TO_FRAME)
        file.flags |= InputFile::flagTimeToFrame;

    // These counts serve the log line only: 0 without the stream, the plug-in's own count for a
    // multi-track file, otherwise 1.
    const bool multiTrack = file.flags & InputFile::flagMultiTrack;
    const int video = !(file.flags & InputFile::flagVideo) ? 0 : multiTrack ? file.videoTrackCount : 1;
    const int audio = !(file.flags & InputFile::flagAudio) ? 0 : multiTrack ? file.audioTrackCount : 1;
    System::Log::verbose(openPlace, L"[%ls] INPUT_INFO.flag=%d video=%d audio=%d multitrack=%d time2frame=%d",
        name().c_str(), int(info.flag), video, audio, int(multiTrack),
        int((file.flags & InputFile::flagTimeToFrame) != 0));
    return true;
}

void ExternalInputPlugin::showSetting(PLUGIN_WINDOW owner)
{
    if (!table_.func_config)
        return;
    // Held while the dialog is open, so other threads' calls into a plug-in that is not concurrent
    // wait until the user closes it.
    std::unique_lock lock = lockPlugin();
    void* module = module_ ? module_->handle() : nullptr;
    const FatalFaultHandler::UserWait dialog; // open as long as the user likes
    call<bool>([&] { return table_.func_config(owner, module); }, "table.func_config",
        "Plugin::ExternalInputPlugin::showSetting");
}

ExternalInputPlugin::ExternalInputFile::ExternalInputFile(ExternalInputPlugin& owner)
    : owner_(owner)
    , table_(owner.table_)
{
}

// Takes the plug-in's lock itself, so the last reference to a file must not be dropped by a thread
// that already holds it. An exception leaving here would end the process, hence the catch.
ExternalInputPlugin::ExternalInputFile::~ExternalInputFile()
{
    if (!handle_ || !table_.func_close)
        return;
    try {
        std::unique_lock lock = owner_.lockPlugin();
        owner_.call<bool>([&] { return table_.func_close(handle_); }, "table.func_close",
            "Plugin::ExternalInputPlugin::ExternalInputFile::~ExternalInputFile");
    } catch (const std::exception&) {
        // Reported by the guard; a destructor goes on.
    }
}

std::shared_ptr<Media::ImageBuffer> ExternalInputPlugin::ExternalInputFile::readVideo(int32_t frame)
{
    if (!table_.func_read_video)
        return InputFile::readVideo(frame);
    // The plug-in's own header is not kept; an equivalent one is built from the format and size
    // that openSteps stored, and it describes the scratch bytes to both prepare and convertFrom.
    Media::BitmapHeader header;
    Media::ImageBuffer::getBitmapInfoHeader(header, pixelFormat, uint32_t(width), uint32_t(height));
    // Lock order: the scratch buffer first, then the plug-in.
    FrameScratch scratch;
    scratch.prepare(header);
    {
        // The plug-in's lock ends with this block, so the conversion below does not hold up other
        // calls into the plug-in. The scratch buffer stays in use until the image is converted.
        std::unique_lock lock = owner_.lockPlugin();
        owner_.call<int32_t>([&] { return table_.func_read_video(handle_, frame, scratch.bytes()); },
            "table.func_read_video", "Plugin::ExternalInputPlugin::ExternalInputFile::readVideo");
    }
    auto image = Media::ImageBuffer::create(pixelFormat, uint32_t(width), uint32_t(height));
    image->convertFrom(header, scratch.bytes());
    return image;
}

// A block is one second of sound: at 48000 Hz, block 3 starts at sample 144000 and asks for 48000
// samples.
std::shared_ptr<Media::AudioBlockBuffer> ExternalInputPlugin::ExternalInputFile::readAudio(int32_t block)
{
    if (!table_.func_read_audio)
        return InputFile::readAudio(block);
    // The shared input-audio buffer lends its storage for the read, under its lock
    // (taken before the plug-in's); without one the read has storage of its own.
    System::ScratchBufferSet* shared = System::ScratchBufferSet::current();
    std::unique_lock<std::mutex> scratchLock;
    Media::RawAudioData raw;
    if (shared) {
        scratchLock = std::unique_lock(shared->inputAudio.mutex);
        shared->inputAudio.formatTag = uint32_t(audioFormatTag);
        shared->inputAudio.sampleRate = uint32_t(sampleRate);
        shared->inputAudio.bitsPerSample = uint32_t(bitsPerSample);
        shared->inputAudio.channels = uint32_t(channels);
        // Moved out so that earlier storage can be reused, and handed back after the read. The
        // scratch lock is held until return, so no other holder of that lock sees the buffer while
        // it is away.
        raw.bytes = std::move(shared->inputAudio.bytes);
    }
    raw.formatTag = uint32_t(audioFormatTag);
    raw.bitsPerSample = uint32_t(bitsPerSample);
    raw.channels = uint32_t(channels);
    raw.samples = uint32_t(sampleRate);
    // One second in bytes, before rounding up to the alignment: 16 bits, 2 channels and 44100 Hz
    // give 2 * 2 * 44100 = 176400.
    raw.bytes.allocRounded(
        uint64_t(bitsPerSample / 8) * uint64_t(channels) * uint64_t(sampleRate), System::AlignedBuffer::alignment);
    // Cleared because reused storage may hold an earlier block; where the plug-in writes fewer
    // samples than asked, the rest stays zero.
    if (raw.bytes.data())
        std::memset(raw.bytes.data(), 0, raw.bytes.size());
    {
        std::unique_lock lock = owner_.lockPlugin();
        owner_.call<int32_t>(
            [&] { return table_.func_read_audio(handle_, block * sampleRate, sampleRate, raw.bytes.data()); },
            "table.func_read_audio", "Plugin::ExternalInputPlugin::ExternalInputFile::readAudio");
    }
    // Built before the bytes go back to the shared buffer, since raw no longer has them after the
    // move.
    auto result = std::make_shared<Media::AudioBlockBuffer>(raw);
    if (shared)
        shared->inputAudio.bytes = std::move(raw.bytes);
    return result;
}

// Asks the plug-in only if this file reported the ability when it was opened and the table has the
// function; otherwise the base class answers.
int32_t ExternalInputPlugin::ExternalInputFile::timeToFrame(double seconds)
{
    if (!(flags & flagTimeToFrame) || !table_.func_time_to_frame)
        return InputFile::timeToFrame(seconds);
    std::unique_lock lock = owner_.lockPlugin();
    return owner_.call<int32_t>([&] { return table_.func_time_to_frame(handle_, seconds); }, "table.func_time_to_frame",
        "Plugin::ExternalInputPlugin::ExternalInputFile::timeToFrame");
}

} // namespace Plugin
