// What the program's media readers tell the file-type rules, and the edit model's lookup
// of the input effect for a file built from them.
#pragma once

#include "catalogue/FileTypeRules.h"

namespace Edit {
class EditService;
}
namespace Plugin {
class InputService;
}

namespace Menu {

class MediaFileRules {
public:
    // The readers' answers; the input service must outlive what is returned.
    static Effect::FileTypeRules::MediaReaders readersOf(Plugin::InputService& input);
    // Installs the edit commands' input-effect lookup for dropped and opened files.
    static void install(Edit::EditService& edit, Plugin::InputService& input);
};

} // namespace Menu
