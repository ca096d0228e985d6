// The effect manager of an object.
#include "edit/EffectManager.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "edit/EffectOperations.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/anchor/MoveEffect.h"
#include "effect/context/RenderContext.h"
#include "effect/core/ControlEffectNames.h"
#include "effect/core/EffectBase.h"
#include "effect/define/EffectDefine.h"
#include "effect/movement/MovementBase.h"
#include "foundation/Exception.h"

namespace Edit {

using Effect::EffectBase;

namespace {

// Whether an effect of media m may be put on an object whose first effect has kind k.
bool fitsObject(int m, int k) { return EffectBase::isMediaCompatible(m, k); }

// Whether an effect of media m stays beside a first effect of kind k (or an output of media k).
bool staysWith(int k, int m) { return EffectBase::isMediaCompatible(k, m); }

// Both types are read as EffectItemNumber in captureItemValues, although resizeItemValues resizes
// only typeNumber.
bool isNumberItem(const Effect::EffectItem& item)
{
    return item.type == Effect::EffectItem::typeNumber || item.type == Effect::EffectItem::typePlayPosition;
}

// An empty pointer counts as no match, so callers need no null test of their own.
bool is(const std::shared_ptr<EffectBase>& effect, uint8_t type) { return effect && effect->type == type; }

} // namespace

// Holds only a reference and no state of its own, so a manager can be made for a single call, as
// installOperations does. The object must outlive it, and every edit goes straight into the
// object's effect list.
EffectManager::EffectManager(Object& object)
    : object_(object)
{
}

void EffectManager::installOperations()
{
    // The data model hands over const objects for the operations that only read them.
    EffectOperations operations;
    operations.setEffectByName
        = [](Object& object, const std::wstring& name) { return EffectManager(object).setEffectByName(name); };
    // Casting const away is sound here because cloneEffects only reads the source and writes to
    // the other object.
    operations.cloneEffects
        = [](const Object& from, Object& to) { EffectManager(const_cast<Object&>(from)).cloneEffects(to); };
    operations.captureItemValues = [](const Scene& scene, const Object& object, int frame, bool interpolate) {
        return EffectManager(const_cast<Object&>(object)).captureItemValues(scene, frame, interpolate);
    };
    EffectOperations::install(std::move(operations));
}

// No range check, so callers must prove the index first. It returns a reference to the slot
// itself, which lets the move methods swap entries in place.
std::shared_ptr<EffectBase>& EffectManager::at(size_t index) const { return object_.effects[index]; }

// Compares addresses, not names, so two effects of the same definition stay distinct. Gives -1
// when the effect is not in this object.
int EffectManager::indexOf(const EffectBase& effect) const
{
    const auto& effects = object_.effects;
    const auto found = std::find_if(
        effects.begin(), effects.end(), [&](const auto& candidate) { return candidate.get() == &effect; });
    return found == effects.end() ? -1 : static_cast<int>(found - effects.begin());
}

int EffectManager::setEffectByDefine(Effect::EffectDefine& define)
{
    switch (define.getType()) {
    case EffectBase::typeInput:
        return setInputEffect(define);
    case EffectBase::typeOutput:
        return setOutputEffect(define);
    case EffectBase::typeFilter:
        return setFilterEffect(define);
    case EffectBase::typeControl:
        return setControlEffect(define);
    default:
        throw System::Exception("Edit::EffectManager::setEffectByDefine", "invalid effect type.");
    }
}

int EffectManager::setInputEffect(Effect::EffectDefine& define)
{
    auto& effects = object_.effects;
    if (effects.empty()) {
        // The input must be in the list before setOutputEffect runs, because that method checks
        // the output against the effect at position 0.
        effects.push_back(define.createEffect());
        // The input stays when its output cannot be chosen: the caller removes the object.
        setOutputEffect(define.getOutputEffect());
        return 0;
    }
    if (!is(effects[0], EffectBase::typeInput))
        throw System::Exception("Edit::EffectManager::setInputEffect", "different effect type.");
    // The same definition keeps the present instance, and with it the values already set.
    if (define.isDefineOf(*effects[0]))
        return 0;
    const int kind = effects[0]->effectClass;
    for (size_t i = 1; i < effects.size(); ++i)
        if (!fitsObject(effects[i]->mediaType, kind))
            throw System::Exception("Edit::EffectManager::setInputEffect", "different filter effect type.");
    effects[0] = define.createEffect();
    return 0;
}

int EffectManager::setOutputEffect(Effect::EffectDefine& define)
{
    auto& effects = object_.effects;
    if (effects.empty()) {
        // An output put into an empty object needs an input before it, and only a video output can
        // supply a default one. Other media throw here with the list still empty.
        Effect::EffectDefine* input
            = define.getMediaType() == EffectBase::mediaVideo ? define.prototype->getDefaultInputEffect() : nullptr;
        if (!input)
            throw System::Exception("Edit::EffectManager::setOutputEffect", "not exist input effect.");
        effects.push_back(input->createEffect());
    }
    if (!is(effects[0], EffectBase::typeInput) || !fitsObject(define.getMediaType(), effects[0]->effectClass))
        throw System::Exception("Edit::EffectManager::setOutputEffect", "different effect type.");
    // From here position 0 is a matching input. Position 1 is then filled, inserted before a
    // filter, replaced, or left alone when it already has this definition.
    if (effects.size() == 1) {
        effects.push_back(define.createEffect());
    } else if (!is(effects[1], EffectBase::typeOutput)) {
        // A filter kept at position 1 while the output was dropped: the output goes in
        // before it, so the filter is not lost.
        effects.insert(effects.begin() + 1, define.createEffect());
    } else if (!define.isDefineOf(*effects[1])) {
        effects[1] = define.createEffect();
    }
    return 1;
}

int EffectManager::setFilterEffect(Effect::EffectDefine& define)
{
    auto& effects = object_.effects;
    // An empty object takes a filter of any media, and that filter becomes its first effect.
    // Otherwise the filter must suit the first effect and goes to the end: with three effects
    // present, the new one gets position 3.
    if (!effects.empty() && !fitsObject(define.getMediaType(), effects[0]->effectClass))
        throw System::Exception("Edit::EffectManager::setFilterEffect", "different effect type.");
    effects.push_back(define.createEffect());
    return static_cast<int>(effects.size()) - 1;
}

int EffectManager::setControlEffect(Effect::EffectDefine& define)
{
    auto& effects = object_.effects;
    if (!effects.empty()) {
        // A control can replace only a scene change control; any other first effect makes this
        // throw before anything is altered.
        if (!is(effects[0], EffectBase::typeControl) || effects[0]->effectClass != EffectBase::classSceneChange)
            throw System::Exception("Edit::EffectManager::setControlEffect", "can not change control effect.");
    }
    // Created before the list is cleared, so a failure while creating leaves the old effects in
    // place.
    auto effect = define.createEffect();
    effects.clear();
    object_.hasLayerRange = Effect::isLayerRangeControl(define.getName().c_str()) ? 1 : 0;
    effects.push_back(std::move(effect));
    return 0;
}

void EffectManager::updateOutputEffect()
{
    auto& effects = object_.effects;
    if (effects.empty())
        return;
    // Measured on the input now in place, so this must run after the replacement.
    const int kind = effects[0]->effectClass;
    // Without an output the input's kind is used for both tests below, so the second adds no
    // further limit.
    const int outputMedia = effects.size() > 1 && is(effects[1], EffectBase::typeOutput) ? effects[1]->mediaType : kind;
    const auto first = effects[0];
    // The first effect is never tested. An effect must suit both the input and the old output to
    // stay; the output itself goes when it does not suit the input, even though filters were still
    // measured against it.
    effects.erase(std::remove_if(effects.begin() + 1, effects.end(),
                      [&](const std::shared_ptr<EffectBase>& effect) {
                          return !staysWith(kind, effect->mediaType) || !staysWith(outputMedia, effect->mediaType);
                      }),
        effects.end());
    // Runs after the removal, when position 1 may be empty or hold a filter that moved up;
    // setOutputEffect handles both and keeps the filter.
    if (is(first, EffectBase::typeInput) && (effects.size() == 1 || !is(effects[1], EffectBase::typeOutput)))
        setOutputEffect(Effect::EffectDefine::find(first->name).getOutputEffect());
}

int EffectManager::setEffectByName(const std::wstring& name, const EffectBase* target)
{
    Effect::EffectDefine& define = Effect::EffectDefine::find(name);
    // Read before the call below, which fills the list and would hide that the object was new.
    const bool wasEmpty = object_.effects.empty();
    const int position = setEffectByDefine(define);
    // Middle points divide the object, so two of them make three sections.
    const int sectionCount = static_cast<int>(object_.middlePoints.size()) + 1;
    if (wasEmpty) {
        // An input brought its output with it (or an output its input): size them all.
        for (const auto& effect : object_.effects)
            resizeItemValues(*effect, sectionCount);
    } else {
        resizeItemValues(*at(static_cast<size_t>(position)), sectionCount);
    }
    if (target && define.getType() == EffectBase::typeFilter) {
        // This refers to the effect, not to its slot, so it stays valid while the move swaps
        // pointers. The position has to be looked up again afterwards.
        const EffectBase& added = *at(static_cast<size_t>(position));
        moveEffectUpTo(added, *target);
        return indexOf(added);
    }
    return position;
}

// An effect that is not in the list leaves it unchanged. Unless a pointer is held elsewhere, the
// reference passed in is dead after this call.
void EffectManager::removeEffect(const EffectBase& effect)
{
    removeEffectIf([&](const std::shared_ptr<EffectBase>& candidate) { return candidate.get() == &effect; });
}

// Takes out whatever the predicate matches, input and output included, and puts nothing in their
// place. The remaining effects keep their order.
void EffectManager::removeEffectIf(const Predicate& predicate)
{
    auto& effects = object_.effects;
    effects.erase(std::remove_if(effects.begin(), effects.end(), predicate), effects.end());
}

void EffectManager::moveEffectUp(const EffectBase& effect)
{
    const int i = indexOf(effect);
    // An index of 0 or -1 stops here, and the type test on the neighbour keeps a filter from
    // passing an input, output or control.
    if (i > 0 && effect.type == EffectBase::typeFilter && is(at(i - 1), EffectBase::typeFilter))
        std::swap(at(i), at(i - 1));
}

void EffectManager::moveEffectDown(const EffectBase& effect)
{
    const int i = indexOf(effect);
    // The test for -1 has to come first: converted to size_t and increased by one, -1 becomes 0
    // and would pass the size check.
    if (i >= 0 && effect.type == EffectBase::typeFilter && static_cast<size_t>(i) + 1 < object_.effects.size()
        && is(at(i + 1), EffectBase::typeFilter))
        std::swap(at(i), at(i + 1));
}

void EffectManager::moveEffectUpTo(const EffectBase& effect, const EffectBase& target)
{
    int i = indexOf(effect);
    // Only the last effect may move, so that the others just shift down by one and keep their
    // order.
    if (i < 0 || effect.type != EffectBase::typeFilter || static_cast<size_t>(i) + 1 != object_.effects.size())
        return;
    // With input, output, A, B and a new filter, and A as target, it passes B, then A, and stops
    // at position 2. A target that is never met lets it rise to just below the first effect that
    // is not a filter.
    while (i > 0 && is(at(i - 1), EffectBase::typeFilter)) {
        std::swap(at(i), at(i - 1));
        --i;
        // After the swap and the step up, the effect just passed stands at i + 1.
        if (at(i + 1).get() == &target)
            break;
    }
}

std::shared_ptr<Effect::MoveEffect> EffectManager::getMoveEffect() const
{
    const auto& effects = object_.effects;
    // An input does not place the object, so its output at 1 is asked instead. If that output is
    // absent the index is past the end and the result is empty.
    const size_t index = !effects.empty() && is(effects[0], EffectBase::typeInput) ? 1 : 0;
    if (index >= effects.size())
        return {};
    return std::dynamic_pointer_cast<Effect::MoveEffect>(effects[index]);
}

void EffectManager::cloneEffects(Object& target) const
{
    // Built aside first, so a definition that cannot be found leaves the target as it was.
    std::vector<std::shared_ptr<EffectBase>> clones;
    clones.reserve(object_.effects.size());
    for (const auto& effect : object_.effects) {
        auto clone = Effect::EffectDefine::find(effect->name).createEffect();
        // The new instance starts from its definition, so the item data and both flags have to be
        // carried over one by one.
        clone->setItemData(*effect);
        clone->disable = effect->disable;
        clone->displayHide = effect->displayHide;
        clones.push_back(std::move(clone));
    }
    target.effects = std::move(clones);
    target.hasLayerRange = object_.hasLayerRange;
}

// Values sit on the section boundaries, so there is one more than there are sections: two middle
// points give three sections and four values.
void EffectManager::resizeItemValues(EffectBase& effect, int sectionCount)
{
    for (Effect::EffectItem* item : effect.items)
        if (item->type == Effect::EffectItem::typeNumber)
            item->to<Effect::EffectItemNumber>().resizeValues(sectionCount + 1);
}

int EffectManager::getObjectType(const std::vector<std::shared_ptr<EffectBase>>& effects)
{
    const char* place = "Edit::EffectManager::getObjectType";
    if (effects.empty())
        throw System::Exception(place, "not exist effect.");
    const EffectBase& top = *effects[0];
    // Video, audio, then anything else, from the first code of each family.
    const auto byMedia = [](int first, uint8_t media) {
        return media == 1 ? first : media == 2 ? first + 1 : first + 2;
    };
    // An input object holds its output; an input left alone (its output could not be
    // chosen) goes by its own media rather than reading past the list.
    if (top.type == EffectBase::typeInput)
        return byMedia(1, (effects.size() > 1 ? *effects[1] : top).mediaType);
    // Has to come before the filter test, or a first effect with this name and the filter type
    // would get a code from 7 to 9.
    if (std::wstring_view(top.name) == L"フィルタオブジェクト")
        return byMedia(4, (effects.size() > 1 ? *effects[1] : top).mediaType);
    if (top.type == EffectBase::typeFilter)
        return byMedia(7, top.mediaType);
    if (top.type == EffectBase::typeControl)
        return 10;
    throw System::Exception(place, "illegal top effect.");
}

// Results are keyed by the address of each item, so they are of use only while these effects
// exist. The object itself is not changed.
EffectManager::PointOverrides EffectManager::captureItemValues(const Scene&, int frame, bool interpolate) const
{
    Effect::RenderContext context;
    context.object = &object_;
    context.layerIndex = object_.layer;
    context.frame = frame;
    // Located once and shared by every item, since the frame is the same for all.
    context.position = object_.locate(frame);
    PointOverrides values;
    for (const auto& effect : object_.effects) {
        for (Effect::EffectItem* entry : effect->items) {
            if (!isNumberItem(*entry))
                continue;
            const auto& item = entry->to<Effect::EffectItemNumber>();
            // Movements that keep a value per section point are curves through those points.
            const bool curve = item.movement->fixedPointCount < 0;
            // Takes a straight line between the two section points around the frame, whatever the
            // movement would give: a quarter of the way from 10 to 20 yields 12.5. If clamping
            // makes both indexes equal, the difference is 0 and that point's value is used.
            if (curve && interpolate) {
                const int g = item.clampValueIndex(context.position.sectionIndex);
                const int h = item.clampValueIndex(g + 1);
                const double p = context.position.offset / context.position.sectionLength;
                values[&item] = { item.valueAt(g) + p * (item.valueAt(h) - item.valueAt(g)), -1 };
            } else if (curve) {
                // An item that ignores middle points is located over the whole object, so its
                // section does not follow the object's divisions. The number stored beside the
                // value is that section; the other two branches store -1 there.
                const bool whole = (item.flags & Effect::EffectItemNumber::flagIgnoreMiddlePoints) != 0;
                const auto position = whole ? object_.locateWhole(frame) : context.position;
                values[&item] = { item.getValue(context), item.movement->getCurrentSection(item, position) };
            } else {
                values[&item] = { item.getValue(context), -1 };
            }
        }
    }
    return values;
}

} // namespace Edit
