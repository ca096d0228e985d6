// The current scene adapted to a movie file.
#include "edit/EditService.h"
#include "edit/MediaFormat.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/Log.h"

namespace Edit {

// Gives the current scene the format of a movie file, provided the command hooks are set and class
// the file as a movie.
void EditService::updateSceneSetting(const std::wstring& file)
{
    if (!commandHooks.inputEffectNameForFile || !commandHooks.openMediaFile
        || commandHooks.inputEffectNameForFile(file) != L"動画ファイル")
        return;
    // Opened before the update section, so a failure here leaves the scene unchanged.
    const auto media = commandHooks.openMediaFile(file);
    if (!media || !currentScene_)
        return;
    UpdateSection section(*this);
    section.notifyScene = true;
    section.sceneIndex = currentScene_->id;
    applyMediaFormat(*media, *section.scene);
    System::Log::info("Edit::EditService::updateSceneSetting", L"update scnene setting");
}

} // namespace Edit
