// Layer header rows and the layer edits behind their clicks, drags and menu.
#include "ui/timeline/LayerHeader.h"

#include <algorithm>

#include "edit/CommandDialogs.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "ui/timeline/TimelineBrush.h"
#include "ui/timeline/TimelineView.h"
#include "window/Canvas.h"
#include "window/IconBitmapList.h"
#include "window/VirtualKeys.h"

namespace Component {

namespace {

LayerHeader::MenuItem entry(const wchar_t* label, bool grayed, bool checked, std::function<void()> action)
{
    LayerHeader::MenuItem item;
    item.label = label;
    item.grayed = grayed;
    item.checked = checked;
    item.action = std::move(action);
    return item;
}

// One undoable change of layers: the time-control pane and the object and layer
// listeners hear of it.
void beginLayerChange(Edit::UpdateSection& section)
{
    // Callers put their undo records into the step opened here, so this has to run before the
    // first record is added.
    section.updateTimeSetting = true;
    section.notifyObject = true;
    section.notifyLayer = true;
    section.beginUndoStep();
}

} // namespace

LayerHeader::LayerHeader(Edit::EditService& edit, TimelineView& view)
    : edit_(edit)
    , view_(view)
{
}

void LayerHeader::setLook(Window::StyleBrushList* brushes, Window::TextFormat format)
{
    brushes_ = brushes;
    format_ = std::move(format);
}

// One line with the layer's name, then two lines of values: X and Y as whole numbers, volume and
// balance with one decimal. The translated labels are kept in local strings because the format
// call takes bare pointers to their text.
std::wstring LayerHeader::tooltipText(int layer) const
{
    const auto& record = *view_.scene().getLayerSlot(layer).layer;
    // The row names as the layer setting pane shows them.
    const std::wstring volume = Translate::TranslateService::translateShown(L"音量");
    const std::wstring balance = Translate::TranslateService::translateShown(L"左右");
    return edit_.getLayerName(layer)
        + System::formatString(L"\n%ls: %d  %ls: %d\n%ls: %3.1f  %ls: %3.1f", L"X", record.x, L"Y", record.y,
            volume.c_str(), double(record.volume), balance.c_str(), double(record.balance));
}

// Row indexes count from 0 and -1 means no row. The new index is stored before the repaints
// because drawRow picks its fill from it: the old row must already find itself unhovered. The
// checks for -1 matter, as repaintLayer takes -1 to mean the whole column.
void LayerHeader::setHovered(int layer)
{
    const int old = view_.hoveredLayer;
    if (old == layer)
        return;
    view_.hoveredLayer = layer;
    if (repaintLayer) {
        if (old >= 0)
            repaintLayer(old);
        if (layer >= 0)
            repaintLayer(layer);
    }
}

int LayerHeader::hoveredLayer() const { return view_.hoveredLayer; }

void LayerHeader::mouseMove(int y) { setHovered(view_.layerAtY(y)); }
void LayerHeader::mouseLeave() { setHovered(-1); }

// The press takes its row from the hover, so the hover is brought up to date first. Making the row
// current also decides what a later click does, since leftRelease hides through a command that is
// given no index.
bool LayerHeader::leftPress(int y)
{
    setHovered(view_.layerAtY(y));
    movedDuringPress_ = false;
    if (view_.hoveredLayer < 0)
        return false;
    pressed_ = view_.hoveredLayer;
    if (view_.setCurrentLayer(pressed_))
        view_.refresh(true, true, false, false, -1);
    else if (repaintLayer)
        repaintLayer(pressed_);
    return true;
}

void LayerHeader::drag(int y)
{
    // Set before any test, so a drag that stays within its row still stops leftRelease from
    // treating the gesture as a click.
    movedDuringPress_ = true;
    if (pressed_ < 0)
        return;
    // A pointer above the first row gives 0, and one far below stops at the last index the scene
    // may have.
    const int target = std::clamp(view_.layerAtY(y), 0, Edit::LayerObjectManager::layerLimit - 1);
    if (target == pressed_)
        return;
    auto& scene = view_.scene();
    auto* undo = edit_.undoService();
    // The undo step opens at the first real change of row and stays open until captureLost, so a
    // drag over many rows is undone at once. The layer is recorded before it moves.
    if (!moving_) {
        moving_ = true;
        if (undo) {
            undo->beginStep();
            undo->addLayerUndoMove(scene.getLayerSlot(pressed_).layer);
        }
    }
    {
        // The block ends the section before the view is refreshed. The target may lie past the
        // rows that exist, so the scene is grown to hold both indexes. pressed_ follows a
        // successful move: dragging from 2 to 5 and then to 6 makes the second move start at 5.
        Edit::UpdateSection section(edit_);
        section.updateLayer = true;
        scene.expandLayer(std::max(target, pressed_));
        if (scene.moveLayer(pressed_, target))
            pressed_ = target;
    }
    view_.refreshObjects();
}

// Works on pressed_, so it has to be called before captureLost clears it. A plain click toggles
// hiding for the current layer, which leftPress set to the pressed row.
void LayerHeader::leftRelease(bool ctrl)
{
    if (pressed_ < 0 || movedDuringPress_)
        return;
    if (!ctrl) {
        Edit::EditCommand(edit_, dialogs).toggleLayerHide();
        return;
    }
    for (const auto& object : view_.scene().getLayerSlot(pressed_).objects)
        edit_.selectObject(object, false);
    // Listeners are told once after the loop, and not at all when nothing is selected.
    if (!view_.scene().selection.objects.empty())
        if (auto* events = edit_.events())
            events->selectionChanged.notify();
}

// Ends the gesture for clicks and drags alike. After a move it commits the step opened in drag and
// only now tells the object and layer listeners, as drag itself asks its section for no such
// notice. The index is copied so that pressed_ is already -1 when the repaint callback runs.
void LayerHeader::captureLost()
{
    if (moving_) {
        moving_ = false;
        if (auto* undo = edit_.undoService())
            undo->commit();
        if (auto* events = edit_.events()) {
            events->objectChanged.notify(nullptr);
            events->layerChanged.notify();
        }
    }
    const int layer = pressed_;
    pressed_ = -1;
    if (repaintLayer && layer >= 0)
        repaintLayer(layer);
}

bool LayerHeader::dragKey(int key)
{
    // Keys work on a held row only until it has moved; from then on drag's undo step is open, and
    // a delete or rename would begin another inside it.
    if (pressed_ < 0 || moving_)
        return false;
    if (key == Window::vkDelete) {
        deleteLayer(pressed_);
        return true;
    }
    if (key == Window::vkF2) {
        renameLayer(pressed_);
        return true;
    }
    return false;
}

void LayerHeader::wheel(int delta)
{
    // Each call scrolls one row whatever the size of delta, and a delta of 0 counts as down. With
    // 100 rows and 20 visible the first row stops at 80. The inner max keeps the upper bound from
    // going below 0 when all rows fit.
    const int layer = std::clamp(
        view_.firstLayer() + (delta <= 0 ? 1 : -1), 0, std::max(0, view_.layerRange - view_.visibleLayers));
    view_.setFrameRangeView(layer, view_.firstFrame());
}

void LayerHeader::insertLayer(int index)
{
    Edit::UpdateSection section(edit_);
    section.updateLayer = true;
    beginLayerChange(section);
    // Unlike the other edits, this one is recorded after the change, because the record needs the
    // layer that the insertion returns.
    section.undoService().addLayerUndoCreate(section.scene->insertLayer(index));
}

void LayerHeader::deleteLayer(int index)
{
    // The hover is dropped first, while its index still means the row it was set for.
    setHovered(-1);
    Edit::UpdateSection section(edit_);
    section.updateLayer = true;
    beginLayerChange(section);
    auto& scene = *section.scene;
    auto& undo = section.undoService();
    // The objects and then the layer are recorded while the slot still holds them; after
    // deleteLayer the index no longer leads to them.
    for (const auto& object : scene.getLayerSlot(index).objects)
        undo.addObjectUndoDelete(object);
    undo.addLayerUndoDelete(scene.getLayerSlot(index).layer);
    scene.deleteLayer(index);
}

void LayerHeader::renameLayer(int index)
{
    if (!dialogs)
        return;
    // The dialog runs before the section is opened, so cancelling it leaves no undo step behind.
    const auto layer = view_.scene().getLayerSlot(index).layer;
    const auto name = dialogs->inputString(L"レイヤー名を変更", layer->name);
    if (!name)
        return;
    Edit::UpdateSection section(edit_);
    beginLayerChange(section);
    section.undoService().addLayerUndoUpdate(layer);
    layer->name = *name;
}

// If even one layer is hidden, the given one included, all are shown; otherwise all but the given
// one are hidden. With four layers and index 1, the first call gives hide values 1, 0, 1, 1 and
// the second gives 0 for all. Every layer is recorded before it is written, even if its value
// stays the same.
void LayerHeader::showHideOthers(int index)
{
    Edit::UpdateSection section(edit_);
    beginLayerChange(section);
    auto& scene = *section.scene;
    bool anyHidden = false;
    for (int i = 0; i < scene.layerCount(); ++i)
        anyHidden = anyHidden || scene.getLayerSlot(i).layer->hide;
    for (int i = 0; i < scene.layerCount(); ++i) {
        const auto layer = scene.getLayerSlot(i).layer;
        section.undoService().addLayerUndoUpdate(layer);
        layer->hide = anyHidden ? 0 : (i == index ? 0 : 1);
    }
}

std::vector<LayerHeader::MenuItem> LayerHeader::contextMenu()
{
    const int layer = view_.hoveredLayer;
    if (layer < 0)
        return {};
    // The lock and hide commands below take no index, so the layer under the pointer must be the
    // current one before an entry is chosen.
    if (view_.setCurrentLayer(layer))
        view_.refresh(true, true, false, false, -1);
    const auto& record = *view_.scene().getLayerSlot(layer).layer;
    Edit::EditCommand command(edit_, dialogs);
    // The actions run after this method has returned, so they hold copies of the command and the
    // index. The check marks show the state at the time the menu is built.
    std::vector<MenuItem> items {
        entry(L"レイヤーのロック", false, record.lock != 0, [command]() mutable { command.toggleLayerLock(); }),
        entry(L"レイヤーの表示", false, record.hide == 0, [command]() mutable { command.toggleLayerHide(); }),
        entry(L"レイヤーを設定", false, false, showLayerSetting),
        entry(L"レイヤー名を変更", false, false, [this, layer] { renameLayer(layer); }),
        entry(L"他のレイヤーを表示/非表示", false, false, [this, layer] { showHideOthers(layer); }),
        MenuItem(),
        entry(L"レイヤーを挿入", false, false, [this, layer] { insertLayer(layer); }),
        entry(L"レイヤーを削除", false, false, [this, layer] { deleteLayer(layer); }),
        MenuItem(),
    };
    MenuItem heights = entry(L"レイヤーの表示", view_.layerHeightMenu.empty(), false, {});
    // The built-in texts name the check item and the heights alike; a language file gives
    // the heights their own name, or the two entries could not be told apart.
    if (Translate::TranslateService::isActive())
        heights.label = Translate::TranslateService::shown(Translate::TranslateService::Menu, L"レイヤーの縦幅");
    auto& view = view_;
    for (const auto& height : view_.layerHeightMenu) {
        // The height is copied for the action, because the loop's reference ends with each pass.
        // The view is captured by reference and must outlive the menu.
        const int h = height.height;
        auto item = entry(L"", false, h == view_.layerHeight, [&view, h] { view.setLayerHeight(h); });
        item.label = height.name;
        heights.sub.push_back(item);
    }
    items.push_back(heights);
    items.push_back(MenuItem());
    return items;
}

void LayerHeader::paint(Window::Canvas& canvas, int width)
{
    for (int i = 0; i < view_.visibleLayers; ++i)
        drawRow(canvas, view_.firstLayer() + i, width);
}

void LayerHeader::drawRow(Window::Canvas& canvas, int layer, int width)
{
    // Rows scrolled out of view are skipped here, so callers may ask for any index. Nothing is
    // drawn until setLook has supplied brushes.
    if (!brushes_ || layer < 0 || layer < view_.firstLayer() || layer >= view_.firstLayer() + view_.visibleLayers)
        return;
    auto& brushes = *brushes_;
    const int h = view_.layerHeight;
    const int top = (layer - view_.firstLayer()) * h;
    // Inside the clip, coordinates start at the row's own top left corner, which is why the
    // drawing below begins at 0.
    Window::CanvasClip clip(canvas, 0, top, width, h);
    const auto& record = *view_.scene().getLayerSlot(layer).layer;
    const bool hidden = record.hide;
    // Hover wins over the current layer, and that over hidden. A hidden row under the pointer can
    // still be told by its greyed text.
    const char* fill = layer == view_.hoveredLayer ? "LayerHover"
        : layer == view_.scene().cursorLayer       ? "LayerSelect"
        : hidden                                   ? "LayerDisable"
                                                   : "LayerHeader";
    canvas.fillRect(0, 0, width, h, TimelineBrush::first(brushes, fill));
    int textWidth = 0;
    int lineHeight = 0;
    // Only the line height is used. Measuring a fixed letter puts every name at the same height: a
    // row of 30 with a line of 17 gives 6.
    canvas.measureText(L"L", format_, textWidth, lineHeight);
    const int textY = static_cast<int>((h - lineHeight) * 0.5);
    canvas.drawText(4, textY, width - 4, lineHeight, edit_.getLayerName(layer),
        TimelineBrush::first(brushes, hidden ? "TextDisable" : "Text"), format_);
    // For a row 30 high and 200 wide, the icon starts at 184, 8 and is 15 wide and 14 high.
    if (record.lock && icons_) {
        // Half the row high at the right end, centred on the row (halvings truncate).
        const int left = width - h / 2 - 1, top = h / 2 - h / 4;
        canvas.drawBitmap(
            left, top, width - 1 - left, h / 2 + h / 4 - top, icons_->get(Window::IconBitmapList::LockClosed), 1.0f);
    } else if (record.lock) {
        // A small padlock: shackle and body, in the text colour.
        const uint32_t colour = TimelineBrush::first(brushes, "Text");
        // With the same 30 by 200 row, the body starts at 184, 15 and measures 15 by 7. The
        // shackle ends one pixel inside the body, so no gap shows between them.
        const float right = float(width - 1);
        const float size = float(h / 2);
        const float left = right - size;
        const float bodyTop = float(h / 2);
        canvas.drawRectOutline(left + size * 0.25f, bodyTop - size * 0.35f, right - size * 0.25f, bodyTop + 1, colour,
            1.5f, Window::Canvas::Dash::solid);
        canvas.fillRect(int(left), int(bodyTop), int(size), int(size * 0.5f), colour);
    }
    // Drawn last, so the fill cannot cover it. The lower edge is placed one pixel past the row
    // height, beyond the clip.
    canvas.drawRectOutline(
        0, 0, float(width), float(h + 1), TimelineBrush::first(brushes, "Border"), 2, Window::Canvas::Dash::solid);
}

} // namespace Component
