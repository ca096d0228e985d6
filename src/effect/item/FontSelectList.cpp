// The font family list of the font select items.
#include "effect/item/FontSelectList.h"

#include <mutex>

#include "foundation/Singleton.h"
#include "media/FontManager.h"

namespace Effect {

namespace {
struct State {
    std::mutex mutex;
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
    if (!s.built) {
        // An effect made before the fonts are known must not fix an empty list for the
        // rest of the process: the list is filled on the first use that can fill it.
        const Media::FontManager* fonts = System::Singleton<Media::FontManager>::findInstance();
        if (!fonts)
            return s;
        s.built = true;
        const std::wstring defaultFamily = fonts->getDefaultFamily();
        int32_t position = 0;
        for (const auto* define : fonts->getFontListByName()) {
            s.list.addItem(position, define->name);
            if (define->name == defaultFamily && s.defaultIndex == 0)
                s.defaultIndex = position;
            ++position;
        }
    }
    return s;
}
} // namespace

EffectItemSelect::SharedList& FontSelectList::get() { return built().list; }

int32_t FontSelectList::defaultIndex() { return built().defaultIndex; }

} // namespace Effect
