// Effect::FileInput: what every input that reads one chosen file shows the same way: the
// object is named after its file, and the file row's button asks for the effect's
// information tooltip.
#pragma once

#include <string>

#include "effect/core/EffectBase.h"
#include "effect/item/ItemControlFactory.h"

namespace Effect {

// Load: the catalogue's definition of the input, whose item `file` holds the file.
template <class Load> class FileInput : public Load {
public:
    // The file name after the last '/', or the effect's name while no file is set.
    const wchar_t* getDisplayName() const override
    {
        const std::wstring& path = this->file.path;
        if (path.empty())
            return EffectBase::getDisplayName();
        const size_t slash = path.find_last_of(L'/');
        return path.c_str() + (slash == std::wstring::npos ? 0 : slash + 1);
    }

    // The file row shows the information tooltip of the effect.
    void attachSetting(ItemControlParent& block) override { block.setCommandCallback(this->file); }
};

} // namespace Effect
