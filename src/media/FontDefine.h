// One font the editor offers: its name and face, with the defaults of its menu settings
// (order = registration order, hidden when the family has no name in the user's language).
#pragma once

#include <string>

#include "platform/text/FontCollection.h"

namespace Media {

struct FontDefine {
    std::wstring name;
    const Platform::Text::FamilyRecord* family = nullptr;
    const Platform::Text::FaceRecord* face = nullptr;
    int32_t order = 0;
    int32_t hide = 0;
};

// The face chosen for a name, bold and italic, with the simulations a face without the
// asked weight or style needs.
struct FontChoice {
    const Platform::Text::FaceRecord* face = nullptr;
    bool simulateBold = false;
    bool simulateItalic = false;
};

} // namespace Media
