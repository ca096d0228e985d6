// A scene made for a media file dropped on the scene list.
#include "edit/EditCommand.h"
#include "edit/EditEvent.h"
#include "edit/EditService.h"
#include "edit/MediaFormat.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/FileName.h"

namespace Edit {

// Builds a scene around one media file. An input effect name is looked up for the path first, then
// the scene settings are derived from the file, and after createScene succeeds an object with that
// effect is placed at layer 0, frame 0 and receives the path through an event. A file refused on
// the way is reported through postUnsupportedFile before a scene has been created.
bool EditCommand::createSceneFromMediaFile(const std::wstring& file, int32_t position)
{
    const auto& hooks = service_.commandHooks;
    const std::wstring name = hooks.inputEffectNameForFile ? hooks.inputEffectNameForFile(file) : std::wstring();
    const auto refuse = [&] {
        service_.postUnsupportedFile("Edit::EditCommand::createSceneFromMediaFile", file);
        return false;
    };
    if (name.empty())
        return refuse();
    // An svg is never opened for its format and keeps 256 by 256; other files must open, and
    // applyMediaFormat then works on the 32 by 32 defaults.
    const bool figure = System::FileName::getExtension(file) == L"svg";
    SceneSettings settings;
    settings.width = settings.height = figure ? 256 : 32;
    settings.videoRate = 1;
    settings.videoScale = 1;
    settings.audioRate = service_.currentScene()->audioRate;
    if (!figure) {
        const auto media = hooks.openMediaFile ? hooks.openMediaFile(file) : std::nullopt;
        if (!media)
            return refuse();
        applyMediaFormat(*media, settings);
    }
    const size_t slash = file.find_last_of(L"/\\");
    settings.name = slash == std::wstring::npos ? file : file.substr(slash + 1);
    // Cutting at the last dot turns "a.b.mp4" into "a.b".
    if (const size_t dot = settings.name.find_last_of(L'.'); dot != std::wstring::npos)
        settings.name.resize(dot);
    settings.background = service_.currentScene()->background;
    if (!service_.createScene(settings, position))
        return false;
    createObject(name, 0, 0, [file](Object* object, UpdateSection& section) {
        section.scene->updateLayer();
        sendEditEvent(section, *object, Effect::EffectEvent::fileGiven, nullptr, 0, file);
    });
    return true;
}

} // namespace Edit
