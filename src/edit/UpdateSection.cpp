// Opening and closing of an update section.
#include "edit/UpdateSection.h"

#include <exception>

#include "edit/EditLock.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SectionHost.h"
#include "edit/SettingPaneRefresh.h"
#include "edit/UndoService.h"
#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"

namespace Edit {

// Relaxed access is enough as long as the number is just compared; it does not order access to any
// other data.
std::atomic<uint64_t> UpdateSection::editCounter_ { 0 };

namespace {
constexpr const char* closePlace = "Edit::UpdateSection::~UpdateSection";

// Runs one closing step; whatever it throws is logged and the closing goes on.
template <typename Step> void guarded(const char* what, Step&& step) noexcept
{
    // Everything is caught because close() is noexcept and an escaping exception would end the
    // program. It also means that a failed commit still reaches the unlock.
    try {
        step();
    } catch (const std::exception& e) {
        System::Log::error(closePlace, "%s failed while closing an update section.\n%s", what, e.what());
    } catch (...) {
        System::Log::error(closePlace, "%s failed while closing an update section.", what);
    }
}
} // namespace

// The comma expression counts the edit and stops playback before the current scene is fetched,
// which lets scene stay const. The lock is taken last, in the body.
UpdateSection::UpdateSection(SectionHost& sectionHost)
    : host(sectionHost)
    , scene((
          editCounter_.fetch_add(1, std::memory_order_relaxed), sectionHost.stopPlayback(), sectionHost.currentScene()))
{
    host.editLock().lock();
    // close() unlocks when this is set, so it is noted after lock() has returned.
    lock_ = &host.editLock();
}

// Just the opening is quiet. Closing is the same as for an ordinary section: flags that were set
// and an undo step that was begun are still acted on.
UpdateSection::UpdateSection(SectionHost& sectionHost, Quiet)
    : host(sectionHost)
    , scene(sectionHost.currentScene())
{
    host.editLock().lock();
    lock_ = &host.editLock();
}

UpdateSection::~UpdateSection() { close(); }

void UpdateSection::beginUndoStep()
{
    // A second beginStep() would clear the pending items and lose what the section has recorded so
    // far.
    if (undoStep)
        return;
    // Without a service undoStep stays false, so close() does not go on to undoService(), which
    // would throw.
    auto* undo = host.undoService();
    if (!undo)
        return;
    undoStep = true;
    undo->beginStep();
}

Undo::UndoService& UpdateSection::undoService()
{
    auto* undo = host.undoService();
    if (!undo)
        throw System::Exception("Edit::UpdateSection::undoService", "undo service not available.");
    return *undo;
}

void UpdateSection::close() noexcept
{
    // Tidying comes before the commit so that the after states captured there include what it
    // changed.
    if (updateLayer && scene) {
        guarded("tidying the layers", [this] {
            scene->updateLayer();
            // Layer -1 means the focus object is on no layer any more. The scene lets go of it,
            // and the flag raised here makes notifyListeners() report the now empty focus.
            if (scene->focusObject && scene->focusObject->layer == -1) {
                scene->focusObject.reset();
                notifyFocusObject = true;
            }
        });
    }
    // Still under the lock, because committing reads the after state of the edited objects.
    if (undoStep)
        guarded("committing the undo step", [this] { undoService().commit(); });
    if (lock_) {
        // Released before the panes and listeners are called: they run outside the lock, as
        // SettingPaneRefresh promises its implementers.
        lock_->unlock();
        lock_ = nullptr;
    }
    refreshPanes();
    notifyListeners();
}

void UpdateSection::refreshPanes() noexcept
{
    if (auto* textPane = updateTextSetting ? host.textPane() : nullptr)
        guarded("refreshing the text pane", [textPane] { textPane->updateTextSetting(); });
    if (auto* colorPane = updateColorSetting ? host.colorPane() : nullptr)
        guarded("refreshing the colour pane", [colorPane] { colorPane->updateColorSetting(); });
    if (auto* timePane = updateTimeSetting ? host.timePane() : nullptr)
        guarded("refreshing the time pane", [this, timePane] { timePane->updateTimeSetting(object); });
    auto* panes = host.settingPanes();
    // The separate text, colour and time panes have been served above and do not depend on this
    // one being there.
    if (!panes)
        return;
    if (resetSection)
        guarded("resetting the section count", [panes] { panes->resetSection(); });
    // A reset rebuilds the blocks from the focus object, so a refresh asked for as well would be
    // wasted and is skipped.
    if (resetSetting)
        guarded("resetting the setting pane", [panes] { panes->resetSetting(); });
    else if (updateSetting)
        guarded("refreshing the setting pane", [panes] { panes->updateSetting(); });
    if (updateTimeSetting)
        guarded("refreshing the time pane", [this, panes] { panes->updateTimeSetting(object); });
    if (updateColorSetting)
        guarded("refreshing the colour pane", [panes] { panes->updateColorSetting(); });
    if (updateTextSetting)
        guarded("refreshing the text pane", [panes] { panes->updateTextSetting(); });
}

void UpdateSection::notifyListeners() noexcept
{
    auto* events = System::Singleton<Event::EventService>::findInstance();
    if (!events)
        return;
    // object may be empty, as when an edit sets the flag without naming one object; the listeners
    // are still called.
    if (notifyObject)
        guarded("object listeners", [this, events] { events->objectChanged.notify(object); });
    if (notifyLayer)
        guarded("layer listeners", [events] { events->layerChanged.notify(); });
    if (notifyScene)
        guarded("scene listeners", [this, events] { events->sceneSettings.notify(sceneIndex); });
    // The three notifications above work without a scene; the ones below read their values from
    // it.
    if (!scene)
        return;
    if (notifyFocusObject)
        guarded("focus-object listeners", [this, events] { events->focusObject.notify(scene->focusObject); });
    if (notifyFrame)
        guarded("frame listeners", [this, events] { events->currentFrame.notify(scene->cursorFrame); });
    if (notifyCurrentLayer)
        guarded("current-layer listeners", [this, events] { events->selectedLayer.notify(scene->cursorLayer); });
}

} // namespace Edit
