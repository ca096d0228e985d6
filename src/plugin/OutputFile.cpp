// One export run: range, pre-loading fetch of frames and audio, progress text.
#include "plugin/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"

namespace Plugin {

namespace {

// Every cached frame or audio block weighs the same, so a budget of n megabytes holds n of them.
constexpr uint64_t entryWeight = uint64_t(1) << 20;

} // namespace

// The cache keys are bare frame numbers, without scene or pixel format. What an earlier export
// left behind would therefore be taken for frames of the next one, which is why the constructor
// calls this first.
void OutputFile::Caches::empty()
{
    video.clear();
    audio.clear();
}

OutputFile::OutputFile(
    std::wstring path, bool notify, const SceneFormat& scene, std::shared_ptr<OutputFrameSource> source, Caches& caches)
    : path_(std::move(path))
    , notify_(notify)
    , scene_(scene)
    , source_(std::move(source))
    , caches_(caches)
{
    caches_.empty();
    caches_.video.setSize(1);
    caches_.audio.setSize(1);
    firstFrame_ = 0;
    frameCount_ = scene_.lastFrame + 1;
    // Both ends of the selection are inclusive and cut to the scene. With lastFrame 99, a range of
    // 10 to 19 gives first frame 10 and 10 frames; a range of 90 to 500 ends at 99 and gives 10 as
    // well.
    if (hasSelection()) {
        firstFrame_ = std::min(scene_.rangeStart, scene_.lastFrame);
        int32_t end = std::min(scene_.rangeEnd, scene_.lastFrame);
        frameCount_ = end - firstFrame_ + 1;
    }
    firstAudioSample_ = frameStartSample(firstFrame_);
    audioSampleCount_ = frameStartSample(frameCount_);
}

OutputFile::~OutputFile()
{
    {
        // Waits until every frame requested from a concurrent source has been delivered, and only
        // then tells the source that the export ended. The source must therefore call back for
        // each request, or this wait does not end.
        std::unique_lock lock(inFlight_->mutex);
        inFlight_->changed.wait(lock, [this] { return inFlight_->count == 0; });
    }
    if (source_)
        source_->exportEnded();
}

// Each start is computed from frame 0, so rounding errors do not add up. At 48000 Hz and
// 30000/1001 frames per second a frame lasts 1601.6 samples: frames 1, 2 and 3 start at 1602, 3203
// and 4805, so their lengths differ by one sample.
int64_t OutputFile::frameStartSample(int64_t frame) const
{
    return std::llround(double(scene_.audioRate) * double(frame) * scene_.videoScale / scene_.videoRate);
}

std::shared_ptr<Media::ImageBuffer> OutputFile::getVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha)
{
    int32_t c = std::clamp(frame, 0, std::max(scene_.lastFrame, 0));
    // Half the look-ahead is requested beyond the wanted frame: with a look-ahead of 8, frame 10
    // asks for 10 to 14, or 10 to 12 when 12 is the last. The outer max keeps the end at 0 for a
    // scene without frames.
    int32_t end = std::max(std::min(scene_.lastFrame, c + videoLookAhead_ / 2), 0);
    requestVideoFrames(c, end, format, alpha);
    // Started above unless it was cached and has been evicted since.
    return caches_.video.get(c, [source = source_, &cache = caches_.video, c, format, alpha] {
        cache.store(c, source->renderVideoFrame(c, format, alpha), entryWeight);
    });
}

void OutputFile::requestVideoFrames(int32_t first, int32_t last, Media::PixelFormat format, bool alpha)
{
    if (!source_->rendersConcurrently()) {
        // A queued load may still run after this export ended (an abort or a failed write
        // leaves the frames rendered ahead), so it holds what it uses, never the export itself.
        for (int32_t k = first; k <= last; ++k)
            caches_.video.preload(k, [source = source_, &cache = caches_.video, k, format, alpha] {
                cache.store(k, source->renderVideoFrame(k, format, alpha), entryWeight);
            });
        return;
    }
    for (int32_t k = first; k <= last; ++k) {
        std::shared_ptr<VideoCache::Producer> producer = caches_.video.claim(k).producer;
        if (!producer)
            continue; // cached or on its way
        {
            // Counted before the request goes out, because the source may deliver at once, and the
            // callback would then lower a count not yet raised.
            std::lock_guard lock(inFlight_->mutex);
            ++inFlight_->count;
        }
        source_->requestVideoFrame(
            k, format, alpha, [producer, inFlight = inFlight_](std::shared_ptr<Media::ImageBuffer> image) {
                // Stored before the count drops: at zero the destructor stops waiting and reports
                // the end of the export. The callback shares ownership of the producer and the
                // counter, so it needs nothing from this object.
                producer->store(std::move(image), entryWeight);
                std::lock_guard lock(inFlight->mutex);
                --inFlight->count;
                inFlight->changed.notify_all();
            });
    }
}

std::shared_ptr<Media::RawAudioBuffer> OutputFile::getAudioFrame(int32_t frame, uint32_t formatTag)
{
    int32_t c = std::clamp(frame, 0, std::max(scene_.lastFrame, 0));
    int32_t end = std::max(std::min(scene_.lastFrame, c + audioLookAhead_ / 2), 0);
    auto loader = [source = source_, &cache = caches_.audio, formatTag](int32_t k) {
        return [source, &cache, k, formatTag] { cache.store(k, source->renderAudioFrame(k, formatTag), entryWeight); };
    };
    for (int32_t k = c; k <= end; ++k)
        caches_.audio.preload(k, loader(k));
    return caches_.audio.get(c, loader(c));
}

// Joins the blocks of successive frames into one run of samples from start. The scene may end
// first, so callers must read buffer.samples for the number really delivered.
void OutputFile::getAudioRange(Media::RawAudioBuffer& buffer, int64_t start, uint32_t count, uint32_t formatTag)
{
    buffer.formatTag = formatTag;
    buffer.channels = 2;
    buffer.bitsPerSample = formatTag == 1 ? 16 : 32;
    buffer.blockAlign = buffer.bitsPerSample / 8 * 2;
    buffer.bytes.allocRounded(uint64_t(count) * buffer.blockAlign, 64);
    buffer.samples = count;
    // Rounds down, so the search begins at the frame holding start or, through the rounding in
    // frameStartSample, one before it. At 48000 Hz and 30000/1001, sample 3203 gives frame 1,
    // although frame 2 starts exactly there.
    int64_t i = start * scene_.videoRate / (int64_t(scene_.videoScale) * scene_.audioRate);
    uint32_t copied = 0;
    while (count > 0 && copied < count) {
        if (i > scene_.lastFrame)
            break;
        auto block = getAudioFrame(int32_t(i), formatTag);
        // Position of the next wanted sample within this block. In that example it is 3203 - 1602
        // = 1601 for frame 1; if the block has just 1601 samples, nothing is copied and frame 2
        // follows with offset 0.
        int64_t offset = copied + start - frameStartSample(i);
        if (block && block->blockAlign == buffer.blockAlign && offset >= 0 && offset < int64_t(block->samples)) {
            uint32_t n = std::min(uint32_t(block->samples - offset), count - copied);
            std::memcpy(buffer.bytes.data() + size_t(copied) * buffer.blockAlign,
                block->bytes.data() + size_t(offset) * buffer.blockAlign, size_t(n) * buffer.blockAlign);
            copied += n;
        }
        ++i;
    }
    buffer.samples = copied;
}

void OutputFile::setVideoBufferSize(int32_t n)
{
    // A source with several render workers gets two frames per worker in flight.
    const int32_t workers = source_->framesAtOnce();
    // With 3 workers a request for 4 frames becomes 6; with one worker, 0 becomes 1. The cache
    // gets the same size, so the half look-ahead that getVideoFrame requests fits into it.
    videoLookAhead_ = std::max({ n, 1, workers > 1 ? 2 * workers : 1 });
    caches_.video.setSize(videoLookAhead_);
}

void OutputFile::setAudioBufferSize(int32_t n)
{
    audioLookAhead_ = std::max(n, 1);
    caches_.audio.setSize(audioLookAhead_);
}

std::wstring OutputFile::getProgressText(uint64_t nowMs) const
{
    int32_t done = progressDone;
    int32_t total = progressTotal;
    float fraction = total != 0 ? float(done) / float(total) : 0.0f;
    int64_t elapsed = int64_t(nowMs - startTime);
    // Below 15 seconds or 15 frames the short text is used, as the estimate would still jump
    // about. The test also keeps done and elapsed above zero for the divisions below.
    if (elapsed >= 15000 && done >= 15) {
        // Assumes the remaining frames take as long as the average so far: 100 of 400 frames in
        // 20000 ms leave 300 * 20000 / 100000 = 60 seconds, shown as 00:01:00 at 5.00 fps. The
        // value turns negative when done exceeds total, so the sign is printed apart from the
        // digits.
        double remaining = double(total - done) * double(elapsed) / (double(done) * 1000.0);
        int64_t seconds = int64_t(std::fabs(remaining));
        std::wstring time = System::formatString(L"%ls%02d:%02d:%02d", remaining < 0 ? L"-" : L"", int(seconds / 3600),
            int(seconds / 60 % 60), int(seconds % 60));
        double speed = done * 1000.0 / double(elapsed);
        // The pattern is translated as a whole, so a language may order its words.
        const std::wstring pattern = Translate::TranslateService::shownPattern(
            Translate::TranslateService::Message, L"%3.2f%% (%d/%d) | RemainingTime %ls (%1.2ffps)");
        return System::formatString(pattern.c_str(), double(fraction) * 100.0, done, total, time.c_str(), speed);
    }
    return System::formatString(L"%3.2f%% (%d/%d)", double(fraction) * 100.0, done, total);
}

} // namespace Plugin
