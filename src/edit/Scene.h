// One scene: its layer slots and objects, its undo history, its video and audio settings
// and the view state of the panes that show it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edit/FocusObject.h"
#include "edit/FrameZoom.h"
#include "edit/LayerObjectManager.h"
#include "edit/ObjectSelection.h"
#include "edit/SceneDefaults.h"
#include "edit/UndoHistory.h"

namespace Effect {
class EffectBase;
}

namespace Edit {

class Object;

class Scene : public LayerObjectManager {
public:
    Scene(int32_t id, const SceneDefaults& defaults);

    // "Root" for 0, else "Scene" and the number ("Scene" translated when a language is active).
    static std::wstring makeDefaultName(int32_t id);

    // Copies the settings, view state and content (objects regrouped into new groups,
    // layer settings) of another scene. Name, id, order, focus, selection, preview frame
    // and frame-range selection stay.
    void copyFrom(const Scene& other);

    // The effects at the same position as effect in object, of the same definition, in
    // the other selected objects.
    std::vector<std::shared_ptr<Effect::EffectBase>> getSelectedSameEffects(
        const Object& object, const std::shared_ptr<Effect::EffectBase>& effect) const;
    std::vector<std::pair<std::shared_ptr<Object>, std::shared_ptr<Effect::EffectBase>>> getSelectedSameEffectPairs(
        const Object& object, const std::shared_ptr<Effect::EffectBase>& effect) const;
    // The other selected objects whose first effect has the same definition as object's.
    std::vector<std::pair<std::shared_ptr<Object>, std::shared_ptr<Effect::EffectBase>>> getSelectedSameObjects(
        const Object& object) const;

    Undo::UndoHistory undoHistory;
    std::wstring name;
    int32_t id;
    int32_t videoRate;
    int32_t videoScale;
    int32_t width;
    int32_t height;
    std::array<float, 4> background { 0.0f, 0.0f, 0.0f, 0.0f }; // red, green, blue, alpha
    int32_t audioRate;
    int32_t cursorFrame = 0;
    int32_t cursorLayer = 0;
    uint8_t playing = 0;
    std::array<int32_t, 2> playStart { 0, 0 }; // recorded by the movie player on start
    int32_t previewFrame = 0;
    FocusObject focusObject;
    int32_t rangeStart = -1; // frame-range selection, -1 when none
    int32_t rangeEnd = -1;
    int32_t layerHeaderAnchor = 0;
    float tempoBeatPerMinute;
    int32_t tempoBeatTime;
    float tempoOffsetTime;
    std::vector<int32_t> gridX;
    std::vector<int32_t> gridY;
    int32_t gridWidth;
    int32_t gridHeight;
    float gridStep;
    float gridRange;
    std::array<float, 14> cameraView { 0, 0, -1024, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1024 };
    int32_t displayFrame = 0;
    int32_t displayLayer = 0;
    FrameZoom zoom;
    ObjectSelection selection;
    int32_t displayOrder = 0;

protected:
    // After a tidy pass the selection holds no deleted object.
    void afterUpdateLayer() override;
};

} // namespace Edit
