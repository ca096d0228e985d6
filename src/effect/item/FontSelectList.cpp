// The font family list of the font select items.
#include "effect/item/FontSelectList.h"

#include <mutex>

#include "foundation/Singleton.h"
#include "media/FontManager.h"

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

// Without an installed source the families come from the font manager, once it exists.
FontSelectList::Source sourceOf(const State& s)
{
    if (s.source.familiesByName)
        return s.source;
    const Media::FontManager* fonts = System::Singleton<Media::FontManager>::findInstance();
    if (!fonts)
        return {};
    std::vector<std::wstring> families;
    for (const auto* define : fonts->getFontListByName())
        families.push_back(define->name);
    std::wstring defaultFamily = fonts->getDefaultFamily();
    return { [families] { return families; }, [defaultFamily] { return defaultFamily; } };
}

State& built()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.built) {
        const FontSelectList::Source source = sourceOf(s);
        // An effect made before the fonts are known must not fix an empty list for the
        // rest of the process: the list is filled on the first use that can fill it.
        if (!source.familiesByName)
            return s;
        s.built = true;
        std::vector<std::wstring> families = source.familiesByName();
        std::wstring defaultFamily = source.defaultFamily ? source.defaultFamily() : std::wstring();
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
