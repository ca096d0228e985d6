// What the object list pane lists: per layer, the object at the cursor frame, filtered by
// its kind and media kind; the icon each entry shows; and what a click on an entry does.
#pragma once

#include <memory>
#include <vector>

#include "foundation/Config.h"
#include "window/IconBitmapList.h"

namespace Edit {
class EditService;
class Object;
}

namespace Component {

class ObjectListing {
public:
    // Entries of the window icon list (Window::IconBitmapList).
    enum Icon {
        camera = Window::IconBitmapList::CameraWhite,
        speaker = Window::IconBitmapList::Speaker,
        clipping = Window::IconBitmapList::Clipping,
        chain = Window::IconBitmapList::Link,
        film = Window::IconBitmapList::FilmStrip,
        picture = Window::IconBitmapList::Picture,
        gear = Window::IconBitmapList::Gear,
        sparkles = Window::IconBitmapList::Sparkles,
        letter = Window::IconBitmapList::LetterT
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
