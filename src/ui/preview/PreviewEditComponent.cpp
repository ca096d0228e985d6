/*
 * Runs one preview pane, either the main preview of the current scene or the preview of a chosen
 * scene, told apart by its Kind. requestFrame asks the render services for a still and its sound;
 * their callbacks, onVideo and onAudio, store the results and post a command, and onFrameReady and
 * onLevelReady then move them into what the pane shows. During playback the picture and levels
 * come from the player instead. Results cross between threads under anchorMutex_ and levelMutex_,
 * while life_ lets a late callback find that the pane is gone. The menus are built as plain
 * entries first and turned into window menus by fillMenu.
 */
#include "ui/preview/PreviewEditComponent.h"

#include <algorithm>
#include <cmath>

#include "edit/CommandMenu.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/Clipboard.h"
#include "foundation/EventCommand.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "media/AudioBuffer.h"
#include "media/PixelFormat.h"
#include "media/RenderBuffer.h"
#include "platform/gui/MainLoop.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoWorker.h"
#include "window/PopupMenu.h"

namespace Component {

// The code tells the two panes apart by the address of these objects, so a copy of preview would
// behave as a scene preview. The pane number, 1 here and 2 below, is what the frameReady and
// levelReady listeners compare, so the two must differ.
const PreviewEditComponent::Kind PreviewEditComponent::preview { Render::RenderTaskType::mainPreview,
    Render::RenderTaskType::mainPlay, Event::EventCommandType::previewFrame, Event::EventCommandType::previewLevel, 1,
    "Window.preview" };
const PreviewEditComponent::Kind PreviewEditComponent::scenePreview { Render::RenderTaskType::scenePreview,
    Render::RenderTaskType::scenePlay, Event::EventCommandType::scenePreviewFrame,
    Event::EventCommandType::scenePreviewLevel, 2, "Window.scene.preview" };

// The listeners are registered under one owner, which lets the destructor remove them together.
// Exactly one of the two navigation objects is made, and the other pointer stays null.
PreviewEditComponent::PreviewEditComponent(PreviewServices services, const Kind& kind)
    : config_(kind.section)
    , services_(std::move(services))
    , kind_(kind)
    , anchorControl_(services_.edit)
    , view_(zoom_)
{
    life_->pane = this;
    if (services_.store)
        config_.load(*services_.store);
    // view_ holds a reference to zoom_, so the loaded zoom reaches the layout with no further
    // call.
    zoom_ = displayZoom;
    if (services_.player)
        meter_.procMove(24, 100, services_.player->levelMeterThresholdYellow, services_.player->levelMeterThresholdRed);
    auto& events = services_.events;
    const void* owner = eventOwner();
    auto again = [this] { requestFrame(positionFrame()); };
    // The main preview follows the edit cursor; the scene preview keeps a position of its own and
    // so does not listen to currentFrame.
    if (&kind_ == &preview) {
        events.currentFrame.add(owner, [this](int frame) { requestFrame(frame); });
        events.objectChanged.add(owner, [again](const std::shared_ptr<Edit::Object>&) { again(); });
        events.sceneSettings.add(owner, [again](int) { again(); });
        events.focusObject.add(owner, [again](const std::shared_ptr<Edit::Object>&) { again(); });
        events.sectionShown.add(owner, [again](int) { again(); });
        // A changed selection needs a new drawing but no new render.
        events.selectionChanged.add(owner, [this] {
            if (pictureChanged)
                pictureChanged();
        });
    } else {
        events.objectChanged.add(
            owner, [this](const std::shared_ptr<Edit::Object>&) { requestFrame(positionFrame()); });
        // A full refresh rather than a new frame, since the shown scene may no longer exist and
        // has to be chosen again.
        events.sceneSettings.add(owner, [this](int) { this->refresh(); });
    }
    // Both panes get this event, so each filters by its own pane number.
    events.frameReady.add(owner, [this](int pane, int frame) {
        if (pane == kind_.pane)
            onFrameReady(frame);
    });
    events.levelReady.add(owner, [this](int pane, int frame) {
        if (pane == kind_.pane)
            onLevelReady(frame);
    });
    events.playbackChanged.add(owner, [this](int type, bool playing) { onPlaybackChanged(type, playing); });
    if (&kind_ == &preview)
        navigation_ = std::make_unique<PlayerNavigateControl>(
            services_.edit, services_.events, services_.player, [this] { return hidden_; }, services_.dialogs);
    else
        sceneNavigation_
            = std::make_unique<SceneNavigateControl>(*this, services_.events, services_.player, services_.dialogs);
}

PreviewEditComponent::~PreviewEditComponent()
{
    {
        // Taking the mutex waits for a render callback that is already inside the pane; callbacks
        // that come later see null and do nothing.
        std::lock_guard lock(life_->mutex);
        life_->pane = nullptr;
    }
    // The listeners capture this, so they must be gone before the members are.
    services_.events.removeInstance(eventOwner());
    if (services_.store) {
        // zoom_ is the value in use; it is copied back to the setting just before saving.
        displayZoom = zoom_;
        config_.save(*services_.store);
    }
}

// The scene preview falls back to scene 0 when its chosen scene is not found. The result can still
// be null, which the callers check.
std::shared_ptr<Edit::Scene> PreviewEditComponent::scene() const
{
    if (&kind_ == &preview)
        return services_.edit.currentScene();
    auto shown = services_.edit.findScene(services_.edit.project.previewScene);
    return shown ? shown : services_.edit.findScene(0);
}

// An index with no scene behind it is stored as 0.
void PreviewEditComponent::setScene(int sceneIndex)
{
    auto& project = services_.edit.project;
    project.previewScene = services_.edit.findScene(sceneIndex) ? sceneIndex : 0;
}

void PreviewEditComponent::refresh()
{
    if (hidden_)
        return;
    // Playback has to stop first, because requestFrame returns at once while this pane plays.
    if (isPlayingHere())
        services_.player->stop(false);
    // Storing the index again looks wasteful, but it replaces the index of a scene that no longer
    // exists with 0.
    setScene(services_.edit.project.previewScene);
    if (shownSceneChanged)
        shownSceneChanged();
    requestFrame(positionFrame());
}

std::vector<PreviewMenuEntry> PreviewEditComponent::sceneChoices()
{
    std::vector<PreviewMenuEntry> choices;
    auto shown = scene();
    auto scenes = services_.edit.project.getSceneList();
    // This sorts a local copy, so the project's own list keeps its order. Scenes with equal
    // displayOrder stay in list order.
    std::stable_sort(
        scenes.begin(), scenes.end(), [](const auto& a, const auto& b) { return a->displayOrder < b->displayOrder; });
    // The action keeps the id, not the scene: if the scene is gone by the time the entry is
    // picked, setScene falls back to 0.
    for (const auto& candidate : scenes)
        choices.push_back(PreviewMenuEntry::check(candidate->name, candidate == shown, [this, id = candidate->id] {
            setScene(id);
            refresh();
        }));
    return choices;
}

NavigateControlBase* PreviewEditComponent::anyNavigation()
{
    if (PlayerNavigateControl* full = navigation())
        return full;
    return sceneNavigation();
}

void PreviewEditComponent::showSceneMenu()
{
    Window::PopupMenu menu;
    for (const auto& entry : sceneChoices())
        menu.insertItem(entry.label, entry.action).setRadioCheck().setChecked(entry.checked);
    menu.show();
}

int PreviewEditComponent::positionFrame() const
{
    auto shown = scene();
    if (!shown)
        return 0;
    return &kind_ == &preview ? shown->cursorFrame : shown->previewFrame;
}

void PreviewEditComponent::beginScrub() { scrubStart_ = positionFrame(); }

// dx counts from where the drag began, not from the last call: starting at 100, calls with 5 and
// then 8 ask for 105 and 108. The start has to be remembered because requestFrame moves the scene
// preview's position on the way.
void PreviewEditComponent::scrub(int dx) { requestFrame(scrubStart_ + dx); }

void PreviewEditComponent::togglePlay()
{
    auto* player = services_.player;
    if (!player || hidden_)
        return;
    // This asks whether anything plays, not whether this pane does, so the button also stops the
    // other pane's playback.
    if (player->isPlaying())
        player->stop(false);
    else
        player->play(kind_.play, false);
}

// True only for playback in this pane's own mode; the other pane's playback does not hold back
// still frames here.
bool PreviewEditComponent::isPlayingHere() const
{
    auto* player = services_.player;
    return player && player->isPlaying() && player->playMode() == kind_.play;
}

bool PreviewEditComponent::levelMeterOnlyPlayback() const
{
    return services_.player && services_.player->levelMeterOnlyPlayback.get() != 0;
}

// Does nothing while the pane is hidden, plays, or has no scene. The scene preview first clamps
// the frame and stores it as its position: with lastFrame 99, a request for 120 shows 99 and one
// for -3 shows 0. The main preview passes the frame on as given and leaves the cursor alone.
void PreviewEditComponent::requestFrame(int frame)
{
    if (hidden_ || isPlayingHere())
        return;
    auto shown = scene();
    if (!shown)
        return;
    if (&kind_ != &preview) {
        frame = std::clamp(frame, 0, std::max(shown->lastFrame, 0));
        shown->previewFrame = frame;
        if (sceneNavigation_)
            sceneNavigation_->updateState();
    }
    const int32_t sceneId = shown->id;
    // The callback holds the shared life_ instead of this, because it may run after the pane is
    // destroyed. It keeps the mutex for the whole of onVideo, so the destructor cannot finish in
    // between.
    services_.video.requestRenderingFrame(
        kind_.still, sceneId, frame, [life = life_](int at, Media::RenderBuffer& buffer, Anchor::AnchorSink* anchors) {
            std::lock_guard lock(life->mutex);
            if (life->pane)
                life->pane->onVideo(at, buffer, anchors);
        });
    // The sound of a still serves the level meter only, so it is not rendered when the meter
    // follows playback alone.
    if (services_.audio && !levelMeterOnlyPlayback())
        services_.audio->requestRenderingAudio(
            kind_.still, sceneId, frame, [life = life_](int at, Media::AudioBuffer& samples) {
                std::lock_guard lock(life->mutex);
                if (life->pane)
                    life->pane->onAudio(at, samples);
            });
}

void PreviewEditComponent::onVideo(int frame, Media::RenderBuffer& buffer, Anchor::AnchorSink* anchors)
{
    // With another kind of sink, or none, the cast gives null: the picture is still updated, and
    // the anchors shown before remain.
    auto* delivered = dynamic_cast<Preview::AnchorList*>(anchors);
    if (delivered && services_.edit.commandHooks.gridXY.load() == 1)
        if (auto shown = scene())
            addGridLines(*delivered, *shown, static_cast<int>(buffer.width), static_cast<int>(buffer.height));
    stillImage_->copyFromRenderBuffer(buffer);
    if (delivered) {
        // The main thread takes this list in onFrameReady. The flag is needed because an empty
        // list can be a new result too, and must then clear the old anchors.
        std::lock_guard lock(anchorMutex_);
        pendingAnchors_.clear();
        pendingAnchors_.swapItems(*delivered);
        newAnchors_ = true;
    }
    // Posted, never sent: this worker may hold the edit lock shared while the main thread
    // waits for it exclusively, and a sent command would wait for the main thread.
    Event::EventCommand command;
    command.value = frame;
    Event::EventService::postEventCommand(kind_.frameCommand, std::move(command));
}

// Renders the frame anew under a task type of its own instead of using the shown image, which may
// come from playback.
void PreviewEditComponent::copyFrameToClipboard(bool withAlpha)
{
    auto shown = scene();
    if (!shown)
        return;
    const Media::PixelFormat format = withAlpha ? Media::PixelFormat::bgra8Unorm : Media::PixelFormat::bgrx8Unorm;
    services_.video.requestRenderingFrame(Render::RenderTaskType::other, shown->id, positionFrame(),
        [format, life = life_](int, Media::RenderBuffer& buffer, Anchor::AnchorSink*) {
            // The image travels with the posted function: a send would wait for the main
            // thread while this worker may hold the edit lock the main thread waits for.
            System::Clipboard::Image image
                = Render::RenderVideoWorker::makeClipboardImage(buffer.copyToImageBuffer(format, true));
            Platform::Gui::MainLoop::post([image = std::move(image), life] {
                // The image goes to the clipboard even if the pane has been closed meanwhile; only
                // the notice to the pane depends on life.
                System::Clipboard::setImage(image);
                std::lock_guard lock(life->mutex);
                if (life->pane && life->pane->clipboardCopied)
                    life->pane->clipboardCopied();
            });
        });
}

// The checks and grayed states are those of the moment the menu is built, and the frame and toggle
// states its actions use are captured then too. With no scene the list is empty.
std::vector<PreviewMenuEntry> PreviewEditComponent::contextMenu(
    float x, float y, bool ctrl, const std::wstring& zoomChoices)
{
    auto& edit = services_.edit;
    auto current = scene();
    std::vector<PreviewMenuEntry> menu;
    if (!current)
        return menu;
    // A right click on an anchor selects its object first, so that the edit entries below apply to
    // it. Ctrl skips this and keeps the selection as it is.
    if (&kind_ == &preview && !ctrl)
        if (Preview::AnchorItem* hit = anchorControl_.hitTestAnchor(x, y)) {
            std::shared_ptr<Edit::Object> object;
            if (hit->index == Preview::AnchorItem::objectIndex) {
                object = hit->object;
            } else if (hit->index < Preview::AnchorItem::objectIndex) {
                // An index below objectIndex does not lead to the object directly, so it is taken
                // from the object anchor with the same owner and effect. Higher indices leave the
                // selection unchanged.
                for (const auto& item : anchorControl_.anchorList().items())
                    if (item.index == Preview::AnchorItem::objectIndex && item.owner == hit->owner
                        && item.effect == hit->effect) {
                        object = item.object;
                        break;
                    }
            }
            if (object)
                edit.selectClickedObject(this, object, edit.clickAnchorObjectSelectGroup.get() != 0);
        }
    auto separator = [&menu] { menu.push_back(PreviewMenuEntry::separator()); };
    if (&kind_ == &preview) {
        // This command lives only while the menu is built; the paste and section actions below
        // each make their own when picked.
        Edit::EditCommand command(edit);
        const int frame = current->cursorFrame;
        if (current->selection.objects.empty()) {
            menu.push_back(PreviewMenuEntry::command(
                L"貼り付け", edit.objectClipboard.objects.empty(), [&edit] { Edit::EditCommand(edit).pasteObject(); }));
            separator();
        } else {
            for (auto& item : Edit::CommandMenu::addEditMenuItems(edit, command))
                menu.push_back(PreviewMenuEntry::command(item.label, item.grayed, item.action));
            separator();
            // One suitable object among the targets is enough to enable either entry.
            bool canAdd = false, canDelete = false;
            auto targets = command.targets();
            for (const auto& object : targets) {
                canAdd = canAdd || object->isSectionSplitFrame(frame);
                canDelete = canDelete || object->boundaryAtFrame(frame) != 0;
            }
            menu.push_back(PreviewMenuEntry::command(
                L"中間点を追加", !canAdd, [&edit, frame] { Edit::EditCommand(edit).createSection(frame); }));
            menu.push_back(PreviewMenuEntry::command(
                L"中間点を削除", !canDelete, [&edit, frame] { Edit::EditCommand(edit).deleteSection(frame); }));
            separator();
            for (auto& item : Edit::CommandMenu::addGroupMenuItems(edit, command))
                menu.push_back(PreviewMenuEntry::command(item.label, item.grayed, item.action));
            separator();
        }
    }
    menu.push_back(
        PreviewMenuEntry::command(L"クリップボードにイメージをコピー", false, [this] { copyFrameToClipboard(false); }));
    menu.push_back(PreviewMenuEntry::command(
        L"クリップボードにイメージをコピー(背景透過)", false, [this] { copyFrameToClipboard(true); }));
    separator();
    if (&kind_ == &preview) {
        const Edit::CommandHooks& display = edit.commandHooks;
        auto toggle = [&](const wchar_t* label, bool state, std::function<void(bool)> set) {
            // The action sets the opposite of the state the menu showed, not of the state at the
            // time of the click.
            menu.push_back(PreviewMenuEntry::check(label, state, [set, state] { set(!state); }));
        };
        toggle(L"グリッド(XY軸)の表示", display.gridXY.load() != 0,
            [&edit](bool on) { Edit::EditCommand(edit).setGridXY(on); });
        toggle(L"グリッド(カメラ制御)の表示", display.cameraGrid.load() != 0,
            [&edit](bool on) { Edit::EditCommand(edit).setCameraGrid(on); });
        toggle(L"編集視点(カメラ制御)表示", display.cameraFreeView.load() != 0,
            [&edit](bool on) { Edit::EditCommand(edit).setCameraFreeView(on); });
        toggle(L"クリッピングオブジェクトの視覚化", display.visibleClippingObject.load() != 0,
            [&edit](bool on) { Edit::EditCommand(edit).setVisibleClippingObjectView(on); });
        if (services_.player)
            toggle(L"音量レベルメーターの表示(プレビュー)", services_.player->visibleLevelMeter.get() != 0,
                [this](bool on) { setVisibleLevelMeter(on); });
        separator();
    }
    PreviewMenuEntry zoomMenu = PreviewMenuEntry::subMenu(L"拡大表示");
    for (const auto& choice : view_.zoomMenuItems(zoomChoices))
        zoomMenu.children.push_back(PreviewMenuEntry::check(
            choice.text, choice.checked, [this, value = choice.value] { setDisplayZoom(value); }));
    zoomMenu.grayed = zoomMenu.children.empty();
    menu.push_back(std::move(zoomMenu));
    if (&kind_ == &preview) {
        separator();
        PreviewMenuEntry options = PreviewMenuEntry::subMenu(L"オプション");
        // The setting is captured by reference and must outlive the menu; the ones used here
        // belong to the edit service or to this pane. rerender is true for the two settings that
        // change which anchors the render delivers.
        auto flip = [&](const wchar_t* label, System::Config::Int& setting, bool rerender) {
            const bool state = setting.get() != 0;
            options.children.push_back(PreviewMenuEntry::check(label, state, [this, &setting, state, rerender] {
                {
                    // The render reads the anchor options while it holds the edit lock shared.
                    Edit::UpdateSection quiet(services_.edit, Edit::UpdateSection::Quiet {});
                    setting = state ? 0 : 1;
                }
                // The block above has ended the update section by now, so the new request is not
                // made while the edit lock is held.
                if (rerender)
                    requestFrame(positionFrame());
            }));
        };
        if (services_.gridSettings)
            options.children.push_back(
                PreviewMenuEntry::command(L"グリッド(XY軸)の設定", false, services_.gridSettings));
        if (services_.cameraGridSettings)
            options.children.push_back(
                PreviewMenuEntry::command(L"グリッド(カメラ制御)の設定", false, services_.cameraGridSettings));
        if (services_.levelMeterSettings)
            options.children.push_back(PreviewMenuEntry::command(L"音量レベルメーターの設定", false, [this] {
                services_.levelMeterSettings();
                // The meter is drawn with the thresholds as they are now.
                redraw();
            }));
        // The dialogs are optional; without them the submenu would otherwise open with a
        // separator.
        if (!options.children.empty())
            options.children.push_back(PreviewMenuEntry::separator());
        if (services_.player) {
            const bool only = services_.player->levelMeterOnlyPlayback.get() != 0;
            options.children.push_back(PreviewMenuEntry::check(
                L"再生中のみ音量レベルメーターを反映", only, [this, only] { setLevelMeterOnlyPlayback(!only); }));
        }
        flip(L"シングルクリックでオブジェクトをフォーカス(プレビュー)", edit.singleClickFocusAnchorObject, false);
        flip(L"クリック時にオブジェクトのグループを選択(プレビュー)", edit.clickAnchorObjectSelectGroup, false);
        flip(L"オブジェクトのスナップ(プレビュー)", edit.anchorObjectMoveSnap, false);
        flip(L"マウスホバー時に対象以外のアンカーを非表示", edit.mouseHoverHideOtherAnchor, false);
        flip(L"オブジェクトの移動軌跡に点を表示", edit.displayObjectMovePoint, true);
        flip(L"区間のアンカー表示をオブジェクトの中心位置にする", edit.displayObjectCenterAnchor, true);
        flip(L"ショートカットキー操作の再生はシーン再生を優先", shortcutScenePlaybackPriority, false);
        menu.push_back(std::move(options));
    }
    return menu;
}

// Runs on the audio worker. Only the newest levels are kept, so a second result before the main
// thread reads replaces the first.
void PreviewEditComponent::onAudio(int frame, Media::AudioBuffer& samples)
{
    {
        std::lock_guard lock(levelMutex_);
        levels_.setFromBlock(samples);
    }
    Event::EventCommand command;
    command.value = frame;
    Event::EventService::postEventCommand(kind_.levelCommand, std::move(command));
}

// Shows either the player's frame or the finished still. As long as the player has a presented
// frame a still is not shown, and an event for the other pane's playback, or one that arrives
// after the stop, is dropped.
void PreviewEditComponent::onFrameReady(int frame)
{
    if (hidden_)
        return;
    auto* player = services_.player;
    if (player && player->presentedFrame()) {
        // A frame of playback: the player's picture, no anchors.
        if (player->playMode() != kind_.play || !player->isPlaying())
            return;
        shownImage_ = player->presentedFrame()->picture;
        shownFrame_ = player->presentedFrame()->frame;
        anchorControl_.anchorList().clear();
        anchorControl_.layoutAnchors();
        const Render::LevelRecord levels = player->getLevelMeter();
        meter_.record.frame = levels.frame;
        meter_.record.left = levels.left;
        meter_.record.right = levels.right;
        if (navigation_)
            navigation_->updateState();
        if (sceneNavigation_)
            sceneNavigation_->updateState();
        if (levelsChanged)
            levelsChanged();
    } else {
        // The image is shared with onVideo, not copied, so nothing has to be moved here.
        shownImage_ = stillImage_;
        shownFrame_ = frame;
        {
            std::lock_guard lock(anchorMutex_);
            if (newAnchors_) {
                anchorControl_.anchorList().clear();
                anchorControl_.anchorList().swapItems(pendingAnchors_);
                pendingAnchors_.clear();
                newAnchors_ = false;
            }
        }
        // Laid out after the lock is released, so the render worker need not wait for it.
        anchorControl_.layoutAnchors();
    }
    if (pictureChanged)
        pictureChanged();
}

void PreviewEditComponent::onLevelReady(int)
{
    if (hidden_ || levelMeterOnlyPlayback())
        return;
    LevelRecord copy;
    {
        // The lock covers just the copy; the meter and the callback work on data the worker does
        // not touch.
        std::lock_guard lock(levelMutex_);
        copy = levels_;
    }
    meter_.record = copy;
    if (levelsChanged)
        levelsChanged();
}

// When this pane's playback ends the meter drops to silence, since no further playback levels will
// replace the last ones.
void PreviewEditComponent::onPlaybackChanged(int type, bool playing)
{
    if (type != static_cast<int>(kind_.play) || playing)
        return;
    meter_.record.silence();
    if (levelsChanged)
        levelsChanged();
}

namespace {

// The menu must be empty on entry: position starts at 0 and counts entries, separators included,
// to match enableByPosition. In a menu of an item, a separator and a grayed item, the last is at
// position 2.
void fillMenu(Window::BaseMenu& menu, const std::vector<PreviewMenuEntry>& entries)
{
    int position = 0;
    for (const auto& entry : entries) {
        if (entry.label.empty()) {
            // A grayed entry without an action also becomes a submenu, so a zoom menu with no
            // choices keeps its submenu form, empty and disabled.
            menu.insertSeparator();
        } else if (!entry.children.empty() || (entry.action == nullptr && entry.grayed)) {
            Window::BaseMenu sub(menu, entry.label);
            fillMenu(sub, entry.children);
        } else {
            const auto item = menu.insertItem(entry.label, entry.action);
            if (entry.checkable)
                item.setChecked(entry.checked);
        }
        if (entry.grayed)
            menu.enableByPosition(position, false);
        ++position;
    }
}

} // namespace

void PreviewEditComponent::buildContextMenu(
    Window::BaseMenu& menu, float x, float y, bool ctrl, const std::wstring& zoomChoices)
{
    // The window's own entries must follow, because fillMenu counts positions from the top.
    fillMenu(menu, contextMenu(x, y, ctrl, zoomChoices));
    if (windowMenu)
        windowMenu(menu);
}

void PreviewEditComponent::buildBarMenu(Window::BaseMenu& menu)
{
    if (navigation_)
        fillMenu(menu, navigation_->contextMenu());
    else if (sceneNavigation_)
        fillMenu(menu, sceneNavigation_->contextMenu());
}

// Returns false when there is nothing to choose. A missing configuration or list gives an empty
// string and so no entries, while a malformed list throws from zoomMenuItems.
bool PreviewEditComponent::buildZoomMenu(Window::BaseMenu& menu)
{
    std::wstring zoomChoices;
    if (services_.systemConf)
        zoomChoices = services_.systemConf->getSection("Config").find("PreviewZoom").toString(L"");
    std::vector<PreviewMenuEntry> entries;
    for (const auto& choice : view_.zoomMenuItems(zoomChoices))
        entries.push_back(PreviewMenuEntry::check(
            choice.text, choice.checked, [this, value = choice.value] { setDisplayZoom(value); }));
    fillMenu(menu, entries);
    return !entries.empty();
}

void PreviewEditComponent::setLevelMeterOnlyPlayback(bool on)
{
    if (!services_.player)
        return;
    // The setting must change before requestFrame below, which asks for sound only when the
    // setting is off; that request brings the levels back.
    services_.player->levelMeterOnlyPlayback = on ? 1 : 0;
    if (on) {
        meter_.record.silence();
        if (levelsChanged)
            levelsChanged();
    } else {
        requestFrame(positionFrame());
    }
}

void PreviewEditComponent::setVisibleLevelMeter(bool shown)
{
    if (!services_.player)
        return;
    System::Log::info(
        "Component::PreviewEditComponent::setVisibleLevelMeter", "set visible level meter enable=%d", shown ? 1 : 0);
    services_.player->visibleLevelMeter = shown ? 1 : 0;
    redraw();
}

void PreviewEditComponent::redraw()
{
    if (pictureChanged)
        pictureChanged();
}

// The layout reads zoom_, while displayZoom is the saved setting, so both change together. A
// redraw is enough, because zooming scales the picture already rendered.
void PreviewEditComponent::setDisplayZoom(int zoom)
{
    zoom_ = zoom;
    displayZoom = zoom;
    redraw();
}

// Steps by a tenth of the current percentage, or of the fit percentage when zoom is 0 or less: a
// fit of 50 steps in to 55, and 100 steps out to 90. At the limits the clamp holds: 10 stays 10
// instead of 9, and 4000 stays 4000. The result is never 0, so a step from fit leaves that mode.
int PreviewEditComponent::steppedZoom(int zoom, int fitPercent, bool in)
{
    const float from = static_cast<float>(zoom > 0 ? zoom : fitPercent);
    const int stepped = static_cast<int>(std::lround(from * (in ? 1.1f : 0.9f)));
    return std::clamp(stepped, 10, 4000);
}

void PreviewEditComponent::stepDisplayZoom(bool in) { setDisplayZoom(steppedZoom(zoom_, view_.fitZoomPercent(), in)); }

// Each pane has its own setting in the player; without a player the meter is shown.
bool PreviewEditComponent::levelMeterShown() const
{
    auto* player = services_.player;
    if (!player)
        return true;
    return (&kind_ == &preview ? player->visibleLevelMeter : player->visibleLevelMeterScene).get() != 0;
}

// hidden_ must be set first: when hiding, the request then returns at once; when showing, it
// fetches the picture for the current position.
void PreviewEditComponent::setVisible(bool shown)
{
    hidden_ = !shown;
    requestFrame(positionFrame());
}

// A positive delta goes one frame back, any other one forward. The scene preview's step is clamped
// in requestFrame; the main preview moves the edit cursor and renders when the currentFrame event
// arrives.
void PreviewEditComponent::procWheel(int delta)
{
    const int step = delta > 0 ? -1 : 1;
    if (&kind_ != &preview) {
        requestFrame(positionFrame() + step);
        return;
    }
    if (services_.edit.currentScene())
        services_.edit.setCurrentFrame(positionFrame() + step);
}

// Grid coordinates run from -1 to 1 with 0 at the picture's centre, so pixel distances are divided
// by half the size.
void PreviewEditComponent::addGridLines(Preview::AnchorList& list, const Edit::Scene& scene, int width, int height)
{
    const float hw = static_cast<float>(width) / 2, hh = static_cast<float>(height) / 2;
    if (hw <= 0 || hh <= 0)
        return;
    // The limit of 8 also keeps the loop finite: with a width of 0, x would stay 0 and never pass
    // 1. For a picture 1920 wide and a grid of 480, hw is 960 and the lines fall at 0, ±0.5 and
    // ±1; k = 3 gives 1.5 and ends it.
    if (scene.gridWidth >= 8)
        for (int k = 0;; ++k) {
            const float x = static_cast<float>(k) * static_cast<float>(scene.gridWidth) / hw;
            if (x > 1)
                break;
            list.addGridLine({ x, 1 }, { x, -1 });
            // The centre line has no mirror image, so k = 0 adds just one line.
            if (k > 0)
                list.addGridLine({ -x, 1 }, { -x, -1 });
        }
    if (scene.gridHeight >= 8)
        for (int k = 0;; ++k) {
            const float y = static_cast<float>(k) * static_cast<float>(scene.gridHeight) / hh;
            if (y > 1)
                break;
            list.addGridLine({ 1, y }, { -1, y });
            if (k > 0)
                list.addGridLine({ 1, -y }, { -1, -y });
        }
    // A value of 0 or more counts pixels from the edge at -1, a negative one back from the edge at
    // 1: with hw 960, 480 gives -0.5 and -480 gives 0.5. Lines that fall outside the picture are
    // dropped.
    for (int32_t v : scene.gridX) {
        const float x = static_cast<float>(v) / hw + (v >= 0 ? -1.0f : 1.0f);
        if (x >= -1 && x <= 1)
            list.addGridLine({ x, 1 }, { x, -1 });
    }
    // The same rule with the sign turned at the end, so values of 0 or more count from the edge at
    // y = 1: with hh 540, 270 gives t = -0.5 and a line at y = 0.5.
    for (int32_t v : scene.gridY) {
        const float t = static_cast<float>(v) / hh + (v >= 0 ? -1.0f : 1.0f);
        if (t >= -1 && t <= 1)
            list.addGridLine({ 1, -t }, { -1, -t });
    }
}

} // namespace Component
