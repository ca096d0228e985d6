// The scene popup items and the scene information text.
#include "edit/SceneMenu.h"

#include <cmath>
#include <cstdio>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"

namespace Edit {

namespace {

// The Menu table's translation while a language file is active.
std::wstring menuText(const wchar_t* text) { return Translate::TranslateService::translateShown(text); }

// "%f" without trailing zeros and point, in the C locale.
std::string shortNumber(double value)
{
    // "%f" writes six decimals, so 29.97 passes through as "29.970000" and comes out as "29.97",
    // and 30 as "30".
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    std::string result = text;
    System::trimTrailingZeros(result);
    return result;
}

} // namespace

// Builds the entries without running anything. The actions keep a plain pointer to service, so it
// must outlive the returned items; scenes are held by id, not by pointer. The grayed flags are
// worked out here and don't follow later changes, so the list has to be built anew for each popup.
std::vector<SceneMenu::Item> SceneMenu::addSceneMenuItems(EditService& service, int32_t sceneId, int32_t place)
{
    std::vector<Item> items;
    EditService* s = &service;
    items.push_back({ menuText(L"シーンを新規作成"), false, [s, place] { s->newScene(place); } });
    // Scene 0, the root, can't be deleted from the menu.
    items.push_back({ menuText(L"シーンを削除"), sceneId == 0, [s, sceneId] { s->deleteScene(sceneId); } });
    items.push_back({ menuText(L"シーンを複製"), false, [s, sceneId] { s->duplicateScene(sceneId); } });
    // A default item is a separator: its action is empty, and calling an empty std::function
    // throws.
    items.push_back({});
    if (place != -1) {
        items.push_back({ menuText(L"コピー"), false, [s, sceneId] { s->copyScene(sceneId); } });
        items.push_back(
            { menuText(L"貼り付け"), !service.project.getClipboardScene(), [s, place] { s->pasteScene(place); } });
        items.push_back({});
    }
    items.push_back({ menuText(L"シーン名を変更"), false, [s, sceneId] { s->renameScene(sceneId); } });
    items.push_back({ menuText(L"シーンの設定"), false, [s, sceneId] { s->settingScene(sceneId); } });
    items.push_back({});
    // Does nothing when there is no user interface or no file was chosen.
    items.push_back({ menuText(L"シーンをファイルから作成"), false, [s, place] {
                         if (auto* ui = s->ui())
                             if (auto path = ui->chooseOpenFile(EditServiceUi::FileKind::scene))
                                 s->loadScene(*path, place);
                     } });
    items.push_back({ menuText(L"シーンをファイルに保存"), false, [s, sceneId] { s->saveScene(sceneId); } });
    return items;
}

std::wstring SceneMenu::makeInformationText(const Scene& scene)
{
    // lastFrame counts from 0, hence the + 1. With lastFrame 299, rate 30 and scale 1 this is 300
    // * 1 / 30 = 10 seconds, shown as 00:00:10. Working in double keeps the product from
    // overflowing int32_t, and a rate of 0 gives 0 seconds instead of a division by zero.
    const double seconds
        = scene.videoRate > 0 ? (static_cast<double>(scene.lastFrame) + 1.0) * scene.videoScale / scene.videoRate : 0.0;
    // Part seconds are cut off, not rounded; the sign is dropped here and put back as text below.
    const long long whole = static_cast<long long>(std::trunc(std::fabs(seconds)));
    char time[64];
    std::snprintf(
        time, sizeof time, "%s%02lld:%02lld:%02lld", seconds < 0 ? "-" : "", whole / 3600, whole / 60 % 60, whole % 60);
    std::wstring text = scene.name + L"\nTotalTime: " + System::toWide(time) + L"\n";
    text += L"Video: " + std::to_wstring(scene.width) + L" x " + std::to_wstring(scene.height) + L" / "
        + System::toWide(shortNumber(EditService::getFrameRateValue(scene.videoRate, scene.videoScale))) + L"fps\n";
    text += L"Audio: " + System::toWide(shortNumber(scene.audioRate / 1000.0)) + L"khz\n";
    return text;
}

void SceneMenu::showInformation(EditService& service, const Scene& scene)
{
    if (auto* ui = service.ui())
        ui->showTooltip(makeInformationText(scene));
}

} // namespace Edit
