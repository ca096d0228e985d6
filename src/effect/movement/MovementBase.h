// How a numeric parameter changes over the frames of its object: the base of every
// movement, built in or defined by a script. Instances never change after
// registration and are read by several threads at once.
#pragma once

#include <string>
#include <vector>

namespace Effect {

class EffectItemNumber;
struct ObjectFrames;
struct RenderContext;
struct SectionPosition;

class MovementBase {
public:
    MovementBase(const wchar_t* name, int fixedPointCount, int acceleration, int deceleration, int ignoreMiddlePoints,
        bool editableAtPoints, bool listed, bool timeControl, std::vector<double> defaultParams = {});
    virtual ~MovementBase() = default;
    MovementBase(const MovementBase&) = delete;
    MovementBase& operator=(const MovementBase&) = delete;

    // The value of the item at the position, unrounded and unclamped.
    virtual double getValue(
        const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const;
    // The segment in force at the position; -1 means the position's own section.
    virtual int getCurrentSection(const EffectItemNumber& item, const SectionPosition& position) const;
    // Where the object's middle points lie on its duration, each in 0..1.
    virtual std::vector<double> getPointPositions(const ObjectFrames& object, const EffectItemNumber& item) const;
    // Whether the value stored at a point index has any effect.
    virtual bool isPointValueUsed(const EffectItemNumber& item, int index) const;
    // Whether the item's path may be drawn over the preview.
    virtual bool canDrawTrajectory(const EffectItemNumber& item) const;
    // Whether the value may depend on the frames computed before (state carried from one
    // frame to the next): a project using such a movement renders its frames one after the
    // other on one render worker, as for EffectBase::dependsOnRenderOrder.
    virtual bool dependsOnRenderOrder() const { return false; }

    const wchar_t* name;
    int fixedPointCount; // -1: one value per point
    std::vector<double> defaultCurve; // four doubles per key
    std::vector<double> defaultParams; // copied into an item when the movement is chosen
    std::vector<std::wstring> paramNames;
    int acceleration; // -1 not offered, 0 offered off, 1 offered on
    int deceleration;
    int ignoreMiddlePoints; // 2 always on, 1 offered on, 0/-1 offered off
    bool editableAtPoints;
    bool listed;
    bool timeControl;
};

} // namespace Effect
