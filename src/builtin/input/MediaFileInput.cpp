// Effect::MediaFileInput.
#include "builtin/input/MediaFileInput.h"

#include <algorithm>
#include <cmath>

#include "builtin/common/EffectNotice.h"
#include "builtin/input/MediaInformation.h"
#include "edit/EditCommand.h"
#include "edit/EditEvent.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectEvent.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementList.h"
#include "foundation/FileName.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "media/PixelFormat.h"
#include "media/ResourceBuffer.h"
#include "media/WaveformBuffer.h"
#include "render/AudioSection.h"
#include "render/CacheService.h"

namespace Effect {

namespace {
// The rate of the scene the section renders; a section that does not know it is taken
// at 30 frames per second, the new-scene default.
InputMovieEffect::SceneRate sceneRateOf(RenderContext& section)
{
    // Both halves must be positive before the cast to uint32_t, since a negative value would turn
    // into a huge rate. Otherwise the pair keeps SceneRate's own initial values, so one half is
    // never mixed with a default for the other.
    const VideoContext& video = VideoContext::of(section);
    InputMovieEffect::SceneRate rate;
    if (video.sceneRate > 0 && video.sceneScale > 0) {
        rate.rate = uint32_t(video.sceneRate);
        rate.scale = uint32_t(video.sceneScale);
    }
    return rate;
}

InputMovieEffect::SceneRate sceneRateOf(const Render::AudioSection& section)
{
    InputMovieEffect::SceneRate rate;
    if (section.scene && section.scene->videoRate > 0 && section.scene->videoScale > 0) {
        rate.rate = uint32_t(section.scene->videoRate);
        rate.scale = uint32_t(section.scene->videoScale);
    }
    return rate;
}
} // namespace

// The items are kept by address, some here and some in the base class, so their owner must not
// move or free them while this object lives. track and loop may be null and are tested at each
// use; the other items are references and always present.
MediaFileInput::MediaFileInput(Items items, int kind)
    : file_(items.file)
    , track_(items.track)
{
    playPosition = &items.playPosition;
    playSpeed = &items.speed;
    loop = items.loop;
    mediaKind = kind;
}

void MediaFileInput::assignFile(const std::wstring& path)
{
    file_.setFilePath(path);
    // Forgetting comes after the path is stored. The other way round, an openMedia call between
    // the two steps could read the former file and stamp its facts as current.
    forgetFacts();
}

int MediaFileInput::currentGeneration()
{
    // 0 stands for facts never read, so the counter's first value is 1.
    const int stamp = int(Edit::EditCommand::cacheGeneration() + 1);
    // If the sum comes out as 0 it is replaced by 1. With a stamp of 0, facts just forgotten would
    // compare equal in openMedia and pass as current.
    return stamp != 0 ? stamp : 1;
}

void MediaFileInput::forgetFacts()
{
    // Only the stamp is reset; the other facts keep their old values until the next openMedia. The
    // mutex is not recursive, so this must not be called by code that already holds it.
    std::lock_guard lock(factsMutex_);
    generation = 0;
}

// True after a failed open as well, because openMedia stamps both outcomes. It tells that the
// facts are up to date, not that the file can be read.
bool MediaFileInput::openedInCurrentGeneration() const
{
    std::lock_guard lock(factsMutex_);
    return generation != 0 && generation == currentGeneration();
}

bool MediaFileInput::openMedia(std::string* reason)
{
    // The lock is held through the open itself, so workers that arrive together wait for one read
    // and then find the stamp current. While the stamp matches, the answer comes from the kept
    // flags and reason is left untouched.
    std::lock_guard lock(factsMutex_);
    const int stamp = currentGeneration();
    if (generation == stamp)
        return mediaKind == Cache::InputAccess::kindVideo ? hasVideo : hasAudio;
    std::shared_ptr<Cache::InputAccess::File> input;
    if (cacheService && !file_.path.empty())
        input = reason ? cacheService->sources.openChosenFile(file_.path, mediaKind, *reason)
                       : cacheService->sources.getInputFile(file_.path, mediaKind);
    // The stamp is set before the result is looked at, so a file that fails to open is not tried
    // again for every frame. The next attempt comes after forgetFacts or a change of the cache
    // generation.
    generation = stamp;
    if (!input) {
        // trackCount, mediaLength and frameRate are not reset here, so callers must test the
        // result, or hasAudio, before they use them.
        hasVideo = hasAudio = isYuy2 = isYc48 = false;
        return false;
    }
    using Info = Cache::InputAccess::Info;
    const Info& info = input->info();
    hasVideo = (info.flags & Info::flagVideo) != 0;
    hasAudio = (info.flags & Info::flagAudio) != 0;
    isYuy2 = hasVideo && info.pixelFormat == Media::toNumber(Media::PixelFormat::yuy2);
    isYc48 = hasVideo && info.pixelFormat == Media::toNumber(Media::PixelFormat::rgba16Snorm);
    // Without the multi-track flag the count stays 0, which effectiveTrack treats like a single
    // track. For a movie the larger count wins: one video track with three audio tracks gives 3,
    // so the track item can reach each of the sound tracks.
    trackCount = 0;
    if (info.flags & Info::flagMultiTrack)
        trackCount = mediaKind == Cache::InputAccess::kindAudio ? info.audioTrackCount
                                                                : std::max(info.videoTrackCount, info.audioTrackCount);
    mediaLength = MediaInformation::mediaLength(info, mediaKind);
    // The rate is a fraction, so 30000 over 1001 gives about 29.97. It is 0 for sound or when the
    // scale is 0, which also avoids the division.
    frameRate = mediaKind == Cache::InputAccess::kindVideo && info.scale != 0 ? double(info.rate) / info.scale : 0;
    return true;
}

// Opens the file as video whatever mediaKind is, and leaves the kept facts alone, so it needs
// neither the lock nor an earlier openMedia.
int MediaFileInput::audioTrackCount() const
{
    if (!cacheService || file_.path.empty())
        return 0;
    const auto input = cacheService->sources.getInputFile(file_.path, Cache::InputAccess::kindVideo);
    if (!input || !(input->info().flags & Cache::InputAccess::Info::flagAudio))
        return 0;
    return input->info().audioTrackCount;
}

std::wstring MediaFileInput::makeInformationText() const
{
    if (file_.path.empty())
        return {};
    std::shared_ptr<Cache::InputAccess::File> input;
    if (cacheService)
        input = cacheService->sources.getInputFile(file_.path, mediaKind);
    return input ? MediaInformation::makeText(file_.path, input->info(), mediaKind) : file_.path;
}

// Relies on trackCount, so openMedia has to come first. The item's own value is not changed: with
// three tracks and an item value of 5 the file is read with track 2, and the 5 is still there if a
// file with more tracks follows.
int MediaFileInput::effectiveTrack() const
{
    if (trackCount > 1)
        return track_ ? std::clamp(track_->value, 0, trackCount - 1) : 0;
    return 0;
}

std::unique_ptr<Media::ResourceBuffer> MediaFileInput::readPicture(
    RenderContext& section, const Media::ColorInfo& colours)
{
    // This has to come before the read: it refreshes the track count effectiveTrack uses, and it
    // fails when there is no cache service, which is why cacheService is used below without a
    // test.
    if (!openMedia())
        return nullptr;
    const double time = getPlayPosition(section, sceneRateOf(section));
    auto picture = cacheService->imageCache.getVideoFrame(file_.path, effectiveTrack(), time);
    if (!picture)
        return nullptr;
    return std::make_unique<Media::ResourceBuffer>(*picture, colours);
}

void MediaFileInput::preloadPicture(RenderContext& section)
{
    if (!openMedia())
        return;
    cacheService->imageCache.preloadVideoFrame(
        file_.path, effectiveTrack(), getPlayPosition(section, sceneRateOf(section)));
}

bool MediaFileInput::findAudioStart(RenderContext& context, AudioStart& start)
{
    // The cast is unchecked, so this overload may only be given an audio section. Callers that
    // render a video frame pass their sample record to the other overload instead.
    auto& section = static_cast<Render::AudioSection&>(context);
    return findAudioStart(section, sceneRateOf(section), section.sample, start);
}

bool MediaFileInput::findAudioStart(
    RenderContext& section, const SceneRate& rate, const Render::AudioSampleRecord& samples, AudioStart& start)
{
    if (!openMedia() || !hasAudio)
        return false;
    const double position = getAudioPlayPosition(section, rate);
    // Unlike the picture, which holds at the end, the sound stops with the media.
    if (position >= mediaLength)
        return false;
    start.speed = getSectionSpeed(section);
    // Media time at the object's first sample, from which the cache counts.
    start.offset = position - getElapsedMediaTime(section, rate);
    start.position = { samples.objectOffset, uint32_t(samples.rate) };
    start.count = samples.count;
    return true;
}

std::shared_ptr<Media::AudioBlockBuffer> MediaFileInput::readFrameSound(
    RenderContext& section, const Render::AudioSampleRecord& samples)
{
    AudioStart start;
    if (!findAudioStart(section, sceneRateOf(section), samples, start))
        return nullptr;
    return cacheService->audioCache.readAudio(
        file_.path, effectiveTrack(), start.position, start.count, start.offset, start.speed);
}

void MediaFileInput::preloadFrameSound(RenderContext& section, const Render::AudioSampleRecord& samples)
{
    AudioStart start;
    if (findAudioStart(section, sceneRateOf(section), samples, start))
        cacheService->audioCache.preloadAudio(
            file_.path, effectiveTrack(), start.position, start.count, start.offset, start.speed);
}

std::unique_ptr<Media::AudioBuffer> MediaFileInput::readSound(RenderContext& section)
{
    AudioStart start;
    if (!findAudioStart(section, start))
        return nullptr;
    auto block = cacheService->audioCache.readAudio(
        file_.path, effectiveTrack(), start.position, start.count, start.offset, start.speed);
    // The cache hands out a shared block, while the caller wants a buffer it owns alone, hence the
    // clone. readFrameSound returns the shared block itself.
    return block ? block->clone() : nullptr;
}

void MediaFileInput::preloadSound(RenderContext& section)
{
    AudioStart start;
    if (findAudioStart(section, start))
        cacheService->audioCache.preloadAudio(
            file_.path, effectiveTrack(), start.position, start.count, start.offset, start.speed);
}

std::shared_ptr<Media::WaveformBuffer> MediaFileInput::readWaveform()
{
    // A movie opens as video, so the result of the open says nothing about its sound.
    openMedia();
    {
        // hasAudio is written under this lock by whichever thread reads the facts. openMedia takes
        // the same lock, so it has to be finished before this block begins.
        std::lock_guard lock(factsMutex_);
        if (!hasAudio || !cacheService)
            return {};
    }
    return cacheService->waveformCache.requestWaveform(file_.path, effectiveTrack());
}

float MediaFileInput::waveformPosition(RenderContext& section) const
{
    SceneRate rate;
    if (section.sceneRate > 0 && section.sceneScale > 0) {
        rate.rate = uint32_t(section.sceneRate);
        rate.scale = uint32_t(section.sceneScale);
    }
    // The section's time may lie between frames; its section offset keeps the fraction.
    double fraction = 0;
    if (section.object) {
        const auto& points = section.object->middlePoints;
        const int index = section.position.sectionIndex;
        // Middle points are counted from the object's start, and section 0 begins at the start
        // itself. For an object starting at 100 with a middle point at 30, section 1 begins at
        // frame 130; at frame 140 with an offset of 10.5 the fraction is 0.5.
        const int sectionStart
            = section.object->start + (index > 0 && size_t(index) <= points.size() ? points[size_t(index - 1)] : 0);
        fraction = section.position.offset - (section.frame - sectionStart);
    }
    // The play position is in seconds, so the product counts one block of pairs for each second of
    // media.
    return float(getAudioPlayPosition(section, rate, fraction) * Media::WaveformBuffer::pairsPerBlock);
}

bool MediaFileInput::hasFileExtension(const std::wstring& path) const
{
    return System::FileName::findFilterIndex(file_.fileFilter, path) != 0;
}

void MediaFileInput::updateTrackItem()
{
    // The open runs even for an input without a track item, so its facts are refreshed too. Three
    // tracks give a maximum of 2, as tracks count from 0.
    const bool several = openMedia() && trackCount > 1;
    if (!track_)
        return;
    track_->maxValue = several ? trackCount - 1 : 0;
    track_->visible = several ? 1 : 0;
}

bool MediaFileInput::onMediaEvent(EffectEvent& event)
{
    switch (event.code) {
    case EffectEvent::fileGiven:
        assignFile(static_cast<Edit::EditEvent&>(event).fileName);
        // If the file does not open, this leaves the object as it is, and the event still counts
        // as handled.
        applyMediaLength(event, true);
        return true;
    case EffectEvent::itemChanged:
        if (event.item == playSpeed)
            return fitObjectLength(event);
        if (track_ && event.item == track_) {
            // Another track may be another stream: its facts are read again.
            forgetFacts();
            return !file_.path.empty() && openMedia();
        }
        if (event.item != &file_)
            return false;
        // Needed before the open below: with a current stamp openMedia would answer from the
        // former file's facts and never fill in the reason.
        forgetFacts();
        if (file_.path.empty())
            return false;
        {
            // The user chose the file: one message, which says why.
            std::string reason;
            if (openMedia(&reason)) {
                applyMediaLength(event, true);
                return true;
            }
            EffectNotice::postUnopenedFile("Effect::MediaFileInput::onMediaEvent", file_.path, reason);
        }
        // Cleared only after the notice, which still needs the path for its message.
        file_.path.clear();
        // What the failed open found belongs to no file: the row may put the one it had back.
        forgetFacts();
        return false;
    case EffectEvent::objectSplit:
    case EffectEvent::startMoved:
    case EffectEvent::endMoved:
        return onObjectRangeChanged(event);
    case EffectEvent::commandButton:
        if (file_.path.empty())
            return false;
        EffectNotice::showToolTip(makeInformationText());
        return true;
    default:
        return false;
    }
}

bool MediaFileInput::fitObjectLength(EffectEvent& effectEvent)
{
    auto& event = static_cast<Edit::EditEvent&>(effectEvent);
    if (!event.object || !event.section || !event.section->scene)
        return false;
    Edit::Object& object = *event.object;
    // The length can be worked out only from one fixed speed and one play range, so animated
    // positions, changing speeds, loops and middle points are all left alone.
    if (positionMode() == PositionMode::animated || !speedIsConstant() || (loop && loop->value)
        || !object.middlePoints.empty() || !openMedia())
        return false;
    const double fraction = playSpeed->valueAt(0) * 0.01;
    const Edit::Scene& scene = *event.section->scene;
    // The speed is a percentage: 10 gives 0.1 and passes, 9.9 gives 0.099 and is refused. The test
    // also keeps a speed of 0 out of the division below. applyMediaLength uses the same limit, so
    // change both together.
    if (std::abs(fraction) <= 0.09999989718198776 || scene.videoRate <= 0 || scene.videoScale <= 0)
        return false;
    const auto [s, e] = getPlayRange();
    // Seconds of media become timeline frames. A range of 0 to 10 at speed 200 in a 30 fps scene
    // gives 10 / 2 * 30 = 150 frames; the absolute value lets backward speeds give the same
    // length.
    const double frames = std::abs((e - s) / fraction) * scene.videoRate / scene.videoScale;
    // The upper limit is applied before the cast, because converting a double beyond the range of
    // int32_t is undefined. The result is at least one frame.
    const int32_t length = int32_t(std::max<double>(1, std::round(std::min<double>(frames, INT32_MAX))));
    event.section->beginUndoStep();
    // The object is recorded before its length changes, so that undo has the former length.
    if (auto* undo = event.section->host.undoService())
        undo->addObjectUndoUpdate(object.shared_from_this());
    event.section->updateLayer = true;
    event.section->updateSetting = true;
    event.section->scene->changeObjectLength(object, length, false);
    return true;
}

bool MediaFileInput::onObjectRangeChanged(EffectEvent& effectEvent)
{
    auto& event = static_cast<Edit::EditEvent&>(effectEvent);
    if (!event.object || !event.section || !event.section->scene)
        return false;
    const PositionMode mode = positionMode();
    if (mode == PositionMode::animated || !speedIsConstant() || (loop && loop->value) || !openMedia())
        return false;
    const bool trimmed = event.code == EffectEvent::startMoved || event.code == EffectEvent::endMoved;
    const auto* editService = dynamic_cast<const Edit::EditService*>(&event.section->host);
    // With this setting on, a trim leaves a play range as it is, while a split still divides it. A
    // host that is not an EditService has no such setting, and the range follows the trim.
    if (mode == PositionMode::range && trimmed && editService && editService->fixedMovieTimeRange.get() != 0)
        return false;
    // The object as it was: the piece's source for a cut, else with its former end.
    Effect::ObjectFrames former = *event.object;
    if (event.code == EffectEvent::objectSplit) {
        if (!event.source)
            return false;
        former = *event.source;
    } else if (event.code == EffectEvent::startMoved)
        former.start = event.number;
    else
        former.end = event.number;
    const Edit::Scene& scene = *event.section->scene;
    SceneRate rate;
    if (scene.videoRate > 0 && scene.videoScale > 0) {
        rate.rate = uint32_t(scene.videoRate);
        rate.scale = uint32_t(scene.videoScale);
    }
    const Edit::Object& now = *event.object;
    const bool startChanged = now.start != former.start;
    const bool endChanged = now.end != former.end;
    const auto [s, e] = getPlayRange();
    double d = mode == PositionMode::speed ? playPosition->valueAt(0) : s;
    double f = e;
    if (playSpeed->valueAt(0) >= 0) {
        if (startChanged)
            d = getMediaTimeAtFrame(rate, former, now.start);
        // The end frame is inclusive, so the range ends at the time of the frame after it. An
        // object trimmed to end at frame 149 takes the time of frame 150, measured against its
        // former frames.
        if (endChanged)
            f = getMediaTimeAtFrame(rate, former, now.end + 1);
    } else {
        // Backwards the range's end lies under the object's first frame.
        if (endChanged)
            d = getMediaTimeAtFrame(rate, former, now.end + 1) + e - d;
        if (startChanged)
            f = getMediaTimeAtFrame(rate, former, now.start) + f - d;
    }
    // A split opens no undo step here. For a trim, the step opened here also covers the shortening
    // by applyMediaLength further down, which does not begin another.
    if (event.code != EffectEvent::objectSplit) {
        event.section->beginUndoStep();
        if (auto* undo = event.section->host.undoService())
            undo->addEffectUndoUpdate(event.effect);
    }
    event.section->updateLayer = true;
    event.section->updateSetting = true;
    // The inner maximum keeps the limits in order, which std::clamp requires. Below, the range's
    // end is held at or after its start, so a start of 8 with an end of 5 gives 8 and 8.
    d = std::clamp(d, 0.0, std::max(0.0, mediaLength));
    playPosition->setValue(d, 0);
    if (mode == PositionMode::range)
        playPosition->setValue(std::clamp(f, d, std::max(d, mediaLength)), 1);
    // Comes after the new positions are set, since it works from them: an object pulled out beyond
    // the end of its media is cut back to what the media can fill.
    if (trimmed)
        applyMediaLength(event, false);
    return true;
}

void MediaFileInput::applyMediaLength(EffectEvent& effectEvent, bool reset)
{
    auto& event = static_cast<Edit::EditEvent&>(effectEvent);
    if (!event.object || !event.section || !event.section->scene)
        return;
    Edit::Object& object = *event.object;
    const PositionMode mode = positionMode();
    if (mode == PositionMode::animated || !speedIsConstant() || (loop && loop->value) || !object.middlePoints.empty()
        || !openMedia())
        return;
    const auto [start, end] = getPlayRange();
    double from = mode == PositionMode::speed ? playPosition->valueAt(0) : start;
    double to = end;
    if (reset) {
        // The range is written before the speed is tested, so at a speed of 5 a new file still
        // gets its whole length as play range, while the object keeps its own length.
        playPosition->setValue(0, 0);
        if (mode == PositionMode::range)
            playPosition->setValue(mediaLength, 1);
        from = 0;
        to = mediaLength;
    }
    const double fraction = playSpeed->valueAt(0) * 0.01;
    // Below a tenth of normal speed the object would grow out of all proportion.
    if (std::abs(fraction) <= 0.09999989718198776)
        return;
    const Edit::Scene& scene = *event.section->scene;
    if (scene.videoRate <= 0 || scene.videoScale <= 0)
        return;
    const double frames = std::abs((to - from) / fraction) * scene.videoRate / scene.videoScale;
    const int32_t length = int32_t(std::max<double>(1, std::round(std::min<double>(frames, INT32_MAX))));
    // Both frame numbers are inclusive, hence the 1. An object on frames 100 to 249 has 150
    // frames: media for 120 shortens it, media for 150 or more leaves it alone.
    if (!reset && length >= object.end - object.start + 1)
        return;
    // Trims arrive from onObjectRangeChanged with their undo step already begun; a second one
    // would split a single user action in two.
    if (event.code != EffectEvent::fileGiven && event.code != EffectEvent::startMoved
        && event.code != EffectEvent::endMoved) {
        event.section->beginUndoStep();
        if (auto* undo = event.section->host.undoService())
            undo->addObjectUndoUpdate(object.shared_from_this());
    }
    event.section->scene->changeObjectLength(object, length, event.code == EffectEvent::startMoved);
    if (event.code != EffectEvent::fileGiven) {
        event.section->updateLayer = true;
        event.section->updateSetting = true;
    }
}

} // namespace Effect
