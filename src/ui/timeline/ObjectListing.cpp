// The object list's filters, icons and clicks.
#include "ui/timeline/ObjectListing.h"

#include <string_view>

#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/core/EffectBase.h"
#include "foundation/EventService.h"

namespace Component {

using Effect::EffectBase;

// Decides what the object list contains, which icon a row gets and what a click does to the
// selection. Listing and icons depend on an object's first effect, whose type and media kind stand
// for the whole object. Clicks work on the current scene's selection and focus through the edit
// service, and the returned flag tells the row whether to start a Ctrl hold.
ObjectListing::ObjectListing(Edit::EditService& edit)
    : edit_(edit)
{
}

std::vector<std::shared_ptr<Edit::Object>> ObjectListing::collect() const
{
    std::vector<std::shared_ptr<Edit::Object>> listed;
    const auto& scene = *edit_.currentScene();
    const int c = scene.cursorFrame;
    for (int layer = 0; layer <= scene.lastLayer; ++layer) {
        const auto& slot = scene.getLayerSlot(layer);
        // Finds the first object that ends at or after the cursor. It covers the cursor only if it
        // has also started, so a layer with a gap there adds no row, and each layer adds at most
        // one.
        const size_t i = slot.lowerBoundByEndFrame(c);
        if (i >= slot.objects.size() || slot.objects[i]->start > c || slot.objects[i]->effects.empty())
            continue;
        const auto& object = slot.objects[i];
        const auto& first = *object->effects.front();
        // kind receives the value of the matching display option, not the type itself, so 0 means
        // that this group is switched off.
        int kind = 0;
        if (first.type == EffectBase::typeInput)
            kind = displayMediaObject;
        else if (first.type == EffectBase::typeControl)
            kind = displayControlObject;
        else if (first.type == EffectBase::typeFilter)
            kind = displayFilterObject;
        else
            continue;
        const bool video = first.mediaType == EffectBase::mediaVideo || first.mediaType == EffectBase::mediaVideoAudio;
        const int media = video ? displayVideoObject : displayAudioObject;
        // Both filters must agree: an audio input is listed only while media objects and audio
        // objects are both shown. Effects with video and audio count as video.
        if (kind && media)
            listed.push_back(object);
    }
    return listed;
}

int ObjectListing::iconOf(const Edit::Object& object)
{
    if (object.effects.empty())
        return gear;
    const auto& first = *object.effects.front();
    const std::wstring_view name(first.name);
    if (first.type == EffectBase::typeInput) {
        // Tested before the names, so a clipping text object shows the clipping icon, not the
        // letter.
        if (object.clipping)
            return clipping;
        if (name == L"動画ファイル" || name == L"シーン")
            return film;
        if (name == L"テキスト")
            return letter;
        return first.mediaType == EffectBase::mediaAudio ? speaker : picture;
    }
    if (first.type == EffectBase::typeControl) {
        if (name == L"カメラ制御")
            return camera;
        if (name == L"グループ制御" || name == L"グループ制御(音声)")
            return chain;
        return gear;
    }
    // Only pure video filters get this icon; filters of any other media type fall through to the
    // gear.
    if (first.type == EffectBase::typeFilter && first.mediaType == EffectBase::mediaVideo)
        return sparkles;
    return gear;
}

bool ObjectListing::hasLockButton(const Edit::Object& object)
{
    return object.effects.empty() || object.effects.front()->mediaType != EffectBase::mediaAudio;
}

// True means that at least one selectObject call succeeded.
bool ObjectListing::click(const std::shared_ptr<Edit::Object>& object, bool ctrl)
{
    auto& scene = *edit_.currentScene();
    const bool anySelected = !scene.selection.objects.empty();
    const auto focus = scene.focusObject;
    bool hold = false;
    if (ctrl) {
        // A Ctrl click on a selected object takes it out of the selection, announces the change
        // itself and returns false, so no key hold begins.
        if ((anySelected || !focus) && object->selected) {
            scene.selection.deselectObject(*object);
            if (auto* events = edit_.events())
                events->selectionChanged.notify();
            return false;
        }
        // With nothing selected yet, the focus object joins first: if A has the focus, a Ctrl
        // click on B selects both. A focus object with a negative layer is left out.
        if (!anySelected && focus && focus->layer >= 0)
            hold = edit_.selectObject(focus, true) || hold;
    } else {
        edit_.setFocusObject(object);
    }
    // selectObject comes first in the expression, so a true hold cannot short-circuit it and leave
    // the clicked object unselected.
    return edit_.selectObject(object, true) || hold;
}

} // namespace Component
