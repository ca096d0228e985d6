/*
 * Builds the display menu and carries out its playback commands. Building runs once from top to
 * bottom, and the order of the insertions is the order of the entries. The entries keep copies of
 * service pointers and of functions that find a pane, and they look up the pane and its state when
 * they are used, so a pane may be missing or replaced in between. Actions change a value held by
 * the view, the edit hooks, the player or a pane, and the check callbacks read the same value
 * back, so no state is kept in the menu itself. Playback entries share one toggle that picks the
 * scene or the main preview and then stops or starts the player.
 */
#include "app/DisplayMenu.h"

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/FrameZoom.h"
#include "edit/Scene.h"
#include "foundation/Log.h"
#include "foundation/SettingService.h"
#include "foundation/StringHelper.h"
#include "render/MoviePlayerService.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/TimelineView.h"
#include "window/WindowClient.h"
#include "window/WindowService.h"

namespace Menu {

using Component::TimelineView;

std::vector<std::pair<std::wstring, int>> DisplayMenu::zoomEntries(const std::wstring& list)
{
    std::vector<std::pair<std::wstring, int>> entries;
    if (list.empty())
        return entries;
    for (const std::wstring& piece : System::splitString(list, L',')) {
        // An empty piece keeps the -1 and is skipped, as a negative number is. The list
        // "0,50,-1,100" gives WindowSize with 0, then 50% and 100%.
        int value = -1;
        if (!piece.empty())
            value = std::stoi(piece);
        if (value < 0)
            continue;
        // Zero stands for fitting the window and gets a name in place of a percentage. The number
        // itself is handed on to the pane's zoom setter.
        entries.emplace_back(value == 0 ? std::wstring(L"WindowSize") : std::to_wstring(value) + L"%", value);
    }
    return entries;
}

// A missing window service or an unknown title counts as not shown.
bool DisplayMenu::paneShown(const wchar_t* title) const
{
    Window::WindowClient* pane = context_.windows ? context_.windows->findClient(title) : nullptr;
    return pane && !pane->isHidden();
}

// The target is settled first, then its pane is checked, and last the player's state decides
// between stopping and starting. The buffered flag matters just for a start, and returnToStart
// just for a stop.
void DisplayMenu::togglePlayback(bool scene, bool returnToStart, bool buffered)
{
    Render::MoviePlayerService* player = context_.player;
    if (!player)
        return;
    // The preview's items play the scene preview instead while it is shown and the
    // preview pane's option gives it priority.
    if (!scene) {
        Component::PreviewEditComponent* preview = context_.preview ? context_.preview() : nullptr;
        // Without a preview pane to ask, priority goes to the scene preview. Even then the scene
        // is played only while its pane is shown.
        const bool priority = !preview || preview->shortcutScenePlaybackPriority != 0;
        scene = priority && paneShown(scenePreviewTitle);
    }
    // Comes before the test for a running playback, so with the target pane hidden the command
    // neither starts nor stops anything. Without a window service this check is skipped.
    if (context_.windows && !paneShown(scene ? scenePreviewTitle : previewTitle))
        return;
    if (player->isPlaying()) {
        // Read before stopping, because the stop may go back to the start frame and the log should
        // name the frame reached.
        const int32_t reached = player->playFrame();
        player->stop(returnToStart);
        System::Log::info("Menu::DisplayMenu::togglePlayback", "playback stopped at frame %d", int(reached));
        return;
    }
    const Render::RenderTaskType mode = scene ? Render::RenderTaskType::scenePlay : Render::RenderTaskType::mainPlay;
    System::Log::info("Menu::DisplayMenu::togglePlayback", "playback started, mode %d", int(mode));
    player->play(mode, buffered);
}

// The client is read just while the entry is made; the callbacks hold a copy of its title instead
// of the pointer. They use the window service without a null test, so this may be called only when
// there is one, as build does from its list of clients.
void DisplayMenu::addPaneItem(Window::MenuNode& node, Window::WindowClient* client, bool followTitle)
{
    // Looked up by title when used: a rebuilt pane replaces the old one under its title.
    Window::WindowService* windows = context_.windows;
    const std::wstring title = client->title;
    Item item = insertCommand(node, client->getWindowTitle(), 0, [windows, title] {
        if (Window::WindowClient* pane = windows->findClient(title))
            pane->toggleVisible();
    });
    setCheck(item, [windows, title] {
        Window::WindowClient* pane = windows->findClient(title);
        return pane && !pane->isHidden();
    });
    // The callback supplies the label anew, and falls back on the registered title if the pane is
    // gone. Without it the label stays as it was at insertion.
    if (followTitle)
        context_.menus->setTextCallback(item.id, [windows, title] {
            Window::WindowClient* pane = windows->findClient(title);
            return pane ? pane->getWindowTitle() : title;
        });
}

// The callbacks outlive this method, so what they need from its locals is captured by value. The
// helper lambdas that capture by reference are called only in here.
void DisplayMenu::build()
{
    Window::MenuNode& root = menu();
    auto timeline = context_.timeline;
    // One entry per pane in the order the panes first registered; the media explorer
    // panes go into their own sub-menu, labelled with the folder each shows.
    Window::WindowService* windows = context_.windows;
    std::vector<Window::WindowClient*> explorers;
    if (windows)
        for (Window::WindowClient* client : windows->clients()) {
            // A search that may match only at position 0 is a prefix test, so a section such as
            // "Window.explorer2" counts as well.
            if (std::string(client->group.section()).rfind("Window.explorer", 0) == 0) {
                explorers.push_back(client);
                continue;
            }
            addPaneItem(root, client, false);
        }
    Window::MenuNode& explorerMenu = insertSubMenu(root, L"メディアエクスプローラー");
    for (Window::WindowClient* client : explorers)
        addPaneItem(explorerMenu, client, true);
    insertSeparator(root);

    // The zoom of the preview pane's picture: the preset percentages of PreviewZoom, then
    // a step in or out.
    Window::MenuNode& previewZoom = insertSubMenu(root, L"プレビュー編集の拡大表示");
    std::wstring zoomList;
    // Without settings, or with an empty PreviewZoom, the list stays empty and the sub-menu has
    // just the two step entries.
    if (context_.settings)
        zoomList = context_.settings->system.systemConf.getSection("Config").find("PreviewZoom").toString(L"");
    auto previewPane = context_.preview;
    // Tests both the function and the pane it returns, so the entries are disabled while there is
    // no preview pane.
    auto hasPreview = [previewPane] { return previewPane && previewPane(); };
    for (const auto& entry : zoomEntries(zoomList)) {
        // Copied out of the entry, because the temporary list is gone when the command runs.
        const int value = entry.second;
        setEnable(insertCommand(previewZoom, entry.first, 0,
                      [previewPane, value] {
                          if (Component::PreviewEditComponent* pane = previewPane ? previewPane() : nullptr)
                              pane->setDisplayZoom(value);
                      }),
            hasPreview);
    }
    insertSeparator(previewZoom);
    auto stepZoom = [previewPane](bool in) {
        if (Component::PreviewEditComponent* pane = previewPane ? previewPane() : nullptr)
            pane->stepDisplayZoom(in);
    };
    setEnable(insertCommand(previewZoom, L"ズームイン", 0x6B, [stepZoom] { stepZoom(true); }), hasPreview);
    setEnable(insertCommand(previewZoom, L"ズームアウト", 0x6D, [stepZoom] { stepZoom(false); }), hasPreview);
    Window::MenuNode& layerZoom = insertSubMenu(root, L"レイヤー編集の拡大表示");
    Edit::EditService* edit = context_.edit;
    auto hasTimeline = [timeline] { return timeline && timeline(); };
    // Takes a plain function from the current zoom to the new one, so just lambdas without
    // captures can be passed. Without a pane it does nothing, and without a scene it zooms around
    // frame 0.
    auto zoomTo = [timeline, edit](int32_t (*next)(int32_t zoom)) {
        Component::EditComponent* pane = timeline ? timeline() : nullptr;
        if (!pane)
            return;
        // The cursor frame keeps its place on screen.
        auto scene = edit ? edit->currentScene() : nullptr;
        const int cursor = scene ? scene->cursorFrame : 0;
        pane->view().setFrameZoom(next(pane->view().zoom()), cursor, false);
    };
    auto heightStep = [timeline](int n) {
        if (Component::EditComponent* pane = timeline ? timeline() : nullptr)
            pane->view().stepLayerHeight(n);
    };
    // Zooming out from between two table entries lands on the entry just below the zoom,
    // where a step down of the gauge or the wheel goes one entry further.
    auto zoomIn = [](int32_t zoom) { return Edit::FrameZoom::step(zoom, 1); };
    auto zoomOut = [](int32_t zoom) { return Edit::FrameZoomTable::entryBelow(zoom); };
    setEnable(insertCommand(layerZoom, L"ズームイン(レイヤー)", 0xDE, [=] { zoomTo(zoomIn); }), hasTimeline);
    setEnable(insertCommand(layerZoom, L"ズームアウト(レイヤー)", 0xDC, [=] { zoomTo(zoomOut); }), hasTimeline);
    insertSeparator(layerZoom);
    setEnable(
        insertCommand(layerZoom, L"レイヤーの縦幅を大きく", 0x40DE, [heightStep] { heightStep(1); }), hasTimeline);
    setEnable(
        insertCommand(layerZoom, L"レイヤーの縦幅を小さく", 0x40DC, [heightStep] { heightStep(-1); }), hasTimeline);
    insertSeparator(root);

    // The timeline's own display aids: flipped, logged and repainted.
    auto timelineToggle = [this, &root, timeline, hasTimeline](const wchar_t* label,
                              System::Config::Int TimelineView::*setting, const char* place, const char* what) {
        Item item = insertCommand(root, label, 0, [timeline, setting, place, what] {
            Component::EditComponent* pane = timeline ? timeline() : nullptr;
            if (!pane)
                return;
            System::Config::Int& value = pane->view().*setting;
            // Any value other than 0 counts as on and becomes 0, so the setting holds 0 or 1 after
            // a click.
            value = value != 0 ? 0 : 1;
            System::Log::info(place, "set %s enable=%d", what, int(value));
            pane->procPaint();
        });
        setEnable(item, hasTimeline);
        setCheck(item, [timeline, setting] {
            Component::EditComponent* pane = timeline ? timeline() : nullptr;
            return pane && (pane->view().*setting) != 0;
        });
    };
    timelineToggle(L"グリッド(BPM)の表示", &TimelineView::tempoGrid, "Edit::EditCommand::setTempoGrid", "tempo grid");
    Edit::EditCommand* commands = context_.commands;
    // Points into the edit service. Without one it is null, and the entries below do nothing and
    // stay unchecked.
    Edit::CommandHooks* hooks = context_.edit ? &context_.edit->commandHooks : nullptr;
    // Pairs the option that is read with the command that sets it. Both must concern the same
    // option, or the check mark won't follow the click.
    struct Toggle {
        const wchar_t* label;
        std::atomic<int32_t> Edit::CommandHooks::*option;
        void (Edit::EditCommand::*set)(bool);
    };
    const Toggle toggles[] = {
        { L"グリッド(XY軸)の表示", &Edit::CommandHooks::gridXY, &Edit::EditCommand::setGridXY },
        { L"グリッド(カメラ制御)の表示", &Edit::CommandHooks::cameraGrid, &Edit::EditCommand::setCameraGrid },
    };
    // Kept apart from the first list so that the waveform entry can be inserted between the two
    // groups.
    const Toggle views[] = {
        { L"編集視点(カメラ制御)表示", &Edit::CommandHooks::cameraFreeView, &Edit::EditCommand::setCameraFreeView },
        { L"クリッピングオブジェクトの視覚化", &Edit::CommandHooks::visibleClippingObject,
            &Edit::EditCommand::setVisibleClippingObjectView },
    };
    auto addToggle = [&](const Toggle& toggle) {
        // The two member pointers are copied because the toggle belongs to a local array that is
        // gone when build returns.
        auto option = toggle.option;
        auto set = toggle.set;
        Item item = insertCommand(root, toggle.label, 0, [commands, hooks, option, set] {
            // Passes the state wanted, not the current one: true when the option is 0. The change
            // itself is left to the command.
            if (commands && hooks)
                (commands->*set)((hooks->*option).load() == 0);
        });
        setCheck(item, [hooks, option] { return hooks && (hooks->*option).load() != 0; });
    };
    for (const Toggle& toggle : toggles)
        addToggle(toggle);
    timelineToggle(L"音声波形の表示", &TimelineView::displayWaveform, "Edit::EditCommand::setWaveform", "waveform");
    for (const Toggle& toggle : views)
        addToggle(toggle);
    Render::MoviePlayerService* player = context_.player;
    auto scenePane = context_.scenePreview;
    Item meter = insertCommand(root, L"音量レベルメーターの表示", 0, [player, previewPane, scenePane] {
        if (!player)
            return;
        // The new value comes from the main meter alone and is written to both, so the two agree
        // after a click even if they differed before.
        const int value = player->visibleLevelMeter != 0 ? 0 : 1;
        System::Log::info("Edit::EditCommand::setVisibleLevelMeter", "set visible level meter enable=%d", value);
        player->visibleLevelMeter = value;
        player->visibleLevelMeterScene = value;
        // Both panes lay their picture out again beside the meter, or without it.
        for (const auto& pane : { previewPane, scenePane })
            if (Component::PreviewEditComponent* shown = pane ? pane() : nullptr)
                shown->redraw();
    });
    setCheck(meter, [player] { return player && player->visibleLevelMeter != 0; });
    insertSeparator(root);

    Window::MenuNode& playback = insertSubMenu(root, L"プレビュー再生");
    // The playback entries differ in three flags: scene, return to the start frame, and buffer
    // first. Stopping goes back to the start, while pausing leaves the position where it is. They
    // call through this, so the menu object must outlive them.
    insertCommand(playback, L"プレビュー再生・停止", 0x20, [this] { togglePlayback(false, true, false); });
    insertCommand(playback, L"プレビュー再生・一時停止", 0x4020, [this] { togglePlayback(false, false, false); });
    insertCommand(
        playback, L"再生バッファの最大まで取得して再生", 0x6020, [this] { togglePlayback(false, true, true); });
    insertSeparator(playback);
    insertCommand(playback, L"シーン再生・停止", 0, [this] { togglePlayback(true, true, false); });
    insertCommand(playback, L"シーン再生・一時停止", 0, [this] { togglePlayback(true, false, false); });
    insertCommand(
        playback, L"再生バッファの最大まで取得してシーン再生", 0, [this] { togglePlayback(true, true, true); });
}

} // namespace Menu
