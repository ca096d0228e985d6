// Effect::ResourceChoiceLists.
#include "builtin/common/ResourceChoiceLists.h"

#include <mutex>

#include "builtin/transition/WipeFilter.h"
#include "catalogue/InputSources.h"
#include "media/ResourceSet.h"

namespace Effect {
namespace {

std::mutex mutex;
// The wipe list of a living ResourceChoiceLists, or null; every access holds the mutex above.
const EffectItemSelect::SharedList* installedWipes = nullptr;

const EffectItemSelect::SharedList& builtinWipes()
{
    // Built on first use and kept until the program ends, so the reference handed out stays valid.
    // The indices run from 0 for the circle to 6 for the heart.
    static const EffectItemSelect::SharedList list = [] {
        EffectItemSelect::SharedList names;
        int32_t index = 0;
        for (const wchar_t* name : { L"ワイプ(円)", L"ワイプ(四角)", L"ワイプ(時計)", L"ワイプ(横)", L"ワイプ(縦)",
                 L"ワイプ(星型)", L"ワイプ(ハート)" })
            names.insert(index++, name);
        return names;
    }();
    return list;
}

} // namespace

ResourceChoiceLists::ResourceChoiceLists(const Resource::ResourceSet& resources)
{
    // Each list numbers its entries from 0 in the order of the resource set, so index i stands for
    // entry i there.
    int32_t index = 0;
    for (const auto& entry : resources.getFigureList().getEntries())
        figures_.addItem(index++, entry.name);
    index = 0;
    for (const auto& entry : resources.getTransitionList().getEntries())
        wipes_.addItem(index++, entry.name);
    InputSources::setFigures({ &figures_, &resources.getFigureList() });
    WipeFilter::setTransitionList(&resources.getTransitionList());
    // The list is installed only once it is filled, so no reader meets it half built.
    std::lock_guard lock(mutex);
    installedWipes = &wipes_;
}

ResourceChoiceLists::~ResourceChoiceLists()
{
    InputSources::setFigures({});
    WipeFilter::setTransitionList(nullptr);
    std::lock_guard lock(mutex);
    // Another object may have installed its own list since; that one stays.
    if (installedWipes == &wipes_)
        installedWipes = nullptr;
}

const EffectItemSelect::SharedList& ResourceChoiceLists::installedWipeNames()
{
    std::lock_guard lock(mutex);
    return installedWipes ? *installedWipes : builtinWipes();
}

} // namespace Effect
