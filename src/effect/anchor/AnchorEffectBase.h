// The mix-in of effects that show handles over the preview: how their anchors are
// collected for a rendered frame, turned into item edits when dragged or commanded,
// and how their trajectory is sampled.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "effect/anchor/AnchorEvent.h"
#include "effect/anchor/AnchorSink.h"
#include "effect/core/Matrix4.h"

namespace Effect {

class EffectBase;
class EffectItemNumber;
class EffectItemNumberGroup;
struct RenderContext;
struct VideoContext;

class AnchorEffectBase {
public:
    // The edit settings the anchors read (section "Edit" of the main settings).
    struct EditSettings {
        bool displayObjectCenterAnchor = false;
        bool displayObjectMovePoint = true;
        bool anchorObjectMoveSnap = true;
        double mediaMoveDelta = 1;
        double mediaZoomDelta = 1;
        double mediaRotateDelta = 1;
    };
    // The edit service installs where the settings come from; until then the defaults hold.
    using EditSettingsSource = std::function<EditSettings()>;
    static void setEditSettingsSource(EditSettingsSource source);
    static EditSettings editSettings();

    virtual ~AnchorEffectBase() = default;

    virtual void buildAnchors(VideoContext& context, EffectBase& effect, int width, int height) = 0;
    virtual void onAnchorDrag(Anchor::AnchorEvent& event) = 0;
    virtual void onAnchorCommand(Anchor::AnchorEvent& event) = 0;
    // A point anchor through the list's builder for filters or for other effects.
    virtual Anchor::AnchorItem* addPointAnchor(Anchor::AnchorSink& list, const EffectBase& effect, int index,
        const Float4& point, const Matrix4& matrix, uint32_t flags);
    // The anchor of the current frame; the base throws "not implement.".
    virtual void setCurrentAnchor(VideoContext& context, EffectBase& effect, int index, uint32_t flags);
    // The anchor of one section point; the base throws "not implement.".
    virtual void setSectionAnchor(VideoContext& context, EffectBase& effect, int pointIndex, uint32_t flags);
    // The projected (clip-space) position of the anchor at a frame, for the trajectory.
    virtual Float4 getAnchorPoint(VideoContext& context, double frame) = 0;
    // A point anchor at point × matrix, in the style colour "Anchor" for filters.
    virtual void addCenterAnchor(
        Anchor::AnchorSink& list, const EffectBase& effect, const Float4& point, const Matrix4& matrix);

    // The position items (X, Y and, for three-dimensional families, Z).
    const std::vector<EffectItemNumber*>& positionItems() const;

    EffectItemNumberGroup* positionGroup = nullptr;

protected:
    // The shared bodies of the effect's addAnchors and anchorEvent.
    void collectAnchors(EffectBase& effect, RenderContext& context, int width, int height);
    bool handleAnchorEvent(Anchor::AnchorEvent& event);

    // Some position item holds two or more values.
    bool isMoving() const;
    // The value index of an item for section point i: false when the item has no value there.
    static bool pointValueIndex(const EffectItemNumber& item, int point, int sectionCount, int& index);
    // The value indices of all position items for point i; false when an item has none,
    // or when no item's movement uses its value there.
    bool sectionPointIndices(int point, int sectionCount, std::vector<int>& indices) const;
    // Whether some position item shows its value at these indices.
    bool isPointUsed(const std::vector<int>& indices) const;
    // The frame of section point i of the context's object.
    static int pointFrame(const VideoContext& context, int point);
    // The object's path: samples of getAnchorPoint over its frames, through every middle point.
    void addTrajectory(VideoContext& context, EffectBase& effect);
    // The anchor index that names the context's frame: the section point it starts, else current.
    static int currentPointIndex(const VideoContext& context);
    static bool isFilter(const EffectBase& effect);
};

} // namespace Effect
