// The undo service: the items recorded for the step in progress, committing them as one
// step of the current scene's history, and undoing and redoing steps.
#pragma once

#include <cstdint>
#include <memory>

#include "edit/UndoHistory.h"
#include "foundation/Config.h"

namespace Component {
class ColorSetting;
}

namespace Effect {
class EffectBase;
class EffectItem;
}

namespace Edit {
class Object;
class Scene;
class SectionHost;
struct Layer;
}

namespace Undo {

class UndoService {
public:
    // Loads the "Undo" group from the main settings store when one exists (and saves it
    // back when the service goes); otherwise keeps the defaults.
    UndoService();
    // The same with a given store, or none.
    explicit UndoService(System::IniFile* store);
    ~UndoService();
    UndoService(const UndoService&) = delete;
    UndoService& operator=(const UndoService&) = delete;

    // The scene whose history undo and redo work on (the current scene).
    void setScene(const std::shared_ptr<Edit::Scene>& scene);
    // The current scene's history, or null when there is no scene.
    UndoHistory* history() const;

    // Starts a step: recording on, items of an unfinished step dropped.
    void beginStep();
    // Ends the step: the items that changed become one new step of the history.
    void commit();
    // Undoes the next step / redoes the last undone one, in an update section of host.
    void undo(Edit::SectionHost& host);
    void redo(Edit::SectionHost& host);
    bool canUndo() const;
    // Undo and redo for the text pane: only a step that changed nothing but item (one
    // effect record), in a section that leaves the setting pane as it is.
    bool undoText(Edit::SectionHost& host, const Effect::EffectItem& item);
    bool redoText(Edit::SectionHost& host, const Effect::EffectItem& item);
    bool canRedo() const;

    // Recorders: each takes its target's before state now and adds the item to the step.
    void addObjectUndoUpdate(const std::shared_ptr<Edit::Object>& object);
    void addObjectUndoCreate(const std::shared_ptr<Edit::Object>& object); // after creating
    void addObjectUndoDelete(const std::shared_ptr<Edit::Object>& object); // before deleting
    // The sections and every effect of the object (the value points follow the sections).
    void addObjectUndoSection(const std::shared_ptr<Edit::Object>& object);
    void addObjectUndoGroup(const std::shared_ptr<Edit::Object>& object);
    void addObjectUndoEffect(const std::shared_ptr<Edit::Object>& object);
    void addObjectUndoFlag(const std::shared_ptr<Edit::Object>& object);
    void addObjectUndoLayerRange(const std::shared_ptr<Edit::Object>& object);
    void addEffectUndoUpdate(const std::shared_ptr<Effect::EffectBase>& effect);
    void addLayerUndoUpdate(const std::shared_ptr<Edit::Layer>& layer);
    void addLayerUndoMove(const std::shared_ptr<Edit::Layer>& layer);
    void addLayerUndoCreate(const std::shared_ptr<Edit::Layer>& layer); // after inserting
    void addLayerUndoDelete(const std::shared_ptr<Edit::Layer>& layer); // before deleting
    // The colour pane's two colours, through the holder the pane gives.
    void addColorSettingUndoUpdate(const std::shared_ptr<Component::ColorSetting>& setting);

    // Whether the step is exactly one effect record holding only item's change.
    static bool isOnlyEffectItemUpdate(const UndoStep& step, const Effect::EffectItem& item);

private:
    System::Config::Group group_ { "Undo" };

public:
    System::Config::Int undoMax { group_, "UndoMax", 100 }; // steps kept per scene
    uint8_t modified = 0; // a step was committed, undone or redone since the last save, new, load or clear
    uint8_t recording = 0; // a step is in progress
    UndoStep pending;

private:
    void add(std::unique_ptr<UndoItem> item);

    std::weak_ptr<Edit::Scene> scene_;
    std::unique_ptr<System::Config::Binding> binding_;
};

} // namespace Undo
