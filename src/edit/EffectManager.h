// The effect list of an object: putting effects in by their definition's type, keeping
// the input, output and filters consistent, moving filters, removing effects, cloning
// the list, and evaluating the number items for the section operations.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effect/item/EffectItemNumber.h"

namespace Effect {
class EffectBase;
class EffectDefine;
class MoveEffect;
}

namespace Edit {

class Object;
class Scene;

// Storage order of the list: an input at 0 and its output at 1, or a control at 0, then
// the filters as the user arranged them; a filter object holds filters only. Callers run
// inside an update section and record the object's effect list for undo beforehand.
// Definitions are found through the catalogue's finder installed in Effect::EffectDefine.
class EffectManager {
public:
    using PointOverrides = Effect::EffectItemNumber::PointOverrides;
    using Predicate = std::function<bool(const std::shared_ptr<Effect::EffectBase>& effect)>;

    explicit EffectManager(Object& object);

    // Installs the operations the data model asks for (Edit::EffectOperations).
    static void installOperations();

    // By the definition's type; returns the position of the effect set.
    int setEffectByDefine(Effect::EffectDefine& define);
    int setInputEffect(Effect::EffectDefine& define);
    int setOutputEffect(Effect::EffectDefine& define);
    int setFilterEffect(Effect::EffectDefine& define);
    int setControlEffect(Effect::EffectDefine& define);
    // After the input was replaced: drops what no longer fits and adds a missing output.
    void updateOutputEffect();

    // The named effect put in by its type, sized to the object's sections; with a target,
    // a new filter is moved up to the target's place. Returns the effect's position.
    int setEffectByName(const std::wstring& name, const Effect::EffectBase* target = nullptr);
    void removeEffect(const Effect::EffectBase& effect);
    void removeEffectIf(const Predicate& predicate);

    // Filters move only among filters.
    void moveEffectUp(const Effect::EffectBase& effect);
    void moveEffectDown(const Effect::EffectBase& effect);
    // The last effect, a filter, moves up until it stands where target stood, or directly
    // below the first effect above it that is not a filter.
    void moveEffectUpTo(const Effect::EffectBase& effect, const Effect::EffectBase& target);

    // The effect that places the object (the output of an input object, else the first
    // effect) when it is a move effect; empty otherwise.
    std::shared_ptr<Effect::MoveEffect> getMoveEffect() const;

    // Replaces target's effects by new instances with this object's values and flags.
    void cloneEffects(Object& target) const;
    // Every number item of the effect gets sectionCount + 1 value points.
    static void resizeItemValues(Effect::EffectBase& effect, int sectionCount);

    // The kind of object a list makes, 1 to 10, which chooses the colour of its strip:
    // an input object 1 video, 2 audio, 3 both (by its output); a filter object 4, 5, 6 (by
    // the effect after it, else its own media); a filter 7, 8, 9 (by its media); a control
    // 10. Throws "not exist effect." for an empty list and "illegal top effect." otherwise.
    static int getObjectType(const std::vector<std::shared_ptr<Effect::EffectBase>>& effects);

    // Every number item evaluated at the frame, for inserting or splitting sections.
    PointOverrides captureItemValues(const Scene& scene, int frame, bool interpolate) const;

private:
    int indexOf(const Effect::EffectBase& effect) const;
    std::shared_ptr<Effect::EffectBase>& at(size_t index) const;

    Object& object_;
};

} // namespace Edit
