// The media source row.
#include "ui/settings/EffectItemMediaFileControl.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "foundation/FileName.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingSources.h"
#include "ui/settings/SettingText.h"
#include "window/PopupMenu.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextClearButtonControl.h"

namespace Component {

using Effect::EffectItemMediaFile;

// Sets a media item's source to a file or a scene through the menu on its name, and shows the
// source in a field that can clear it. chooseFile ends in updateFile, and both updateFile and
// chooseScene write inside changeItem and then tell the effect. A non-empty path outranks
// sceneIndex in the caption and in the menu's mark, so a file choice also resets the scene.
EffectItemMediaFileControl::EffectItemMediaFileControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    label = makeNameButton([this] {
        Window::PopupMenu menu;
        fillSourceMenu(menu);
        menu.show();
    });
    label->toolTip = SettingText::message(L"ファイル・シーンから選択");
    // Either kind of source counts as something to clear, not just a path.
    pathText = makePathField([this] { return !item->path.empty() || item->sceneIndex >= 0; });
    updateValue();
}

EffectItemMediaFileControl::~EffectItemMediaFileControl()
{
    // The children go in reverse order of creation, while the row they were built on is still
    // whole.
    pathText.reset();
    label.reset();
}

std::wstring EffectItemMediaFileControl::caption(Edit::EditService& edit, const EffectItemMediaFile& media)
{
    if (!media.path.empty())
        return SettingSources::fileNamePart(media.path);
    if (media.sceneIndex >= 0)
        return SettingSources::sceneName(edit, media.sceneIndex);
    return SettingText::effect(L"未選択");
}

void EffectItemMediaFileControl::updateValue() { pathText->text = caption(settingComponent.edit, *item); }

void EffectItemMediaFileControl::procMove()
{
    label->updateLayout();
    pathText->updateLayout();
}

void EffectItemMediaFileControl::paintControls()
{
    label->procPaint();
    pathText->procPaint();
}

void EffectItemMediaFileControl::fillSourceMenu(Window::BaseMenu& menu)
{
    auto& pane = settingComponent;
    const bool files = pane.openFile && pane.fileFilter;
    menu.insertItem(
        SettingText::menu(L"画像ファイルから選択"), [this] { chooseFile(SettingComponent::FileKind::image); });
    menu.insertItem(
        SettingText::menu(L"動画ファイルから選択"), [this] { chooseFile(SettingComponent::FileKind::video); });
    // Positions 0 and 1 are the two file entries above; the scene entries stay usable without a
    // file dialog.
    menu.enableByPosition(0, files);
    menu.enableByPosition(1, files);
    menu.insertSeparator();
    // While a path is set, -1 is passed so that a leftover scene index is not given as the current
    // scene.
    SettingSources::addSceneMenu(
        menu, pane.edit, item->path.empty() ? item->sceneIndex : -1, [this](int32_t scene) { chooseScene(scene); });
}

void EffectItemMediaFileControl::chooseScene(int32_t scene)
{
    changeItem([&](Edit::UpdateSection& section) {
        item->setScene(scene);
        ItemValueCommit::notifyItemChange(section, settingComponent.target, effect, *item);
    });
}

void EffectItemMediaFileControl::chooseFile(SettingComponent::FileKind kind)
{
    auto& pane = settingComponent;
    if (!pane.openFile || !pane.fileFilter)
        return;
    // The dialog edits a copy, so cancelling it leaves the item alone.
    std::wstring path = item->path;
    if (pane.openFile(path, pane.fileFilter(kind)))
        updateFile(path);
}

void EffectItemMediaFileControl::updateFile(const std::wstring& path)
{
    // Path, scene and frame count are kept together, because the change below overwrites all
    // three.
    const std::wstring previousPath = item->path;
    const int32_t previousScene = item->sceneIndex;
    const auto previousFrames = item->frameCount;
    changeItem([&](Edit::UpdateSection& section) {
        item->path = path;
        System::FileName::expandVariable(item->path);
        // The old scene and frame count are dropped before the effect is told, so it never sees
        // them beside the new path.
        item->sceneIndex = -1;
        item->frameCount = 0;
        ItemValueCommit::notifyItemChange(section, settingComponent.target, effect, *item);
        // An effect drops a file it cannot open and says why; a mistaken choice must not
        // cost the object the source it had.
        if (item->path.empty() && !path.empty()) {
            // All three go back as a set: if scene 3 was the source and the new file is refused,
            // the path is empty again and the scene index is 3. A deliberate clear passes an empty
            // path and does not come here.
            item->path = previousPath;
            item->sceneIndex = previousScene;
            item->frameCount = previousFrames;
        }
    });
}

} // namespace Component
