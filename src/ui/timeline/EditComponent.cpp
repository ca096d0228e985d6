// The timeline pane: builds its controls around the view model, follows the edit model's
// listeners, groups repaints into one drawing scope, and offers its option menu.
#include "ui/timeline/EditComponent.h"

#include <algorithm>
#include <climits>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/SceneMenu.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "platform/gui/Surface.h"
#include "ui/timeline/EditLayerHeaderControl.h"
#include "ui/timeline/EditLayerObjectControl.h"
#include "ui/timeline/GridTempDialog.h"
#include "ui/timeline/ObjectMenu.h"
#include "ui/timeline/TimeGaugeControl.h"
#include "ui/timeline/TimelineFillControl.h"
#include "window/PopupMenu.h"
#include "window/StyleFont.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/ScrollBarControl.h"
#include "window/control/ZoomGaugeControl.h"

namespace Component {

using Window::styleFont;

// Ties the scene button, ruler, layer header, object area, zoom gauge and two scroll bars to one
// shared TimelineView. Scrolling and zooming go from a control to the view, the view answers
// through onRefresh, and repaint draws the controls that answer concerns. Edit events reach the
// view or the controls through listeners keyed by this pane, added at the end of construction and
// removed on destruction. A change of pane size or bar placement has to pass through the layout
// before the next paint.
EditComponent::EditComponent(Window::WindowService& service, Edit::EditService& edit, const System::IniFile& style,
    System::IniFile& store, Edit::CommandDialogs* dialogs)
    : WindowClient(
        service, paneTitle, "Window.edit", Placement { 0, 0.55f, 1, 1, Window::DockedPane::bottom, true }, floatable)
    , edit_(edit)
    , style_(style)
    , store_(store)
    , dialogs_(dialogs)
    , view_(std::make_unique<TimelineView>(edit, style, &store))
{
    // The layout keeps pointers to the pane's rectangle member rather than copies, so a later
    // resize needs only updateLayoutRect. These fields are filled in before the controls below are
    // built on root_.
    root_.pane = this;
    root_.window = window;
    root_.sourceRect = &rectangle;
    root_.clipRect = &rectangle;
    // Plug-ins ask where the pointer was over the timeline, wherever it went since.
    mouseService->trackPointer(*this);
    auto& brushes = service.brushes();
    const int sb = view_->scrollBarSize;
    const int tgh = view_->timeGaugeHeight;
    const int lhw = view_->layerHeaderWidth;
    const auto objectFont = styleFont(style, "LayerObject");
    sceneButton_ = std::make_unique<TimelineFillControl>(root_, 0, 0, lhw, tgh, brushes, service.controlFormat());
    sceneButton_->text = [this] { return view_->scene().name; };
    sceneButton_->onClick = [this] {
        Window::PopupMenu menu;
        const auto current = edit_.currentScene();
        for (const auto& scene : edit_.project.getSceneList()) {
            // The entry captures the id by value, so choosing it does not depend on the loop's
            // scene reference, which is gone by then.
            const int id = scene->id;
            menu.insertItem(scene->name, [this, id] { edit_.updateScene(id); }).setChecked(scene == current);
        }
        menu.show();
    };
    sceneButton_->contextMenuEnabled = true;
    sceneButton_->onContextMenu = [this] {
        Window::PopupMenu menu;
        for (const auto& item : Edit::SceneMenu::addSceneMenuItems(edit_, view_->scene().id, -1)) {
            // An item without a label stands for a separator and carries no action.
            if (item.label.empty()) {
                menu.insertSeparator();
                continue;
            }
            menu.insertAction(item.label, item.action, item.grayed);
        }
        menu.show();
    };
    sceneButton_->onHover = [this] { Edit::SceneMenu::showInformation(edit_, view_->scene()); };
    ruler_
        = std::make_unique<TimeGaugeControl>(root_, lhw, 0, -sb, tgh, *view_, brushes, styleFont(style, "TimeGauge"));
    header_ = std::make_unique<EditLayerHeaderControl>(root_, 0, tgh, lhw, -sb, edit, *view_, brushes, objectFont);
    objects_ = std::make_unique<EditLayerObjectControl>(root_, lhw, tgh, -sb, -sb, edit, *view_, brushes, objectFont);
    zoomGauge_ = std::make_unique<Control::ZoomGaugeControl>(root_, 0, -sb, lhw, sb);
    horizontalBar_ = std::make_unique<Control::ScrollBarControl>(root_, lhw, -sb, -sb, sb);
    verticalBar_ = std::make_unique<Control::ScrollBarControl>(root_, -sb, 0, sb, 0);
    // Runs only after the six controls it moves exist, since it dereferences them. It replaces the
    // vertical positions given above when the bars belong at the top.
    updateScrollBarPlacement();
    zoomGauge_->onZoomChange = [this](Control::ZoomGaugeControl&, const Edit::FrameZoom& zoom) {
        view_->setFrameZoom(zoom.value, view_->scene().cursorFrame, false);
    };
    // The inner max keeps the upper limit from dropping below 0, which std::clamp does not allow.
    // With 10 layers and 14 visible the limit is 0, so position 3 becomes 0; with 100 layers and
    // 20 visible, position 95 becomes 80.
    verticalBar_->onScroll = [this](Control::ScrollBarControl&, int position) {
        view_->setFrameRangeView(
            std::clamp(position, 0, std::max(0, view_->layerRange - view_->visibleLayers)), view_->firstFrame());
    };
    // Hands the current first layer back unchanged, so this bar moves time only, just as the
    // vertical bar hands back the first frame.
    horizontalBar_->onScroll = [this](Control::ScrollBarControl&, int position) {
        view_->setFrameRangeView(
            view_->firstLayer(), std::clamp(position, 0, std::max(0, view_->frameRange - view_->visibleFrames)));
    };
    // These are plain pointers without ownership: the object area has to be alive whenever the
    // ruler or the header passes a press on.
    ruler_->pressTarget = objects_.get();
    header_->pressTarget = objects_.get();
    header_->header().dialogs = dialogs;
    objects_->menu().dialogs = dialogs;
    int width = 0;
    int lineHeight = 0;
    // Only the height is used. It comes from the same font the object area draws with, so a change
    // of that font must reach both places.
    window->measureText(L"L", objectFont.family, objectFont.pixelSize, width, lineHeight);
    objects_->area().setTextTop(lineHeight);
    // A layer's row spans two controls. The outer scope holds both drawings together, so the
    // header and the objects of that layer change as one.
    header_->header().repaintLayer = [this](int layer) {
        window->beginPaint();
        header_->drawRow(layer);
        objects_->drawLayer(layer);
        window->endPaint();
    };
    auto options = [this](Window::BaseMenu& menu) { addOptionItems(menu); };
    objects_->menu().addOptionItems = options;
    ruler_->addOptionItems = options;
    header_->header().addOptionItems = [this](Window::BaseMenu& menu) { createWindowMenu(menu); };
    view_->heldModifiers = [] { return Platform::Gui::Surface::heldModifiers(); };
    // Set once the controls exist, because repaint uses them without null checks. The listeners
    // follow last for the same reason.
    view_->onRefresh = [this](const TimelineView::Refresh& refresh) { repaint(refresh); };
    registerListeners();
}

EditComponent::~EditComponent()
{
    // The listeners capture this pane, so they have to go before its members do; the body of the
    // destructor runs ahead of the members' destruction.
    if (auto* events = edit_.events())
        events->removeInstance(this);
}

void EditComponent::registerListeners()
{
    auto* events = edit_.events();
    // Without an event service the pane still works from its own input, but no longer follows
    // changes made elsewhere.
    if (!events)
        return;
    events->currentFrame.add(this, [this](int frame) { view_->followCursorFrame(frame); });
    events->selectedLayer.add(this, [this](int layer) { view_->followCursorLayer(layer); });
    // The changed object is ignored: the view refreshes its objects as a whole, whichever one it
    // was.
    events->objectChanged.add(this, [this](const std::shared_ptr<Edit::Object>&) { view_->refreshObjects(); });
    events->sceneSettings.add(this, [this](int) {
        // Clearing first makes the mirror pass through null even when the scene's focus object is
        // the one already mirrored. Both calls come before the view refreshes.
        objects_->area().setFocusMirror(nullptr);
        objects_->area().setFocusMirror(view_->scene().focusObject);
        view_->refreshScene();
    });
    events->focusObject.add(
        this, [this](const std::shared_ptr<Edit::Object>& object) { objects_->area().setFocusMirror(object); });
    // This listener and the next paint a single control directly, without repaint and its bar
    // update, as neither a selection nor a layer's state goes through the view here.
    events->selectionChanged.add(this, [this] { objects_->procPaint(); });
    events->layerChanged.add(this, [this] { header_->procPaint(); });
    // The preview's playback: the player cursor follows the frame shown and the view
    // pages along with it. The preview's still frames come the same way while nothing
    // plays.
    events->frameReady.add(this, [this](int pane, int frame) {
        if (pane == previewPane && view_->scene().playing)
            view_->followPlaybackFrame(frame);
    });
    events->playbackChanged.add(this, [this](int type, bool playing) {
        // Starts are ignored, and so are stops of other task types: type 3 with playing false ends
        // the view's playback, type 3 with playing true does nothing here.
        if (type == playbackTaskType && !playing)
            view_->endPlayback();
    });
}

// Copies the view's state one way, into the bars and the gauge. Both paint paths call it before
// drawing, so the bars never show an older range than the rows beside them.
void EditComponent::syncBars()
{
    auto show = [](Control::ScrollBarControl& bar, const TimelineView::ScrollState& state) {
        bar.minimum = state.minimum;
        bar.maximum = state.maximum;
        bar.step = state.step;
        bar.setView(state.viewStart, state.viewEnd);
    };
    show(*verticalBar_, view_->verticalBar);
    show(*horizontalBar_, view_->horizontalBar);
    zoomGauge_->zoom.value = view_->zoom();
    // The gauge lights one segment per table step up to the zoom's level.
    zoomGauge_->litSegments = std::min(view_->zoomGaugeIndex, zoomGauge_->segmentCount);
}

void EditComponent::repaint(const TimelineView::Refresh& refresh)
{
    // Returning before syncBars loses nothing, because procPaint reads the view's state again when
    // the pane is next drawn.
    if (isHidden())
        return;
    syncBars();
    // The controls open scopes of their own inside this one, so every begin here needs its
    // matching end on the way out.
    window->beginPaint();
    if (refresh.whole) {
        procPaint();
    } else {
        // Layer changes affect the vertical bar and the header, time changes the horizontal bar
        // and the ruler. The object area lies under both and is decided last.
        if (refresh.layers) {
            verticalBar_->procPaint();
            header_->procPaint();
        }
        if (refresh.frames || refresh.cursor || refresh.zoom) {
            horizontalBar_->procPaint();
            ruler_->procPaint();
        }
        if (refresh.zoom)
            zoomGauge_->procPaint();
        // A single row is enough only when objects changed on a known layer and nothing else did.
        // Objects with layer 4 draws row 4; the same with cursor set, or with layer -1, draws the
        // whole area.
        if (refresh.layers || refresh.frames || refresh.cursor || refresh.zoom || refresh.layer < 0)
            objects_->procPaint();
        else if (refresh.objects)
            objects_->drawLayer(refresh.layer);
    }
    window->endPaint();
}

// Changes only y and height; x and width stay as constructed, and the vertical bar is not touched.
// With a bar size of 16 and a ruler height of 32, the lower placement gives ruler 0, rows 32 and
// strip -16, counted from the bottom edge. The upper one gives strip 0, ruler 16 and rows 48,
// whose height 0 lets them run to the bottom.
void EditComponent::updateScrollBarPlacement()
{
    // The zoom gauge and horizontal bar strip at the bottom, or along the top with the
    // rest of the pane below it.
    const bool up = view_->displayScrollBarUp != 0;
    const int sb = view_->scrollBarSize;
    const int tgh = view_->timeGaugeHeight;
    const int top = up ? sb : 0;
    auto place = [](Window::WindowControl& control, int y, int h) {
        control.layoutY = y;
        control.layoutH = h;
    };
    place(*sceneButton_, top, tgh);
    place(*ruler_, top, tgh);
    place(*header_, top + tgh, up ? 0 : -sb);
    place(*objects_, top + tgh, up ? 0 : -sb);
    place(*zoomGauge_, up ? 0 : -sb, sb);
    place(*horizontalBar_, up ? 0 : -sb, sb);
    root_.updateLayoutRect();
}

void EditComponent::procPaint()
{
    if (isHidden())
        return;
    syncBars();
    window->beginPaint();
    // Goes through the layout's own list, so a control added to root_ is painted without being
    // named here.
    for (auto* control : root_.controls)
        control->procPaint();
    window->endPaint();
}

// The view learns the new size before its ranges and zoom are worked out again, and the current
// first layer and frame are passed back in to keep the scroll position. The bars are updated last,
// from the results. Nothing is painted here.
void EditComponent::procMove()
{
    view_->setPaneSize(rectangle.w, rectangle.h);
    view_->updateLayerView(view_->firstLayer(), true);
    view_->updateFrameView(view_->firstFrame(), true);
    view_->applyFrameZoom(view_->scene().zoom.value);
    root_.updateLayoutRect();
    syncBars();
}

void EditComponent::createWindowMenu(Window::BaseMenu& menu)
{
    addOptionItems(menu);
    WindowClient::createWindowMenu(menu);
}

void EditComponent::addOptionItems(Window::BaseMenu& menu)
{
    // Binds an entry to the setting itself, which belongs to the view or the edit service and not
    // to the menu. Without a repaint an empty function is passed, and the new value shows at the
    // next drawing that reads it.
    auto check = [this](Window::BaseMenu& target, const wchar_t* label, System::Config::Int& setting, bool repaints) {
        target.insertToggle(label, setting, repaints ? std::function<void()>([this] { procPaint(); }) : nullptr);
    };
    check(menu, L"グリッド(BPM)の表示", view_->tempoGrid, true);
    check(menu, L"音声波形の表示", view_->displayWaveform, true);
    menu.insertSeparator();
    Window::BaseMenu options(menu, L"オプション");
    options.insertItem(L"グリッド(BPM)の設定", [this] { openTempoDialog(); });
    options.insertSeparator();
    check(options, L"選択オブジェクトの追従", edit_.moveFrameFollowFocusObject, false);
    check(options, L"シングルクリックでオブジェクトをフォーカス(レイヤー)", edit_.singleClickFocusLayerObject, false);
    check(options, L"クリック時にオブジェクトのグループを選択(レイヤー)", edit_.clickLayerObjectSelectGroup, false);
    check(options, L"オブジェクトのスナップ(レイヤー)", edit_.layerObjectMoveSnap, false);
    check(options, L"カーソル移動のスナップ(レイヤー)", edit_.cursorFrameMoveSnap, false);
    check(options, L"マウスホイールで縦スクロール(レイヤー)", view_->layerWheelMode, false);
    check(options, L"開始終了点移動時に隣接オブジェクトを移動", edit_.moveStartEndWithRelatedObject, false);
    check(options, L"中間点追加・分割を現在のフレームで行う", edit_.addSectionSplitByCursorFrame, false);
    check(options, L"動画ファイルのドラッグ＆ドロップ時に音声を分離", view_->separateVideoAudio, false);
    check(options, L"空のシーンへのドラッグ＆ドロップ時にシーン設定を合わせる", edit_.adjustSceneByDropFile, false);
    check(options, L"音声波形を絶対値で表示", view_->displayAbsoluteWaveform, true);
    check(options, L"音声波形表示時はオブジェクト名を非表示", view_->hideObjectNameWaveform, true);
    check(options, L"オブジェクト名を常に先頭から表示", view_->displayObjectNameFromHead, false);
    check(options, L"オブジェクトの区間変更時に時間を表示", view_->showMoveObjectTime, false);
    check(options, L"対象レイヤー範囲を表示", view_->displayLayerRange, true);
    check(options, L"カーソルをフレーム範囲で表示", view_->displayFrameCursorWide, true);
    // Order matters: the controls are placed first, then procMove recomputes the view and the
    // layout, and procPaint draws the result, since procMove does not paint.
    options.insertToggle(L"スクロールバーを上側に表示", view_->displayScrollBarUp, [this] {
        updateScrollBarPlacement();
        procMove();
        procPaint();
    });
}

void EditComponent::openTempoDialog()
{
    const auto& scene = view_->scene();
    Dialog::GridTempDialog dialog({ scene.tempoBeatPerMinute, scene.tempoBeatTime, scene.tempoOffsetTime });
    if (dialog.create(0, nullptr, windowService))
        applyTempoGrid(dialog.tempo());
}

void EditComponent::applyTempoGrid(const Dialog::GridTempDialog::Tempo& tempo)
{
    {
        // The inner block ends the section before the defaults are written, so the notification
        // flag and the scene index have to be set inside it.
        Edit::UpdateSection section(edit_);
        section.scene->tempoBeatPerMinute = float(tempo.beatsPerMinute);
        section.scene->tempoBeatTime = tempo.beatsPerBar;
        section.scene->tempoOffsetTime = float(tempo.offsetSeconds);
        section.notifyScene = true;
        section.sceneIndex = section.scene->id;
    }
    // New scenes start with the tempo last set.
    if (auto* settings = System::Singleton<Setting::SettingService>::findInstance()) {
        settings->tempoBeatPerMinute = float(tempo.beatsPerMinute);
        settings->tempoBeatTime = tempo.beatsPerBar;
        settings->tempoOffsetTime = float(tempo.offsetSeconds);
    }
}

// Returns false with layer and frame untouched when there is no surface or no remembered pointer
// position. For a point outside the object area it also returns false, yet both outputs are filled
// in, so callers must look at the result before trusting the position.
bool EditComponent::layerFrameAt(bool screen, int x, int y, int& layer, int& frame) const
{
    const Platform::Gui::Surface* surface = objects_->window;
    if (!surface)
        return false;
    if (screen) {
        surface->screenToClient(x, y);
    } else {
        // The last point the pointer moved to over this pane, whichever pane it went to
        // since.
        const auto last = objects_->mouseService->lastPointerOver(*this);
        if (!last)
            return false;
        // The caller's x and y are ignored in this mode. From here on both modes hold a point in
        // the pane's coordinates.
        x = last->first;
        y = last->second;
    }
    const Window::MouseRect& area = objects_->fullRect;
    const int ax = x - area.x;
    const int ay = y - area.y;
    layer = std::max(0, view_->layerAtY(ay));
    // Clamped as a 64-bit value before the cast, so a frame beyond the int range becomes INT_MAX
    // instead of wrapping, and a point left of frame 0 gives 0.
    frame = static_cast<int>(std::clamp<int64_t>(view_->frameAtX(ax), 0, INT_MAX));
    return area.contains(x, y);
}

} // namespace Component
