// Pattern source item.
#include "effect/framework/EffectItemMediaFile.h"

#include <cmath>
#include <mutex>

#include "effect/framework/ItemText.h"
#include "effect/framework/SceneLookup.h"
#include "foundation/StringHelper.h"

namespace Effect {

namespace {
// Holds a pattern source that is either a file path or a scene number, and converts it to and from
// text. setFilePath() and setScene() each clear the other choice and reset frameCount to 0, which
// means not known yet. updateFrameCount() then asks the installed counter, shared by all items and
// guarded by this mutex.
std::mutex counterMutex;
EffectItemMediaFile::FrameCounter& installed()
{
    static EffectItemMediaFile::FrameCounter counter;
    return counter;
}
} // namespace

EffectItemMediaFile::EffectItemMediaFile(EffectItemList& items, std::wstring name, std::wstring fileFilter)
    : EffectItem(items, typeMediaFile, std::move(name))
    , fileFilter(std::move(fileFilter))
{
}

void EffectItemMediaFile::copyValue(const EffectItem& other)
{
    const auto& source = other.to<EffectItemMediaFile>();
    path = source.path;
    sceneIndex = source.sceneIndex;
    frameCount = source.frameCount;
}

bool EffectItemMediaFile::equals(const EffectItem& other) const
{
    const auto& source = other.to<EffectItemMediaFile>();
    // frameCount is left out because it is derived from the source: two items with the same file
    // are equal even if only one has been counted.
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
    // Scenes are tried first, so a scene named "a.png" wins over a file of that name. A text that
    // is neither a scene nor contains a dot leaves the current choice as it was.
    if (auto scene = SceneLookup::findByName(wide)) {
        setScene(*scene);
        return;
    }
    if (wide.find(L'.') != std::wstring::npos)
        setFilePath(wide);
}

std::shared_ptr<ItemControl> EffectItemMediaFile::createControl(
    ItemControlParent& parent, const std::shared_ptr<EffectBase>& effect)
{
    return makeControl(ItemControlKind::MediaFile, parent, effect);
}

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
    // An unknown number selects nothing, yet the path is already gone.
    sceneIndex = SceneLookup::nameOf(number) ? number : -1;
    frameCount = 0;
}

void EffectItemMediaFile::updateFrameCount()
{
    if (frameCount > 0)
        return;
    FrameCounter counter;
    {
        std::lock_guard lock(counterMutex);
        // Copied under the lock and called outside it, so a slow counter does not block others and
        // one that calls setFrameCounter() does not deadlock.
        counter = installed();
    }
    std::optional<int> count;
    if (!path.empty()) {
        if (counter.ofFile)
            count = counter.ofFile(path);
    } else if (sceneIndex >= 0 && counter.ofScene) {
        count = counter.ofScene(sceneIndex);
    }
    if (count)
        frameCount = *count;
}

double EffectItemMediaFile::loopTime(double t, bool loop, int frameCount, double duration)
{
    // With a duration of 3, t = 7.5 gives 1.5; a single frame keeps 7.5. fmod keeps the sign, so t
    // = -1 stays -1.
    if (loop && frameCount > 1 && duration > 0)
        return std::fmod(t, duration);
    return t;
}

void EffectItemMediaFile::setFrameCounter(FrameCounter counter)
{
    std::lock_guard lock(counterMutex);
    installed() = std::move(counter);
}

} // namespace Effect
