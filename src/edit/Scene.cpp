// A scene's construction, default name, copying, and the lookups over its selection.
#include "edit/Scene.h"

#include "edit/EffectOperations.h"
#include "edit/FindIndex.h"
#include "edit/GroupIdMap.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "effect/core/EffectBase.h"
#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"

namespace Edit {

Scene::Scene(int32_t sceneId, const SceneDefaults& defaults)
    : name(makeDefaultName(sceneId))
    , id(sceneId)
    , videoRate(defaults.videoRate)
    , videoScale(defaults.videoScale)
    , width(defaults.width)
    , height(defaults.height)
    , audioRate(defaults.audioRate)
    , tempoBeatPerMinute(defaults.tempoBeatPerMinute)
    , tempoBeatTime(defaults.tempoBeatTime)
    , tempoOffsetTime(defaults.tempoOffsetTime)
    , gridX(defaults.gridX)
    , gridY(defaults.gridY)
    , gridWidth(defaults.gridWidth)
    , gridHeight(defaults.gridHeight)
    , gridStep(defaults.gridStep)
    , gridRange(defaults.gridRange)
{
}

// Id 0 gives "Root", which is not translated; id 3 gives "Scene3", or the translated word followed
// by 3.
std::wstring Scene::makeDefaultName(int32_t sceneId)
{
    if (sceneId == 0)
        return L"Root";
    std::wstring word = L"Scene";
    // Without an active service, an instance or a table entry, the word stays as it is, so a name
    // always results.
    if (Translate::TranslateService::isActive())
        if (const auto* translate = System::Singleton<Translate::TranslateService>::findInstance())
            if (const wchar_t* text = translate->find(Translate::TranslateService::Name, word.c_str()))
                word = text;
    return word + std::to_wstring(sceneId);
}

// Brings over the settings, the objects with their effects and groups, and the layer settings, but
// not name, id or selection. Nothing is removed here first: objects this scene already has stay
// beside the copies.
void Scene::copyFrom(const Scene& other)
{
    videoRate = other.videoRate;
    videoScale = other.videoScale;
    width = other.width;
    height = other.height;
    background = other.background;
    audioRate = other.audioRate;
    cursorFrame = other.cursorFrame;
    cursorLayer = other.cursorLayer;
    tempoBeatPerMinute = other.tempoBeatPerMinute;
    tempoBeatTime = other.tempoBeatTime;
    tempoOffsetTime = other.tempoOffsetTime;
    gridX = other.gridX;
    gridY = other.gridY;
    gridWidth = other.gridWidth;
    gridHeight = other.gridHeight;
    gridStep = other.gridStep;
    gridRange = other.gridRange;
    cameraView = other.cameraView;
    displayFrame = other.displayFrame;
    displayLayer = other.displayLayer;
    zoom = other.zoom;

    const auto& operations = EffectOperations::require("Edit::Scene::copyFrom");
    // sourceGroups turns a source group into a number and newGroups turns that number into a group
    // for this scene, so copies of two objects in one group share a new group instead of joining
    // the old one. Both maps outlive the layer loop, which keeps a group together across layers.
    GroupIdMap sourceGroups;
    GroupIdMap newGroups;
    // lastLayer is included: 3 means slots 0 to 3.
    for (int32_t i = 0; i <= other.lastLayer; ++i) {
        const auto& source = other.getLayerSlot(i);
        for (const auto& o : source.objects) {
            // An object counts only in the slot its own layer names, so one that is listed in a
            // second slot is not copied twice.
            if (o->layer != i)
                continue;
            auto copy = addObject(i, o->start, o->end);
            copy->middlePoints = o->middlePoints;
            copy->clipping = o->clipping;
            copy->camera = o->camera;
            copy->name = o->name;
            operations.cloneEffects(*o, *copy);
            copy->joinGroup(newGroups.groupOf(sourceGroups.numberOf(o->group)));
        }
        const auto& from = *source.layer;
        // Reached for layers without objects too, so their names and settings carry over.
        auto& to = *expandLayer(i).layer;
        to.x = from.x;
        to.y = from.y;
        to.volume = from.volume;
        to.balance = from.balance;
        to.hide = from.hide;
        to.name = from.name;
        to.lock = from.lock;
    }
    updateLayer();
}

// An effect at index 2 pairs with the one at index 2 of each other selected object, if the names
// agree. An object with two effects has no index 2 and is passed over; the same name at another
// index does not count.
std::vector<std::pair<std::shared_ptr<Object>, std::shared_ptr<Effect::EffectBase>>> Scene::getSelectedSameEffectPairs(
    const Object& object, const std::shared_ptr<Effect::EffectBase>& effect) const
{
    std::vector<std::pair<std::shared_ptr<Object>, std::shared_ptr<Effect::EffectBase>>> pairs;
    const int index = findIndexIf(object.effects, [&effect](const auto& e) { return e == effect; });
    if (index < 0)
        return pairs;
    for (const auto& other : selection.objects) {
        if (other.get() == &object || static_cast<int>(other->effects.size()) <= index)
            continue;
        const auto& candidate = other->effects[static_cast<size_t>(index)];
        if (candidate->name == effect->name)
            pairs.emplace_back(other, candidate);
    }
    return pairs;
}

std::vector<std::shared_ptr<Effect::EffectBase>> Scene::getSelectedSameEffects(
    const Object& object, const std::shared_ptr<Effect::EffectBase>& effect) const
{
    std::vector<std::shared_ptr<Effect::EffectBase>> effects;
    // The pairs are a temporary list, so moving from them leaves the objects' own effects in
    // place.
    for (auto& [other, candidate] : getSelectedSameEffectPairs(object, effect))
        effects.push_back(std::move(candidate));
    return effects;
}

// Compares only the names of the first effects, and leaves the second half of each pair null.
std::vector<std::pair<std::shared_ptr<Object>, std::shared_ptr<Effect::EffectBase>>> Scene::getSelectedSameObjects(
    const Object& object) const
{
    std::vector<std::pair<std::shared_ptr<Object>, std::shared_ptr<Effect::EffectBase>>> pairs;
    if (object.effects.empty())
        return pairs;
    for (const auto& other : selection.objects)
        if (other.get() != &object && !other->effects.empty()
            && other->effects.front()->name == object.effects.front()->name)
            pairs.emplace_back(other, nullptr);
    return pairs;
}

// Keeps deleted objects out of the selection that the lookups above walk.
void Scene::afterUpdateLayer() { selection.dropDeleted(); }

} // namespace Edit
