// What the program's media readers tell the file-type rules.
#pragma once

#include "catalogue/FileTypeRules.h"

namespace Plugin {
class InputService;
}

namespace Menu {

class MediaFileRules {
public:
    // The readers' answers; the input service must outlive what is returned.
    static Effect::FileTypeRules::MediaReaders readersOf(Plugin::InputService& input);
};

} // namespace Menu
