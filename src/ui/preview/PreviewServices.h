// Component::PreviewServices: the services the preview panes work with, as the program
// entry builds them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Edit {
class CommandDialogs;
class EditService;
} // namespace Edit
namespace Event {
class EventService;
}
namespace Render {
class RenderVideoWorker;
class RenderAudioWorker;
class MoviePlayerService;
} // namespace Render
namespace System {
class IniFile;
}
namespace Preview {
class AnchorList;
}

namespace Component {

struct PreviewServices {
    Edit::EditService& edit;
    Event::EventService& events;
    Render::RenderVideoWorker& video;
    // May be null: no levels are requested.
    Render::RenderAudioWorker* audio = nullptr;
    // May be null: the panes show still frames only.
    Render::MoviePlayerService* player = nullptr;
    // The anchor list installed in the video worker's settings (anchorList), which the
    // main preview's still renders fill; may be null (no anchors).
    std::shared_ptr<Preview::AnchorList> anchors;
    // The main settings store the panes' groups load from and save to; may be null.
    System::IniFile* store = nullptr;
    // The style store ("Color", "Layout") and system.conf ("Config"); may be null (defaults).
    const System::IniFile* style = nullptr;
    const System::IniFile* systemConf = nullptr;
    // Hands a new playback volume (0 … 100) to the sound output; may be empty.
    std::function<void(int volume)> setVolume = {};
    // Queues dropped plug-in and script files for installation (the module service's
    // install request); may be empty: such drops are refused.
    std::function<void(const std::vector<std::wstring>& paths)> installFiles = {};
    // Open the XY grid and the camera grid dialogs of the current scene; may be empty:
    // the options menu then does not offer them.
    std::function<void()> gridSettings = {};
    std::function<void()> cameraGridSettings = {};
    // Opens the level meter's threshold dialog; may be empty: the options menu then does
    // not offer it.
    std::function<void()> levelMeterSettings = {};
    // Whether the timeline's option puts a dropped movie's sound on its own object; may be
    // empty: the sound stays with the movie.
    std::function<bool()> separateVideoAudio = {};
    // Asks the time the navigation bars' menus move to; may be null: they grey that entry.
    Edit::CommandDialogs* dialogs = nullptr;
};

} // namespace Component
