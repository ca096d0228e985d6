// Pattern source item.
#include "effect/item/EffectItemMediaFile.h"

#include <atomic>
#include <cmath>

#include "effect/context/SceneLookup.h"
#include "effect/context/VideoContext.h"
#include "effect/item/ItemText.h"
#include "foundation/FileName.h"
#include "foundation/InstalledHook.h"
#include "foundation/StringHelper.h"

namespace Effect {

// Holds the choice of a file or a scene and asks the installed media access for its timing and
// pictures. The setters leave at most one of path and sceneIndex set and put frameCount back to 0,
// which means not known yet. getImage and preloadImage take the same route: fill in the count,
// work out the media time, build a Picture and hand it over. Several render workers may do this on
// one item, so these steps read and write frameCount atomically.
System::InstalledHook<EffectItemMediaFile::MediaAccess>& EffectItemMediaFile::accessHook()
{
    static System::InstalledHook<MediaAccess> hook;
    return hook;
}

EffectItemMediaFile::EffectItemMediaFile(EffectItemList& items, std::wstring name, std::wstring fileFilter)
    : EffectItem(items, typeMediaFile, std::move(name))
    , fileFilter(std::move(fileFilter))
{
}

void EffectItemMediaFile::copyValue(const EffectItem& other)
{
    // fileFilter is not part of the choice and stays the item's own.
    const auto& source = other.to<EffectItemMediaFile>();
    path = source.path;
    sceneIndex = source.sceneIndex;
    frameCount = source.frameCount;
}

bool EffectItemMediaFile::equals(const EffectItem& other) const
{
    const auto& source = other.to<EffectItemMediaFile>();
    // frameCount is left out because it is filled in late: the same file would otherwise differ
    // between an item already drawn and one not yet drawn.
    return sceneIndex == source.sceneIndex && path == source.path;
}

std::unique_ptr<EffectItem> EffectItemMediaFile::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemMediaFile(*this));
}

std::string EffectItemMediaFile::toString() const
{
    if (!path.empty())
        return System::toNarrow(path);
    if (sceneIndex < 0)
        return {};
    return System::toNarrow(SceneLookup::nameOf(sceneIndex).value_or(std::wstring()));
}

void EffectItemMediaFile::fromString(std::string_view text)
{
    std::wstring wide = System::toWide(text);
    if (auto scene = SceneLookup::findByName(wide)) {
        setScene(*scene);
        return;
    }
    // A text that is no scene name and has no dot leaves the current choice unchanged.
    if (wide.find(L'.') != std::wstring::npos)
        setFilePath(wide);
}

std::optional<ItemControlKind> EffectItemMediaFile::controlKind() const { return ItemControlKind::MediaFile; }

const wchar_t* EffectItemMediaFile::getFilePath() const { return path.c_str(); }

void EffectItemMediaFile::setFilePath(const std::wstring& value)
{
    path = ItemText::expandPath(value);
    sceneIndex = -1;
    frameCount = 0;
}

void EffectItemMediaFile::setScene(int number)
{
    path.clear();
    sceneIndex = SceneLookup::nameOf(number) ? number : -1;
    frameCount = 0;
}

int32_t EffectItemMediaFile::knownFrameCount() const
{
    // atomic_ref needs a non-const object, hence the cast, though the value is only loaded.
    // Relaxed order is enough because no other data is published along with the count.
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(frameCount)).load(std::memory_order_relaxed);
}

void EffectItemMediaFile::updateFrameCount()
{
    // Render workers drawing frames of one object fill the count in side by side (each finds
    // the same value) while others read it: the count is read and written atomically there.
    if (knownFrameCount() > 0)
        return;
    const MediaAccess access = accessHook().current();
    // Stays empty when nothing can describe the media; frameCount is then left alone and the next
    // call asks again.
    std::optional<int> count;
    if (!path.empty()) {
        if (access.describeFile)
            if (auto timing = access.describeFile(path))
                count = timing->frameCount;
    } else if (sceneIndex >= 0 && access.describeScene) {
        if (auto timing = access.describeScene(sceneIndex))
            count = timing->lastFrame;
    }
    if (count)
        std::atomic_ref<int32_t>(frameCount).store(*count, std::memory_order_relaxed);
}

bool EffectItemMediaFile::holdsPlayingMedia() const
{
    if (sceneIndex >= 0)
        return true;
    if (path.empty())
        return false;
    const MediaAccess access = accessHook().current();
    return !access.isImageExtension || !access.isImageExtension(System::FileName::getExtension(path));
}

double EffectItemMediaFile::getMediaTime(const VideoContext& section, bool loop) const
{
    // A section whose scene rate is unknown has no time to give.
    if (section.sceneRate <= 0 || section.sceneScale <= 0)
        return 0;
    // Without an object the time counts from frame 0.
    const int64_t start = section.object ? section.object->start : 0;
    // Frames since the object's start times the seconds per frame: frame 75 of an object starting
    // at 15, with rate 30 and scale 1, gives 60 / 30 = 2 seconds. The 64-bit subtraction cannot
    // overflow.
    const double t = double(int64_t(section.frame) - start) * section.sceneScale / section.sceneRate;
    // Read once, so the test and the duration below use the same count even if another worker
    // fills it in meanwhile.
    const int32_t frames = knownFrameCount();
    if (!loop || frames <= 1)
        return t;
    const MediaAccess access = accessHook().current();
    // Remains 0 when the timing is missing or has no rate, and loopTime then returns t unwrapped.
    double duration = 0;
    if (!path.empty()) {
        if (access.describeFile)
            if (auto timing = access.describeFile(path); timing && timing->rate > 0)
                duration = double(frames) * timing->scale / timing->rate;
    } else if (sceneIndex >= 0 && access.describeScene) {
        // lastFrame counts from 0: a scene ending at frame 299 with rate 30 and scale 1 lasts 300
        // / 30 = 10 seconds.
        if (auto timing = access.describeScene(sceneIndex); timing && timing->rate > 0)
            duration = (double(timing->lastFrame) + 1) * timing->scale / timing->rate;
    }
    return loopTime(t, loop, frames, duration);
}

namespace {
// The picture an item names at a time; none when it names nothing or the main scene.
std::optional<EffectItemMediaFile::Picture> pictureOf(const EffectItemMediaFile& item, double time)
{
    // A count of 0, still unknown, also makes the file a still image, so updateFrameCount has to
    // run before this.
    if (!item.path.empty())
        return EffectItemMediaFile::Picture { item.path, -1, item.knownFrameCount() <= 1, time };
    if (item.sceneIndex >= 1)
        return EffectItemMediaFile::Picture { {}, item.sceneIndex, false, time };
    return std::nullopt;
}
} // namespace

std::shared_ptr<Media::ResourceBuffer> EffectItemMediaFile::getImage(const VideoContext& section, bool loop)
{
    // Must come first: getMediaTime loops only when it knows of more than one frame, and pictureOf
    // tells a still image from a video by the count.
    updateFrameCount();
    const auto picture = pictureOf(*this, getMediaTime(section, loop));
    const MediaAccess access = accessHook().current();
    if (!picture || !access.getImage)
        return nullptr;
    return access.getImage(*picture);
}

void EffectItemMediaFile::preloadImage(const VideoContext& section, bool loop)
{
    updateFrameCount();
    const auto picture = pictureOf(*this, getMediaTime(section, loop));
    const MediaAccess access = accessHook().current();
    if (picture && access.preloadImage)
        access.preloadImage(*picture);
}

double EffectItemMediaFile::loopTime(double t, bool loop, int frameCount, double duration)
{
    // With a duration of 5 seconds, t = 12.5 becomes 2.5. The test for a positive duration matters
    // because fmod by 0 gives NaN.
    if (loop && frameCount > 1 && duration > 0)
        return std::fmod(t, duration);
    return t;
}

void EffectItemMediaFile::setMediaAccess(MediaAccess access) { accessHook().install(std::move(access)); }

} // namespace Effect
