// What the object list pane lists: per layer, the object at the cursor frame, filtered by
// its kind and media kind; the icon each entry shows; and what a click on an entry does.
#pragma once

#include <memory>
#include <vector>

#include "foundation/Config.h"

namespace Edit {
class EditService;
class Object;
}

namespace Component {

class ObjectListing {
public:
    // Icons of the style icon list.
    enum Icon {
        camera = 1,
        speaker = 6,
        clipping = 10,
        chain = 12,
        film = 14,
        picture = 15,
        gear = 16,
        sparkles = 17,
        letter = 18
    };

    explicit ObjectListing(Edit::EditService& edit);

    std::vector<std::shared_ptr<Edit::Object>> collect() const;
    static int iconOf(const Edit::Object& object);
    // Whether the entry has the lock button (not for audio objects).
    static bool hasLockButton(const Edit::Object& object);
    // A click on the entry of the object, with or without Ctrl; true when the entry's
    // control is to hold the Ctrl key for the selection.
    bool click(const std::shared_ptr<Edit::Object>& object, bool ctrl);

    System::Config::Group options { "Window.object.list" };
    System::Config::Int displayVideoObject { options, "DisplayVideoObject", 1 };
    System::Config::Int displayAudioObject { options, "DisplayAudioObject", 1 };
    System::Config::Int displayControlObject { options, "DisplayControlObject", 1 };
    System::Config::Int displayFilterObject { options, "DisplayFilterObject", 1 };
    System::Config::Int displayMediaObject { options, "DisplayMediaObject", 1 };

private:
    Edit::EditService& edit_;
};

} // namespace Component
