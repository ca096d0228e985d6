// One font the editor offers: its name and face, with the defaults of its menu settings
// (order = registration order, hidden when the family has no name in the user's language).
// The user's label, order and hidden flag are kept in the section "Font.<name>" of the
// main settings.
#pragma once

#include <string>

#include "foundation/MenuDefineBase.h"
#include "platform/text/FontCollection.h"

namespace Media {

struct FontDefine : Menu::MenuDefineBase {
    FontDefine(std::wstring name_, const Platform::Text::FamilyRecord* family_, const Platform::Text::FaceRecord* face_,
        int32_t order, int32_t hide)
        : MenuDefineBase("Font", name_, order, L"", hide == 0)
        , name(std::move(name_))
        , family(family_)
        , face(face_)
    {
    }
    std::wstring getName() const override { return name; }

    const std::wstring name;
    const Platform::Text::FamilyRecord* family = nullptr;
    const Platform::Text::FaceRecord* face = nullptr;
};

// The face chosen for a name, bold and italic, with the simulations a face without the
// asked weight or style needs.
struct FontChoice {
    const Platform::Text::FaceRecord* face = nullptr;
    bool simulateBold = false;
    bool simulateItalic = false;
};

} // namespace Media
