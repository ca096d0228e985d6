// Edit::EditService: focus, cursor moves, selection and clicks on objects.
#include "edit/EditService.h"
#include "edit/EditServiceDetail.h"
#include "edit/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>

#include "edit/Object.h"
#include "edit/SceneLayer.h"
#include "foundation/EventService.h"
#include "foundation/File.h"
#include "foundation/StringHelper.h"

namespace Edit {

using namespace ServiceDetail;

// Moves the current scene's frame cursor and focus, and turns clicks on objects into selection
// changes. Typed time ends in setCurrentFrame, so its clamping and focus following apply there
// too. Selection state lives in the scene, while the two click handlers share the mouse's hold
// key, which they claim only while it is 0. Each change is made before its event goes out, so
// listeners see the new state. events_ and mouse_ may be null; the current scene must be set.
void EditService::setFocusObject(const std::shared_ptr<Object>& object)
{
    if (currentScene_->focusObject == object)
        return;
    currentScene_->focusObject = object;
    if (events_)
        events_->focusObject.notify(object);
}

void EditService::setCurrentFrame(int32_t frame)
{
    auto& scene = *currentScene_;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires: with a
    // lastFrame of -1 every request ends at frame 0.
    frame = std::clamp(frame, 0, std::max(scene.lastFrame, 0));
    scene.cursorFrame = frame;
    if (events_)
        events_->currentFrame.notify(frame);
    const auto& focus = scene.focusObject;
    // Both ends belong to the object: with a focus on 10 to 20, frame 20 keeps it and frame 21
    // starts a search. The search stays in the focus object's own layer, and a gap there leaves
    // the old focus in place.
    if (moveFrameFollowFocusObject && focus && focus->layer >= 0 && (frame < focus->start || frame > focus->end)) {
        const auto& found = scene.getLayerSlot(focus->layer).findObjectAtFrame(frame);
        if (found && found != focus) {
            scene.focusObject = found;
            if (events_)
                events_->focusObject.notify(found);
        }
    }
}

void EditService::moveCursorByTimeText(const std::wstring& text, int sign)
{
    // Accepts "12", "1.5" and "30f", but not ".5", "1." or a signed number; the direction comes
    // from sign alone.
    static const std::wregex pattern(L"^([0-9]+)([.]?[0-9]+|f)?$");
    std::wsmatch match;
    if (!std::regex_match(text, match, pattern))
        return;
    const auto& scene = *currentScene_;
    double amount = 0;
    if (match[2].matched && match[2].str() == L"f") {
        const std::string digits = System::toNarrow(match[1].str());
        double value = 0;
        if (!System::IniFile::parseDouble(digits, value))
            return;
        amount = value;
    } else {
        double seconds = 0;
        if (!System::IniFile::parseDouble(System::toNarrow(text), seconds))
            return;
        // Seconds become the nearest whole frame: "2" at rate 30000 and scale 1001 is 59.94, so 60
        // frames.
        amount = std::round(static_cast<double>(scene.videoRate) * seconds / scene.videoScale);
    }
    // An amount no frame can hold moves nothing.
    const double target = static_cast<double>(scene.cursorFrame) + sign * amount;
    if (!std::isfinite(target) || amount > std::numeric_limits<int32_t>::max())
        return;
    // Clamped while still a double, since converting a value outside int32_t is undefined. The
    // floor of -1 is enough because setCurrentFrame raises it to 0.
    setCurrentFrame(
        static_cast<int32_t>(std::clamp(target, -1.0, static_cast<double>(std::numeric_limits<int32_t>::max()))));
}

// True means the object was newly added. An object already selected gives false and no event,
// which selectClickedObject relies on to stop early.
bool EditService::selectObject(const std::shared_ptr<Object>& object, bool notify)
{
    auto& scene = *currentScene_;
    if (object->selected)
        return false;
    scene.selection.selectObject(object, scene);
    if (notify && events_)
        events_->selectionChanged.notify();
    return true;
}

void EditService::clearSelection(bool notify)
{
    auto& scene = *currentScene_;
    if (scene.selection.objects.empty())
        return;
    scene.selection.clear();
    if (notify && events_)
        events_->selectionChanged.notify();
}

// Keeps a selected object as the candidate for removal; clickSelectedObject deselects it if
// Control is held and no drag is under way.
void EditService::rememberCtrlClickObject(const std::shared_ptr<Object>& object)
{
    if (object && object->selected && mouse_ && mouse_->isControlHeld() && !mouse_->isDoubleClick())
        currentScene_->selection.ctrlClickObject = object;
}

void EditService::selectClickedObject(void* control, const std::shared_ptr<Object>& object, bool withGroup)
{
    auto& scene = *currentScene_;
    if (withGroup) {
        if (!scene.selection.selectObjectWithGroup(object, scene))
            return;
        if (events_)
            events_->selectionChanged.notify();
    } else if (!selectObject(object, true)) {
        return;
    }
    // Claims the hold only when it is free, so a hold set earlier keeps its key. A click that
    // selected nothing new has already returned and never gets here.
    if (mouse_ && mouse_->keyHoldKey() == 0)
        mouse_->setKeyHoldTarget(control, MouseInput::keyControl);
}

void EditService::clickSelectedObject(void* control)
{
    auto& selection = currentScene_->selection;
    if (selection.objects.empty() || !mouse_)
        return;
    if (mouse_->isControlHeld()) {
        if (!mouse_->isDragging()) {
            // The remembered object is held weakly, so it may be gone by now; lock then gives null
            // and nothing is deselected.
            if (auto object = selection.ctrlClickObject.lock())
                selection.deselectObject(*object);
            if (events_)
                events_->selectionChanged.notify();
        }
        if (mouse_->keyHoldKey() == 0) {
            mouse_->setKeyHoldTarget(control, MouseInput::keyControl);
            return;
        }
        // Under Control, a hold with any other key falls through to the capture rules below.
        if (mouse_->keyHoldKey() == MouseInput::keyControl)
            return;
    }
    if (!mouse_->hasCapture()) {
        clearSelection(true);
        return;
    }
    // During a capture the first call claims the hold and keeps the selection, and later calls
    // under that same hold change nothing. A hold with a different key clears the selection.
    if (mouse_->keyHoldKey() == 0)
        mouse_->setKeyHoldTarget(control, MouseInput::untilCaptureEnds);
    else if (mouse_->keyHoldKey() != MouseInput::untilCaptureEnds)
        clearSelection(true);
}

} // namespace Edit
