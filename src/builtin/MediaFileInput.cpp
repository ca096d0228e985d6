// Effect::MediaFileInput.
#include "builtin/MediaFileInput.h"

#include <algorithm>

#include "edit/Scene.h"
#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemNumber.h"
#include "foundation/FileName.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "media/ResourceBuffer.h"
#include "render/AudioSection.h"
#include "render/CacheService.h"

namespace Effect {

namespace {
// The rate of the scene the section renders; a section that does not know it is taken
// at 30 frames per second, the new-scene default.
InputMovieEffect::SceneRate sceneRateOf(RenderContext& section)
{
    const VideoContext& video = VideoContext::of(section);
    InputMovieEffect::SceneRate rate;
    // Both numbers must be positive before either is used. This keeps the pair together, so a
    // scene rate is never combined with a default scale, and it keeps a negative number from
    // wrapping to a huge unsigned one.
    if (video.sceneRate > 0 && video.sceneScale > 0) {
        rate.rate = uint32_t(video.sceneRate);
        rate.scale = uint32_t(video.sceneScale);
    }
    return rate;
}

InputMovieEffect::SceneRate sceneRateOf(const Render::AudioSection& section)
{
    InputMovieEffect::SceneRate rate;
    // The sound section reaches its rate through the scene, so a missing scene also falls back to
    // the default pair.
    if (section.scene && section.scene->videoRate > 0 && section.scene->videoScale > 0) {
        rate.rate = uint32_t(section.scene->videoRate);
        rate.scale = uint32_t(section.scene->videoScale);
    }
    return rate;
}
} // namespace

// The timing items are kept as pointers, so the items behind them must outlive this object. The
// kind decides whether the file is opened as video or as sound, and which facts openMedia reads.
MediaFileInput::MediaFileInput(Items items, int kind)
    : file_(items.file)
    , track_(items.track)
{
    playPosition = &items.playPosition;
    playSpeed = &items.speed;
    loop = &items.loop;
    mediaKind = kind;
}

// Clearing the stamp is what makes the next openMedia read the new file; without it the former
// file's length and rate would stay in use.
void MediaFileInput::assignFile(const std::wstring& path)
{
    file_.setFilePath(path);
    generation = 0;
}

// Reads the file's facts on the first call after assignFile and answers from the stored flags
// afterwards. The stamp is set before the result is tested, so a file that failed to open is not
// tried again until a file is assigned anew.
bool MediaFileInput::openMedia()
{
    if (generation != 0)
        return mediaKind == Cache::InputAccess::kindVideo ? hasVideo : hasAudio;
    std::shared_ptr<Cache::InputAccess::File> input;
    if (cacheService && !file_.path.empty())
        input = cacheService->sources.getInputFile(file_.path, mediaKind);
    // Facts are read once per file: a new file resets the stamp.
    generation = 1;
    if (!input) {
        hasVideo = hasAudio = isYuy2 = isYc48 = false;
        return false;
    }
    const auto& info = input->info();
    hasVideo = (info.flags & Cache::InputAccess::Info::flagVideo) != 0;
    hasAudio = (info.flags & Cache::InputAccess::Info::flagAudio) != 0;
    // The reader's description carries no format code or track counts yet.
    isYuy2 = isYc48 = false;
    trackCount = 0;
    if (mediaKind == Cache::InputAccess::kindVideo) {
        // Lengths are in seconds. 300 frames at a rate of 30000 and a scale of 1001 last 300 *
        // 1001 / 30000 = 10.01 s, at about 29.97 frames per second. Converting to double first
        // avoids integer overflow and truncation, and a zero divisor gives 0.
        mediaLength = info.rate != 0 ? double(info.frameCount) * info.scale / info.rate : 0;
        frameRate = info.scale != 0 ? double(info.rate) / info.scale : 0;
    } else {
        mediaLength = info.sampleRate > 0 ? double(info.audioSampleCount) / info.sampleRate : 0;
        frameRate = 0;
    }
    return true;
}

int MediaFileInput::effectiveTrack() const
{
    // The test also protects the clamp, whose upper bound would be -1 for a track count of 0, and
    // std::clamp is undefined when the bounds are reversed. With 3 tracks, a chosen track of 5 is
    // read as 2.
    if (trackCount > 1)
        return std::clamp(track_.value, 0, trackCount - 1);
    return 0;
}

std::unique_ptr<Media::ResourceBuffer> MediaFileInput::readPicture(RenderContext& section)
{
    // Success also implies that the cache service was there when the file opened, which is why it
    // is used below without a test of its own.
    if (!openMedia())
        return nullptr;
    const double time = getPlayPosition(section, sceneRateOf(section));
    auto picture = cacheService->imageCache.getVideoFrame(file_.path, effectiveTrack(), time);
    if (!picture)
        return nullptr;
    return Cache::VramCache::makeTexture(picture);
}

// Uses the same path, track and time as readPicture, so that the decode queued here is the frame
// read later.
void MediaFileInput::preloadPicture(RenderContext& section)
{
    if (!openMedia())
        return;
    cacheService->imageCache.preloadVideoFrame(
        file_.path, effectiveTrack(), getPlayPosition(section, sceneRateOf(section)));
}

// Works out what readSound and preloadSound ask of the audio cache, so that both name the same
// samples. The context must really be an audio section, because the cast is not checked. At a
// position of 12 s with 2 s of media time elapsed, the offset becomes 10. A media length of 0
// gives silence from position 0 on.
bool MediaFileInput::findAudioStart(RenderContext& context, AudioStart& start)
{
    if (!openMedia() || !hasAudio)
        return false;
    auto& section = static_cast<Render::AudioSection&>(context);
    const auto rate = sceneRateOf(section);
    const double position = getAudioPlayPosition(section, rate);
    // Unlike the picture, which holds at the end, the sound stops with the media.
    if (position >= mediaLength)
        return false;
    start.speed = getSectionSpeed(section);
    // Media time at the object's first sample, from which the cache counts.
    start.offset = position - getElapsedMediaTime(section, rate);
    start.position = { section.sample.objectOffset, uint32_t(section.sample.rate) };
    start.count = section.sample.count;
    return true;
}

std::unique_ptr<Media::AudioBuffer> MediaFileInput::readSound(RenderContext& section)
{
    AudioStart start;
    if (!findAudioStart(section, start))
        return nullptr;
    auto block = cacheService->audioCache.readAudio(
        file_.path, effectiveTrack(), start.position, start.count, start.offset, start.speed);
    // The block belongs to the cache, so the caller gets a copy that it can change without
    // altering what later reads receive.
    return block ? block->clone() : nullptr;
}

void MediaFileInput::preloadSound(RenderContext& section)
{
    AudioStart start;
    if (findAudioStart(section, start))
        cacheService->audioCache.preloadAudio(
            file_.path, effectiveTrack(), start.position, start.count, start.offset, start.speed);
}

// Returns a pointer into the stored path, which is valid only until the path changes. "a/b.mp4"
// gives "b.mp4", a path without a slash is returned whole, and null stands for no file.
const wchar_t* MediaFileInput::fileName() const
{
    if (file_.path.empty())
        return nullptr;
    const size_t slash = file_.path.find_last_of(L'/');
    return file_.path.c_str() + (slash == std::wstring::npos ? 0 : slash + 1);
}

bool MediaFileInput::hasFileExtension(const std::wstring& path) const
{
    // An index of 0 means that no entry of the file filter matches.
    return System::FileName::findFilterIndex(file_.fileFilter, path) != 0;
}

// May open the file, since the track count is known only after that. Three tracks give a maximum
// of 2, as tracks count from 0; with fewer than two the item is hidden and its maximum is 0.
void MediaFileInput::updateTrackItem()
{
    const bool several = openMedia() && trackCount > 1;
    track_.maxValue = several ? trackCount - 1 : 0;
    track_.visible = several ? 1 : 0;
}

} // namespace Effect
