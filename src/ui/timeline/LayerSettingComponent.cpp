// The layer setting pane's controls, listeners and option menu.
#include "ui/timeline/LayerSettingComponent.h"

#include "edit/EditService.h"
#include "edit/Layer.h"
#include "foundation/EventService.h"
#include "platform/gui/Surface.h"
#include "window/IconBitmapList.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/WindowService.h"
#include "window/control/CheckBitmapButtonControl.h"
#include "window/control/RectControl.h"
#include "window/control/SliderInputControl.h"
#include "window/control/TextControl.h"
#include "window/control/WindowTitleControl.h"

namespace Component {

namespace {

int strictLayout(const System::IniFile& style, const char* key) { return style.getSection("Layout").find(key).toInt(); }

} // namespace

LayerSettingComponent::LayerSettingComponent(
    Window::WindowService& service, Edit::EditService& edit, const System::IniFile& style, System::IniFile& store)
    : WindowClient(service, paneTitle, "Window.layer.setting",
        Placement { 0.75f, 0, 1, 0.55f, Window::DockedPane::right, true }, floatable)
    , edit_(edit)
    , setting_(edit)
    , binding_(options, store)
    , margin_(strictLayout(style, "SettingItemMarginWidth"))
    , itemHeight_(strictLayout(style, "SettingItemHeight"))
    , labelWidth_(strictLayout(style, "SettingItemHeaderWidth"))
{
    // Two control areas share the pane: root_ spans all of it for the title bar and separator,
    // items_ only the rectangle below them. Both keep pointers to member rectangles, which
    // procMove updates.
    root_.pane = this;
    root_.window = window;
    root_.sourceRect = &rectangle;
    root_.clipRect = &rectangle;
    // The pane's title until a layer's name takes its place. The bar stays on a floating
    // pane too: the lock lives on it.
    auto& icons = service.icons();
    titleBar_ = std::make_unique<WindowTitleControl>(
        root_, *this, itemHeight_, paneTitle, &icons.get(Window::IconBitmapList::StackedSquares), true);
    // The title bar creates the button and hands back a reference, so lock_ only points at it and
    // must not be used once the bar is gone.
    lock_ = &titleBar_->addCheckBitmapButton(
        &icons.get(Window::IconBitmapList::LockClosed), &icons.get(Window::IconBitmapList::LockOpenGrey));
    lock_->toolTip = L"レイヤーのロック";
    // The edit's layer listeners set the button back to the target's state (the cursor
    // layer that was toggled may be another one).
    lock_->setClickCallback([this](Control::CheckButtonControl&) { setting_.toggleLock(); });
    titleBar_->addMenuButton();
    // The two pixels between the bar and the rows, in the background's colour.
    separator_ = std::make_unique<Control::RectControl>(root_, 0, itemHeight_, 0, 2);
    separator_->brush = Window::StyleBrushList::Background;
    items_.pane = this;
    items_.window = window;
    items_.sourceRect = &itemRect_;
    items_.clipRect = &itemRect_;
    // Rows are two pixels apart: with a height of 24 they start at 0, 26, 52 and 78 within the
    // items area.
    const int pitch = itemHeight_ + 2;
    for (int row = 0; row < 4; ++row) {
        const auto& range = LayerSetting::ranges[static_cast<size_t>(row)];
        labels_[static_cast<size_t>(row)]
            = std::make_unique<Control::TextControl>(items_, 0, row * pitch, labelWidth_, itemHeight_, range.label, 0);
        labels_[static_cast<size_t>(row)]->builtIn = true;
        auto& slider = sliders_[static_cast<size_t>(row)];
        slider
            = std::make_unique<Control::SliderInputControl>(items_, labelWidth_ + margin_, row * pitch, 0, itemHeight_);
        slider->setRange(range.defaultValue, range.minimum, range.maximum, range.step);
        // Each slider's callback keeps its own copy of the row, since the loop variable is gone by
        // the time it runs.
        const auto which = static_cast<LayerSetting::Row>(row);
        // The three callbacks must arrive as begin, change, end. The first opens the undo step,
        // the changes are ignored unless it is recording, and the last commits it.
        slider->onChangeBegin = [this](Control::SliderInputControl&) { setting_.beginChange(); };
        slider->onValueChange
            = [this, which](Control::SliderInputControl& control) { setting_.changeValue(which, control.getValue()); };
        slider->onChangeEnd = [this](Control::SliderInputControl&) { setting_.endChange(); };
    }
    if (auto* events = edit_.events()) {
        // The option is read at each event, so switching it in the menu works at once. A selected
        // layer or a scene event forces the target to the cursor layer, while a layer change keeps
        // the target as long as it is still in its slot.
        events->selectedLayer.add(this, [this](int) {
            if (clickLayerChangeTarget)
                refreshTarget(true);
        });
        events->sceneSettings.add(this, [this](int) { refreshTarget(true); });
        events->layerChanged.add(this, [this] { refreshTarget(false); });
    }
}

LayerSettingComponent::~LayerSettingComponent()
{
    // The listeners capture this pane, so they are removed before its parts are taken down.
    if (auto* events = edit_.events())
        events->removeInstance(this);
    // Cleared first, because the button it points at goes with the title bar.
    lock_ = nullptr;
    separator_.reset();
    titleBar_.reset();
}

// Does nothing while the pane is hidden; setVisible catches up with a forced refresh. The rest
// runs even if the target is the same, because its lock, name or values may have changed, for
// instance after an undo.
void LayerSettingComponent::refreshTarget(bool force)
{
    if (isHidden())
        return;
    setting_.refreshTarget(force);
    lock_->on = setting_.target() && setting_.target()->lock;
    if (setting_.target())
        titleBar_->setTitle(setting_.title());
    else
        titleBar_->updateTitle();
    for (int row = 0; row < 4; ++row)
        sliders_[static_cast<size_t>(row)]->setValue(setting_.value(static_cast<LayerSetting::Row>(row)));
    procPaint();
}

void LayerSettingComponent::setVisible(bool visible)
{
    // The pane has to be shown first, since refreshTarget returns early while it is hidden.
    WindowClient::setVisible(visible);
    if (visible)
        refreshTarget(true);
}

void LayerSettingComponent::procPaint() { paintAreas(Window::StyleBrushList::Grouping, { &root_, &items_ }); }

void LayerSettingComponent::procMove()
{
    root_.updateLayoutRect();
    // Leaves the margin on all sides, plus the title bar and the two pixels under it. For a 300 by
    // 200 pane at 0, 0 with a margin of 4 and a height of 24, the items area is at 4, 30 and
    // measures 292 by 166. It must be set before items_ is laid out, which reads it through its
    // pointer.
    itemRect_ = { rectangle.x + margin_, rectangle.y + margin_ + itemHeight_ + 2, rectangle.w - 2 * margin_,
        rectangle.h - 2 * margin_ - itemHeight_ - 2 };
    items_.updateLayoutRect();
}

void LayerSettingComponent::createWindowMenu(Window::BaseMenu& menu)
{
    // The submenu is added ahead of the base class's entries, so it comes before them. The toggle
    // works on the same flag that the selected layer listener reads.
    Window::BaseMenu sub(menu, L"オプション");
    sub.insertToggle(L"レイヤー選択時に設定対象レイヤーを変更", clickLayerChangeTarget);
    WindowClient::createWindowMenu(menu);
}

} // namespace Component
