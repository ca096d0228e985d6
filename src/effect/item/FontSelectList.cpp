// The font family list of the font select items.
#include "effect/item/FontSelectList.h"

#include <mutex>

namespace Effect {

namespace {
struct State {
    std::mutex mutex;
    FontSelectList::Source source;
    bool built = false;
    EffectItemSelect::SharedList list;
    int32_t defaultIndex = 0;
};
State& state()
{
    static State instance;
    return instance;
}

State& built()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Items made before the source is installed share the list and see it filled later.
    if (!s.built && s.source.familiesByName) {
        s.built = true;
        const std::vector<std::wstring> families = s.source.familiesByName();
        std::wstring defaultFamily = s.source.defaultFamily ? s.source.defaultFamily() : std::wstring();
        for (size_t i = 0; i < families.size(); ++i) {
            s.list.addItem(static_cast<int32_t>(i), families[i]);
            if (families[i] == defaultFamily && s.defaultIndex == 0)
                s.defaultIndex = static_cast<int32_t>(i);
        }
    }
    return s;
}
} // namespace

void FontSelectList::setSource(Source source)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
}

EffectItemSelect::SharedList& FontSelectList::get() { return built().list; }

int32_t FontSelectList::defaultIndex() { return built().defaultIndex; }

} // namespace Effect
