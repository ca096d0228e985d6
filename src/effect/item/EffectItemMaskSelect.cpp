// Mask source item.
#include "effect/item/EffectItemMaskSelect.h"

#include "effect/context/SceneLookup.h"
#include "effect/item/ItemText.h"
#include "foundation/InstalledHook.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Effect {

// Keeps one choice of mask source, converts it to and from text, and passes it to the render side
// to be drawn. A sceneIndex of 0 or more means a scene; otherwise a figureIndex of 0 or more means
// a figure, and with both negative path names the source. Readers test the fields in that order,
// so each change of the choice also resets the fields of the other kinds. Drawing and preloading
// go through one renderer hook shared by the items.
System::InstalledHook<EffectItemMaskSelect::Renderer>& EffectItemMaskSelect::rendererHook()
{
    // Built on first use, so a renderer can be installed whatever the order in which static
    // objects are set up.
    static System::InstalledHook<Renderer> hook;
    return hook;
}

namespace {
// A figure is chosen, but not one of the list's.
bool isUnlistedFigure(const EffectItemMaskSelect& item)
{
    // Looks the number up instead of comparing it with unlistedFigure, so the starting figure 1
    // also counts as unlisted when the list has no key 1.
    return item.sceneIndex < 0 && item.figureIndex >= 0 && item.list->choices.count(item.figureIndex) == 0;
}
} // namespace

EffectItemMaskSelect::EffectItemMaskSelect(EffectItemList& items, std::wstring name,
    const EffectItemSelect::SharedList* list, const Resource::FigureList* figures, EffectItemCheck* fitSceneCheck)
    : EffectItem(items, typeMaskSelect, std::move(name))
    , list(list)
    , figures(figures)
    , fitSceneCheck(fitSceneCheck)
{
}

void EffectItemMaskSelect::copyValue(const EffectItem& other)
{
    // list, figures and fitSceneCheck remain the item's own; only the choice itself is taken over.
    const auto& source = other.to<EffectItemMaskSelect>();
    figureIndex = source.figureIndex;
    sceneIndex = source.sceneIndex;
    path = source.path;
    unlistedName = source.unlistedName;
}

bool EffectItemMaskSelect::equals(const EffectItem& other) const
{
    const auto& source = other.to<EffectItemMaskSelect>();
    // Different missing figures share the number unlistedFigure, so only their names tell them
    // apart. For a listed figure, a scene or a path the name has no meaning and is left out.
    return figureIndex == source.figureIndex && sceneIndex == source.sceneIndex && path == source.path
        && (!isUnlistedFigure(*this) || unlistedName == source.unlistedName);
}

std::unique_ptr<EffectItem> EffectItemMaskSelect::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemMaskSelect(*this));
}

std::string EffectItemMaskSelect::toString() const
{
    if (figureIndex < 0 && sceneIndex < 0)
        return System::toNarrow(path);
    if (sceneIndex < 0) {
        auto found = list->choices.find(figureIndex);
        if (found != list->choices.end())
            return System::toNarrow(found->second);
        if (!unlistedName.empty())
            return System::toNarrow(unlistedName);
        // Failing here would fail the whole save over one figure; the empty text reads back
        // as the item's default.
        System::Log::warn("Effect::EffectItemMaskSelect::toString",
            "figure %d of [%s] is not in its list, written empty.", static_cast<int>(figureIndex),
            System::toNarrow(name).c_str());
        return {};
    }
    // A scene number the lookup does not know gives the empty text.
    return System::toNarrow(SceneLookup::nameOf(sceneIndex).value_or(std::wstring()));
}

void EffectItemMaskSelect::fromString(std::string_view text)
{
    std::wstring wide = System::toWide(text);
    // The order settles clashes: a figure wins over a scene of the same name, and a scene named
    // "a.b" is found before the dot makes the text a path.
    auto found = list->index.find(wide);
    if (found != list->index.end()) {
        // A name can map to a number that choices lacks; smallestValue then supplies the figure.
        figureIndex = list->choices.count(found->second) ? found->second : list->smallestValue(figureIndex);
        sceneIndex = -1;
        path.clear();
        unlistedName.clear();
        return;
    }
    if (auto scene = SceneLookup::findByName(wide)) {
        setScene(*scene);
        return;
    }
    // An empty text that matched no figure or scene passes both branches and leaves the item
    // unchanged.
    if (wide.find(L'.') != std::wstring::npos || (!wide.empty() && wide[0] == L'*')) {
        path = ItemText::expandPath(std::move(wide));
        figureIndex = -1;
        sceneIndex = -1;
        unlistedName.clear();
    } else if (!wide.empty()) {
        // Falling back to another figure would save that figure over the user's choice.
        System::Log::warn("Effect::EffectItemMaskSelect::fromString", "figure [%s] of [%s] is not in the figure list.",
            System::toNarrow(wide).c_str(), System::toNarrow(name).c_str());
        figureIndex = unlistedFigure;
        sceneIndex = -1;
        path.clear();
        unlistedName = std::move(wide);
    }
}

void EffectItemMaskSelect::setScene(int number)
{
    path.clear();
    unlistedName.clear();
    if (SceneLookup::nameOf(number)) {
        sceneIndex = number;
        figureIndex = -1;
    } else {
        sceneIndex = -1;
        // With the path just cleared, two negative numbers would name nothing, so a figure takes
        // the missing scene's place.
        figureIndex = list->smallestValue(figureIndex);
    }
}

std::optional<ItemControlKind> EffectItemMaskSelect::controlKind() const { return ItemControlKind::MaskSelect; }

const wchar_t* EffectItemMaskSelect::getFilePath() const { return path.c_str(); }

void EffectItemMaskSelect::setFilePath(const std::wstring& value)
{
    // An empty path is ignored and the current figure or scene stays chosen.
    if (value.empty())
        return;
    path = ItemText::expandPath(value);
    figureIndex = -1;
    sceneIndex = -1;
    unlistedName.clear();
}

std::shared_ptr<Media::ResourceBuffer> EffectItemMaskSelect::renderMask(
    RenderContext& section, int width, int height) const
{
    // The main scene cannot be its own mask, and an empty path names nothing.
    if (sceneIndex == 0 || (sceneIndex < 0 && figureIndex < 0 && path.empty()))
        return {};
    if (isUnlistedFigure(*this)) {
        System::Log::warn("Effect::EffectItemMaskSelect::renderMask",
            "figure [%s] is not in this machine's figure list: no mask drawn.", System::toNarrow(unlistedName).c_str());
        return {};
    }
    auto renderer = rendererHook().current();
    return renderer.render ? renderer.render(*this, section, width, height) : nullptr;
}

void EffectItemMaskSelect::preloadSource(RenderContext& section) const
{
    bool fromFile = sceneIndex < 0 && figureIndex < 0 && !path.empty() && path[0] != L'*';
    // sceneIndex <= 0 covers both no scene and the main scene, which is never drawn as a mask.
    if (!fromFile && sceneIndex <= 0)
        return;
    auto renderer = rendererHook().current();
    if (renderer.preload)
        renderer.preload(*this, section);
}

double EffectItemMaskSelect::fitTime(double t, bool fit, double sceneDuration, double objectDuration)
{
    if (!fit)
        return t;
    // Avoids dividing by zero; an object without length shows the start of the scene.
    if (objectDuration <= 0)
        return 0;
    // For example, t = 2 in a 4-second object with a 10-second scene gives 10 * 2 / 4 = 5 seconds.
    return sceneDuration * t / objectDuration;
}

void EffectItemMaskSelect::setRenderer(Renderer renderer) { rendererHook().install(std::move(renderer)); }

} // namespace Effect
