// Effect::MovieFileInput.
#include "builtin/input/MovieFileInput.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "edit/EditEvent.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectEvent.h"
#include "effect/item/ItemControlFactory.h"
#include "media/AudioBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/YUVformat.h"
#include "render/InputAccess.h"

namespace Effect {

namespace {
// The play position in frames of a video of rate frames per second: frame 1 is the first
// picture, and a last point (endPoint) shows the frames played up to it, without the one
// added, so that a whole file reads 1 to its frame count.
double secondsToFrame(double seconds, double rate, bool endPoint)
{
    return std::round(seconds * rate) + (endPoint ? 0 : 1);
}

double frameToSeconds(double frame, double rate, bool endPoint) { return (frame - (endPoint ? 0 : 1)) / rate; }
} // namespace

MovieFileInput::MovieFileInput()
    : MediaInput(Cache::InputAccess::kindVideo)
{
}

std::shared_ptr<EffectBase> MovieFileInput::createInstance() { return std::make_shared<MovieFileInput>(); }

std::unique_ptr<Media::ResourceBuffer> MovieFileInput::inputVideo(RenderContext& section)
{
    return readPicture(section, Media::ColorInfo { yuv.colorSpace, yuv.range });
}

void MovieFileInput::preInputVideo(RenderContext& section) { preloadPicture(section); }

bool MovieFileInput::onEvent(EffectEvent& event)
{
    const bool result = onMediaEvent(event);
    // Another file may have another frame rate and format: the pane builds the rows of
    // the object again (the play position in frames follows the new file).
    if (event.code == EffectEvent::fileGiven || (event.code == EffectEvent::itemChanged && event.item == &file))
        if (auto* edit = dynamic_cast<Edit::EditEvent*>(&event); edit && edit->section)
            edit->section->resetSetting = true;
    // 音声付き tells the object's audio side whether the file brings sound.
    if (event.code == EffectEvent::fileGiven
        || (event.code == EffectEvent::itemChanged && event.item != &speed && event.item != &track))
        withAudio.value = openedInCurrentGeneration() && hasAudio ? 1 : 0;
    return result;
}

void MovieFileInput::attachSetting(ItemControlParent& block)
{
    MediaInput::attachSetting(block);
    // What the file open now is: choosing another file builds the rows again.
    if (file.path.empty() || !openMedia())
        return;
    // The conversion of a YUV picture is chosen only where the object draws it.
    if (hasVideo && (isYuy2 || isYc48) && block.objectShowsVideo())
        block.addFileButton(file, L"YUVの設定", [this, &block] { block.showMenu(yuvMenu()); });
    if (!block.displaysPositionByFrame() || !(frameRate > 0))
        return;
    const double rate = frameRate;
    block.setValueFormat(
        MovieLoad::playPosition,
        [rate](double seconds, bool endPoint) { return secondsToFrame(seconds, rate, endPoint); },
        [rate](double frame, bool endPoint) { return frameToSeconds(frame, rate, endPoint); }, 1);
}

std::vector<ItemMenuEntry> MovieFileInput::yuvMenu()
{
    const auto choice = [](std::wstring label, bool checked, std::function<void()> store) {
        ItemMenuEntry entry;
        entry.label = std::move(label);
        entry.checked = checked;
        entry.store = std::move(store);
        return entry;
    };
    ItemMenuEntry spaces;
    spaces.label = L"YUV色空間";
    spaces.subMenu = true;
    spaces.entries.push_back(choice(L"自動", yuv.colorSpace == 0, [this] { yuv.colorSpace = 0; }));
    const auto& tables = Media::YUVformat::yuvToRgbTables();
    for (size_t i = 0; i < tables.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        spaces.entries.push_back(
            choice(tables[i].name, yuv.colorSpace == index, [this, index] { yuv.colorSpace = index; }));
    }
    ItemMenuEntry ranges;
    ranges.label = L"YUVレンジ";
    ranges.subMenu = true;
    // A YC48 picture carries its own range.
    ranges.enabled = !isYc48;
    if (!isYc48) {
        ranges.entries.push_back(choice(L"Limited", yuv.range == 0, [this] { yuv.range = 0; }));
        ranges.entries.push_back(choice(L"Full", yuv.range == 1, [this] { yuv.range = 1; }));
    }
    return { spaces, ranges };
}

int MovieFileInput::getAudioTrackInfo(int query)
{
    switch (query) {
    case 0:
        return file.path.empty() ? 0 : withAudio.value;
    case 1:
        return audioTrackCount();
    default:
        return 0;
    }
}

} // namespace Effect
