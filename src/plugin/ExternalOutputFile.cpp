// An export through an output plug-in and the callbacks it calls back with.
#include "plugin/ExternalOutputFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "foundation/Exception.h"
#include "plugin/CallPlugin.h"
#include "plugin/ExternalOutputPlugin.h"
#include "plugin/FatalFaultHandler.h"
#include "render/ScratchBufferSet.h"

namespace Plugin {

namespace {

// The callbacks take no context: they use the export whose output function runs.
std::atomic<ExternalOutputFile*> currentExport { nullptr };

// The buffers behind the returned pointers when no shared scratch set is published.
System::ScratchBufferSet::FrameBuffer ownFrame;
// Both buffers have static storage, so a pointer into them outlives the callback that returned it.
System::ScratchBufferSet::RawAudio ownAudio;

// The set is looked up anew in each callback, so publishing or withdrawing one takes effect at the
// next call. Callers lock the mutex of whichever buffer they get.
System::ScratchBufferSet::FrameBuffer& frameScratch()
{
    auto* set = System::ScratchBufferSet::current();
    return set ? set->outputFrame : ownFrame;
}

System::ScratchBufferSet::RawAudio& audioScratch()
{
    auto* set = System::ScratchBufferSet::current();
    return set ? set->outputAudio : ownAudio;
}

// Format 0 is the 32-bit default and the other values are FourCC codes. An unknown code throws,
// which getVideo() turns into a zero frame.
Media::PixelFormat videoFormatOf(uint32_t format)
{
    using Media::BitmapHeader;
    using Media::PixelFormat;
    if (format == 0)
        return PixelFormat::bgrx8Unorm;
    if (format == BitmapHeader::fourCC("YUY2"))
        return PixelFormat::yuy2;
    if (format == BitmapHeader::fourCC("PA64"))
        return PixelFormat::rgba16Unorm;
    if (format == BitmapHeader::fourCC("HF64"))
        return PixelFormat::rgba16Float;
    if (format == BitmapHeader::fourCC("YC48"))
        return PixelFormat::rgba16Snorm;
    throw System::Exception("Plugin::ExternalOutputFile::getVideo", "invalid video format.");
}

} // namespace

ExternalOutputFile::ExternalOutputFile(std::wstring path, const SceneFormat& scene,
    std::shared_ptr<OutputFrameSource> source, Caches& caches, ExternalOutputPlugin& writer)
    : OutputFile(std::move(path), true, scene, std::move(source), caches)
    , writer_(writer)
{
}

// Publishes this export for the static callbacks, describes the scene in OUTPUT_INFO and blocks
// until the plug-in's output function returns. There is one currentExport for the process, so two
// save() calls must not overlap.
bool ExternalOutputFile::save()
{
    constexpr const char* place = "Plugin::ExternalOutputFile::save";
    currentExport = this;
    // Clears the pointer on return and on a throw alike, so a callback arriving after the export
    // finds null instead of a dead object.
    struct Clear {
        ~Clear() { currentExport = nullptr; }
    } clear;
    // Set before the plug-in runs, so that sizes it passes to setBufferSize() replace these and
    // are not overwritten.
    setVideoBufferSize(4);
    setAudioBufferSize(4);
    OUTPUT_INFO info {};
    info.flag = 3;
    info.width = scene().width;
    info.height = scene().height;
    info.rate = scene().videoRate;
    info.scale = scene().videoScale;
    info.frame_count = frameCount();
    info.audio_rate = scene().audioRate;
    info.audio_channels = 2;
    info.audio_sample_count = int32_t(audioSampleCount());
    info.save_file = path().c_str();
    info.func_get_video = &ExternalOutputFile::getVideo;
    info.func_get_audio = &ExternalOutputFile::getAudio;
    info.func_is_abort = &ExternalOutputFile::isAbort;
    info.func_set_progress = &ExternalOutputFile::setProgress;
    info.func_set_buffer_size = &ExternalOutputFile::setBufferSize;
    const OUTPUT_PLUGIN_TABLE& table = writer_.table();
    bool written = callPlugin<bool>([&] { return table.func_output(&info); }, "table.func_output", place,
        writer_.information().c_str(), writer_.path().c_str());
    // A plug-in that gives up says so only through its result: without this the user
    // would be told the export completed.
    if (!written && !abort)
        throw System::Exception(place, "output plugin failed.", L"%ls", writer_.name().c_str());
    // False gets here only with abort set, since any other false result has thrown above.
    return written;
}

// Renders one frame into the scratch buffer and returns a pointer to it. The next call overwrites
// or reallocates that buffer, so the pointer is good only until then.
void* ExternalOutputFile::getVideo(int32_t frame, uint32_t format)
{
    // The time the frame takes to render is the host's, not the plug-in's.
    const FatalFaultHandler::HostCall host;
    auto& scratch = frameScratch();
    std::lock_guard lock(scratch.mutex);
    // Read once, and outside the try block, so that the checks, the rendering and the fallback all
    // see the same export.
    ExternalOutputFile* file = currentExport;
    try {
        if (!file)
            throw System::Exception("Plugin::ExternalOutputFile::getVideo", "getVideo() failed.");
        const Media::PixelFormat pixelFormat = videoFormatOf(format);
        Media::ImageBuffer::getBitmapInfoHeader(
            scratch.header, pixelFormat, uint32_t(file->scene().width), uint32_t(file->scene().height));
        // The buffer only grows here; a smaller frame reuses the larger block.
        if (scratch.bytes.size() < scratch.header.sizeImage)
            scratch.bytes.allocRounded(scratch.header.sizeImage, System::AlignedBuffer::alignment);
        // The plug-in counts from the start of the export: with firstFrame() at 100, its frame 5
        // is scene frame 105.
        auto image = file->getVideoFrame(file->firstFrame() + frame, pixelFormat, true);
        if (!image || image->width != uint32_t(scratch.header.width)
            || image->height != uint32_t(scratch.header.height))
            throw System::Exception("Plugin::ExternalOutputFile::getVideo", "getVideo() failed.");
        std::memset(scratch.bytes.data(), 0, scratch.header.sizeImage); // row padding
        image->copyToBitmap(scratch.header, scratch.bytes.data());
    } catch (const std::exception&) {
        // Already logged; the plug-in gets a zero frame instead of an exception, never a
        // null pointer: at least a 24-bit frame of the scene's size, when it is known.
        if (file) {
            // An unknown format throws before the header is filled, so sizeImage cannot be used
            // here. A 1920x1080 scene gives 5760 * 1080 = 6220800 bytes. The max() keeps a
            // negative height from becoming a huge unsigned size.
            const uint32_t least = Media::BitmapHeader::rowBytes(uint32_t(file->scene().width), 24)
                * uint32_t(std::max(file->scene().height, 0));
            if (scratch.bytes.size() < std::max(least, 4u))
                scratch.bytes.allocRounded(std::max(least, 4u), System::AlignedBuffer::alignment);
        }
        // Clears the whole block, not just the 24-bit minimum: when rendering failed after the
        // allocation above, the plug-in may read a full frame of its wider format.
        if (scratch.bytes.data())
            std::memset(scratch.bytes.data(), 0, scratch.bytes.size());
    }
    return scratch.bytes.data();
}

void* ExternalOutputFile::getAudio(int32_t start, int32_t length, int32_t* read, uint32_t format)
{
    // Stands before the lock, so waiting for the scratch mutex counts as host time too. While it
    // lives, the call's inPluginSinceMs_ is 0 and endCallHungFor() passes it over.
    const FatalFaultHandler::HostCall host;
    auto& scratch = audioScratch();
    std::lock_guard lock(scratch.mutex);
    ExternalOutputFile* file = currentExport;
    try {
        // A negative length is refused here because the cast below would turn it into a huge
        // unsigned count.
        if (!file || (format != 1 && format != 3) || length < 0)
            throw System::Exception("Plugin::ExternalOutputFile::getAudio", "getAudio() failed.");
        file->getAudioRange(scratch.audio, file->firstAudioSample() + start, uint32_t(length), format);
    } catch (const std::exception&) {
        // The plug-in learns of a failure only through a count of 0 in *read; the returned pointer
        // does not show it, and the bytes are not cleared.
        scratch.audio.samples = 0;
    }
    if (read)
        *read = int32_t(scratch.audio.samples);
    return scratch.audio.bytes.data();
}

bool ExternalOutputFile::isAbort()
{
    // A writer that asks shows it is still working.
    const FatalFaultHandler::HostCall host;
    // The end of each callback restarts the hang clock, so a writer that asks once a second never
    // collects much more than a second. Outside an export the answer is false.
    ExternalOutputFile* file = currentExport;
    return file && file->abort;
}

void ExternalOutputFile::setProgress(int32_t done, int32_t total)
{
    const FatalFaultHandler::HostCall host;
    if (ExternalOutputFile* file = currentExport) {
        // Stored as the plug-in gives them, with no range check: total may be 0, so a reader must
        // test it before dividing.
        file->progressDone = done;
        file->progressTotal = total;
    }
}

void ExternalOutputFile::setBufferSize(int32_t videoSize, int32_t audioSize)
{
    const FatalFaultHandler::HostCall host;
    if (ExternalOutputFile* file = currentExport) {
        file->setVideoBufferSize(videoSize);
        file->setAudioBufferSize(audioSize);
    }
}

} // namespace Plugin
