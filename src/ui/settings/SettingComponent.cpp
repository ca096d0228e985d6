// Target, frame, listeners, blocks, scrolling, painting and menus of the object
// setting pane.
#include "ui/settings/SettingComponent.h"
#include "ui/settings/SettingText.h"

#include <algorithm>

#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/core/EffectBase.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "ui/settings/EffectItemBaseControl.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/EffectSettingHeader.h"
#include "ui/settings/SettingGeometry.h"
#include "ui/settings/SettingHeader.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/SurfacePainter.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/ScrollBarControl.h"
#include "window/control/SettingHeaderGaugeControl.h"

namespace Component {

namespace {
int layoutValue(const System::IniFile& style, const char* key, int fallback)
{
    return style.getSection("Layout").find(key).toInt(fallback);
}

const Window::WindowClient::Placement defaultPlacement { 0.8f, 0.3f, 1.0f, 0.7f, 1, true };
} // namespace

// The two areas point to the pane's own rectangle and viewport and so follow later changes to
// them. Blocks are clipped to the viewport, which keeps scrolled rows off the header and the bar.
// updateRect comes last, when the areas, header and scroll bar exist.
SettingComponent::SettingComponent(Window::WindowService& window, Edit::EditService& edit_,
    Event::EventService* events_, const System::IniFile& style, Edit::CommandDialogs* dialogs_)
    : WindowClient(window, paneTitle, "Window.setting", defaultPlacement, floatable)
    , edit(edit_)
    , events(events_)
    , editing(edit_)
    , headerHeight(layoutValue(style, "SettingHeaderHeight", 40))
    , itemHeight(layoutValue(style, "SettingItemHeight", 18))
    , headerWidth(layoutValue(style, "SettingItemHeaderWidth", 90))
    , marginWidth(layoutValue(style, "SettingItemMarginWidth", 4))
    , scrollBarSize(layoutValue(style, "ScrollBarSize", 20))
    , optionsBinding_(std::make_unique<System::Config::Binding>(options, window.store()))
{
    dialogs = dialogs_;
    contextMenuEnabled = true;
    rightButtonEnabled = true;
    wheelEnabled = true;
    topArea.pane = this;
    topArea.window = this->window;
    topArea.zOrder = 200;
    topArea.clipRect = &rectangle;
    topArea.sourceRect = &rectangle;
    blockArea.pane = this;
    blockArea.window = this->window;
    blockArea.zOrder = 200;
    blockArea.clipRect = &viewport;
    blockArea.sourceRect = &viewport;
    header = std::make_unique<SettingHeader>(topArea, *this, headerHeight);
    scrollBar = std::make_unique<Control::ScrollBarControl>(topArea, -scrollBarSize, 0, scrollBarSize, 0);
    // Two rows with their gaps: an item height of 18 gives 2 * 20 = 40 pixels.
    scrollBar->step = 2 * (itemHeight + 2);
    scrollBar->onScroll = [this](Control::ScrollBarControl&, int position) { scrollTo(position); };
    if (events) {
        events->currentFrame.add(this, [this](int frame) { setFrame(frame); });
        events->focusObject.add(this, [this](const std::shared_ptr<Edit::Object>& object) { setTarget(object); });
        events->objectChanged.add(
            this, [this](const std::shared_ptr<Edit::Object>& object) { onObjectChanged(object); });
        events->sceneSettings.add(this, [this](int) { onSceneChanged(); });
    }
    updateRect(true);
}

// Clears the alive flag first so that work still queued on the main loop does nothing. Then the
// listeners go, as they capture this, and the blocks and controls before the areas they were built
// on.
SettingComponent::~SettingComponent()
{
    *alive_ = false;
    if (events)
        events->removeInstance(this);
    if (edit.settingPanes() == this)
        edit.setSettingPanes(nullptr);
    blocks.clear();
    scrollBar.reset();
    header.reset();
}

// Destroys the blocks at once, so a handler running on a block must use resetSetting or runLater
// instead. The same object again is ignored, without any refresh. Null leaves an empty pane, still
// laid out and painted.
void SettingComponent::setTarget(const std::shared_ptr<Edit::Object>& object)
{
    if (object == target)
        return;
    target.reset();
    contentHeight = 0;
    blocks.clear();
    // Cancels a queued rebuild, since the blocks are made anew here; the posted call finds the
    // flag cleared and returns.
    rebuildPending_ = false;
    setScrollPosition(0);
    if (object) {
        target = object;
        auto scene = edit.currentScene();
        // The section is found before the rows are built, so they start with the indices for the
        // cursor frame.
        updateSectionIndex(scene ? scene->cursorFrame : 0);
        rebuildBlocks();
        layoutBlocks();
        // Repeated because the bar's range depends on the content height that layoutBlocks has
        // just computed.
        setScrollPosition(0);
    }
    procMove();
    header->refresh();
    procPaint();
}

void SettingComponent::setFrame(int frame)
{
    if (!target)
        return;
    updateSectionIndex(frame);
    updateItemValues();
    header->setFrame(frame);
    procPaint();
}

// Unlike setFrame, this refreshes the header without handing it the frame, and tells listeners
// when the shown section or point has changed.
void SettingComponent::showSectionAt(int frame)
{
    if (!target)
        return;
    const int shownSection = sectionIndex, shownPoint = pointIndex;
    updateSectionIndex(frame);
    updateItemValues();
    header->refresh();
    procPaint();
    // The preview draws the handles of the section the pane shows.
    if (events && (sectionIndex != shownSection || pointIndex != shownPoint))
        events->sectionShown.notify(sectionIndex);
}

// setTarget returns early when the focus object is the same, so setFrame is still needed to follow
// the scene's cursor.
void SettingComponent::onSceneChanged()
{
    auto scene = edit.currentScene();
    setTarget(scene ? scene->focusObject : nullptr);
    if (scene)
        setFrame(scene->cursorFrame);
}

// A null object stands for a change that may concern the target too. A target whose layer is -1 is
// dropped from the pane.
void SettingComponent::onObjectChanged(const std::shared_ptr<Edit::Object>& object)
{
    if (!target || (object && object != target))
        return;
    if (target->layer == -1) {
        setTarget(nullptr);
        return;
    }
    // A rebuild that an edit asked for waits for the loop (the handler that made the
    // edit may still be running on a block); the values are refreshed then as well.
    if (rebuildPending_)
        return;
    auto scene = edit.currentScene();
    const int frame = scene ? scene->cursorFrame : 0;
    // Zero is the mark left by resetSection: the section is worked out again only then, otherwise
    // the header alone is refreshed.
    if (sectionCount == 0) {
        updateSectionIndex(frame);
        updateItemValues();
    }
    header->refresh();
    procPaint();
}

void SettingComponent::resetSection() { sectionCount = 0; }

// Several calls before the loop gets round to it lead to one rebuild. The flag is tested again
// when the posted work runs, because setTarget may have cleared it. The weak pointer covers a pane
// destroyed in the meantime.
void SettingComponent::resetSetting()
{
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    std::weak_ptr<bool> alive = alive_;
    Platform::Gui::MainLoop::post([this, alive] {
        if (auto flag = alive.lock(); flag && *flag && rebuildPending_)
            rebuildNow();
    });
}

// For work that must wait until the current handler has returned. Each call is posted separately,
// and the work is dropped if the pane is gone by then.
void SettingComponent::runLater(std::function<void()> work)
{
    std::weak_ptr<bool> alive = alive_;
    Platform::Gui::MainLoop::post([alive, work = std::move(work)] {
        if (auto flag = alive.lock(); flag && *flag)
            work();
    });
}

void SettingComponent::rebuildNow()
{
    // Cleared before the build so that a request made during it can queue another one.
    rebuildPending_ = false;
    if (!target)
        return;
    if (target->layer == -1) {
        setTarget(nullptr);
        return;
    }
    auto scene = edit.currentScene();
    const int frame = scene ? scene->cursorFrame : 0;
    updateSectionIndex(frame);
    rebuildBlocks();
    layoutBlocks();
    // Keeps the user's scroll position, limited to the new content height.
    setScrollPosition(scrollPosition);
    procMove();
    header->refresh();
    procPaint();
}

// Skipped while a rebuild is pending, because the blocks may no longer match the object's effects
// and will be replaced anyway.
void SettingComponent::updateSetting()
{
    if (!target || rebuildPending_)
        return;
    for (const auto& block : blocks)
        block->updateValues();
}

void SettingComponent::rebuildBlocks()
{
    blocks.clear();
    // The pointer does not own its effect, so it is dropped together with the blocks that showed
    // it.
    focusedEffect = nullptr;
    if (!target)
        return;
    const auto& effects = target->effects;
    for (size_t i = 0; i < effects.size(); ++i) {
        const auto& effect = effects[i];
        if (effect->type == Effect::EffectBase::typeOutput)
            continue;
        // An output directly after an input shares the input's block; elsewhere an output gets no
        // block. Input, output, filter makes two blocks, while input, filter, output makes two as
        // well but leaves the output unshown.
        std::shared_ptr<Effect::EffectBase> output;
        if (effect->type == Effect::EffectBase::typeInput && i + 1 < effects.size()
            && effects[i + 1]->type == Effect::EffectBase::typeOutput)
            output = effects[i + 1];
        blocks.push_back(std::make_unique<EffectSetting>(*this, effect, output));
    }
}

// Row positions count from the top of their block and block positions from the top of the content.
// Folded blocks take only their header height. The area is updated last, once every position is
// known.
void SettingComponent::layoutBlocks()
{
    int y = 0;
    for (const auto& block : blocks) {
        int h = block->headerAreaHeight();
        if (!block->effect->displayHide) {
            for (const auto& row : block->rows) {
                row->layoutX = 0;
                row->layoutW = 0;
                row->layoutY = h;
                // Rows ending before 1.0 share their line with the next one. With a header of 24
                // and two rows 20 high ending at 0.5 and 1.0, both start at 24 and the block is 44
                // high.
                if (row->layoutEnd >= 1.0f)
                    h += row->layoutH;
            }
        }
        block->layoutX = 0;
        block->layoutW = 0;
        block->layoutY = y;
        block->layoutH = h;
        y += h;
    }
    contentHeight = y;
    blockArea.updateLayoutRect();
}

void SettingComponent::updateSectionIndex(int frame)
{
    if (!target)
        return;
    const auto state = SettingGeometry::sectionAt(
        target->middlePoints, int(target->start), int(target->end), frame, sectionViewMode);
    sectionIndex = state.sectionIndex;
    pointIndex = state.pointIndex;
    sectionCount = state.sectionCount;
}

void SettingComponent::updateItemValues()
{
    if (!target)
        return;
    for (const auto& block : blocks)
        for (const auto& row : block->rows)
            row->updateSection();
}

// For changed heights or folding with the blocks kept; a change in the effects themselves needs
// resetSetting.
void SettingComponent::relayout()
{
    layoutBlocks();
    setScrollPosition(scrollPosition);
    procMove();
    procPaint();
}

int SettingComponent::scrollMaximum() const
{
    return SettingGeometry::scrollMaximum(contentHeight, rectangle.h, headerHeight, itemHeight + 2);
}

// Everything that changes the content or pane height passes through here again, as the limit and
// the bar's range depend on both. At position 50 in a pane 400 high with a header of 40, the bar
// shows 50 to 410. The bottom padding belongs to the bar's range but not to contentHeight.
void SettingComponent::setScrollPosition(int position)
{
    scrollPosition = std::clamp(position, 0, scrollMaximum());
    const int pad = SettingGeometry::bottomPadding(itemHeight + 2, rectangle.h);
    scrollBar->minimum = 0;
    scrollBar->maximum = contentHeight + pad;
    scrollBar->setView(scrollPosition, scrollPosition + rectangle.h - headerHeight);
    // The blocks keep their layout positions; scrolling moves only the area's offset, from which
    // their rectangles are updated.
    blockArea.offsetY = scrollPosition;
    blockArea.updateLayoutRect();
}

void SettingComponent::scrollTo(int position)
{
    setScrollPosition(position);
    procPaint();
}

void SettingComponent::procMove()
{
    // A pane of 300 by 400 with a header of 40 and a bar of 20 leaves 280 by 360. Sizes stop at
    // zero when the pane is smaller than its header or bar. This comes before the scroll update,
    // since blockArea takes its rectangle from the viewport.
    viewport = { rectangle.x, rectangle.y + headerHeight, std::max(rectangle.w - scrollBarSize, 0),
        std::max(rectangle.h - headerHeight, 0) };
    topArea.updateLayoutRect();
    setScrollPosition(scrollPosition);
}

EffectSetting* SettingComponent::findBlock(const Effect::EffectBase* effect) const
{
    for (const auto& block : blocks)
        if (block->effect.get() == effect)
            return block.get();
    return nullptr;
}

// Unmarks and repaints the previous block only; marking the new one is left to the caller. The old
// block can be null, for instance when nothing was focused.
void SettingComponent::setFocusedEffect(Effect::EffectBase* effect)
{
    if (focusedEffect == effect)
        return;
    EffectSetting* old = findBlock(focusedEffect);
    focusedEffect = effect;
    if (old) {
        old->selected = false;
        old->procPaint();
    }
}

void SettingComponent::foldAll()
{
    if (!target)
        return;
    // One open effect is enough to fold them all; they open only when every one is folded. The
    // loop runs over the target's effects, so outputs without a block of their own keep the same
    // state.
    const bool anyOpen = std::any_of(
        target->effects.begin(), target->effects.end(), [](const auto& effect) { return !effect->displayHide; });
    for (const auto& effect : target->effects)
        effect->displayHide = anyOpen ? 1 : 0;
    // The rows depend on the fold state just set, and relayout needs the finished rows.
    for (const auto& block : blocks)
        block->buildRows();
    relayout();
}

void SettingComponent::setOption(System::Config::Int& option, int value)
{
    option = value;
    // The options are also offered in a block's own menu: the block whose handler is
    // running goes only after it has returned.
    resetSetting();
}

void SettingComponent::paint(Window::Painter& painter)
{
    if (dock.hide || rectangle.w <= 0 || rectangle.h <= 0)
        return;
    auto& brushes = windowService->brushes();
    // Only the space below the last block is filled. With a viewport from 40 to 400 and the last
    // block ending at 250, that is 150 pixels; a block ending above the viewport starts the fill
    // at 40, so the header is not overdrawn.
    const int end = blocks.empty()
        ? viewport.y
        : std::min(blocks.back()->fullRect.y + blocks.back()->fullRect.h, viewport.y + viewport.h);
    const int from = std::max(end, viewport.y);
    if (viewport.y + viewport.h > from)
        painter.fillRect(viewport.x, from, viewport.w, viewport.y + viewport.h - from,
            brushes.get(Window::StyleBrushList::Background).argb());
    header->paint(painter);
}

// Gives blocks and single controls, such as a number slider, a painter limited to the viewport, so
// each can repaint alone.
void SettingComponent::paintInViewport(const std::function<void(Window::Painter& painter)>& draw)
{
    if (dock.hide || !window || viewport.w <= 0 || viewport.h <= 0)
        return;
    window->beginPaint();
    window->beginClip(viewport.x, viewport.y, viewport.w, viewport.h);
    Window::SurfacePainter painter(*window);
    draw(painter);
    // Two scopes were opened, the paint and the clip, and each needs its own end.
    window->endPaint();
    window->endPaint();
}

// One outer paint scope holds the whole pane. The frame comes first, then the blocks inside the
// clip, and the blocks' controls last so that they lie on top.
void SettingComponent::procPaint()
{
    if (dock.hide || !window)
        return;
    window->beginPaint();
    Window::SurfacePainter painter(*window);
    paint(painter);
    header->gauge->procPaint();
    scrollBar->procPaint();
    paintInViewport([this](Window::Painter& inner) {
        for (const auto& block : blocks)
            block->paint(inner);
    });
    for (const auto& block : blocks)
        block->paintControls();
    window->endPaint();
}

// The focus object is read again when the pane is hidden as well as when it is shown.
void SettingComponent::setVisible(bool visible)
{
    WindowClient::setVisible(visible);
    auto scene = edit.currentScene();
    setTarget(scene ? scene->focusObject : nullptr);
}

// Starts scrolling by hand. procDrag measures from the position kept here: from 100, dragging down
// by 30 scrolls to 70. rightDrag_ lasts until the capture is lost.
void SettingComponent::procRButtonDown(int x, int y)
{
    rightDrag_ = true;
    dragOrigin = scrollPosition;
    mouseService->beginDrag(x, y, Window::MouseCursor::sizeAll);
}

void SettingComponent::procDrag(int, int dy)
{
    if (rightDrag_)
        scrollTo(dragOrigin - dy);
}

void SettingComponent::procCaptureLost() { rightDrag_ = false; }

void SettingComponent::procWheel(int x, int y, int delta)
{
    // Blocks and rows that take no wheel pass it here; it goes on to the scroll bar.
    scrollBar->procWheel(x, y, delta);
}

void SettingComponent::procContextMenu(int, int)
{
    if (!target)
        return;
    Window::PopupMenu menu;
    fillPaneMenu(menu);
    menu.show();
}

void SettingComponent::fillPaneMenu(Window::BaseMenu& menu)
{
    // Entries are enabled by their index, so the paste entry is 0 without the filter submenu and 1
    // with it.
    int position = 0;
    if (filterMenu) {
        Window::BaseMenu add(menu, SettingText::menu(L"フィルタ効果を追加"));
        filterMenu(add, target, nullptr);
        ++position;
    }
    menu.insertItem(SettingText::menu(L"貼り付け"), [this] { editing.pasteEffect(target, nullptr); });
    menu.enableByPosition(position++, !editing.clipboard.empty());
    menu.insertSeparator();
    menu.insertItem(SettingText::menu(L"全ての項目を折りたたみ/展開"), [this] { foldAll(); });
    menu.insertSeparator();
    fillOptionMenu(menu);
}

void SettingComponent::fillOptionMenu(Window::BaseMenu& menu)
{
    Window::BaseMenu option(menu, SettingText::menu(L"オプション"));
    {
        Window::BaseMenu view(option, SettingText::menu(L"区間表示"));
        const std::pair<const wchar_t*, int> modes[]
            = { { L"区間表示しない", 0 }, { L"区間表示する", 2 }, { L"2点間のみ表示", 1 } };
        for (const auto& [text, value] : modes) {
            // A plain copy for the handler to capture, since structured bindings could not be
            // captured by lambdas before C++20.
            const int mode = value;
            view.insertItem(SettingText::menu(text),
                    [this, mode] {
                        setOption(sectionViewMode, mode);
                        // Tells the other listeners of the new mode. This pane's own listener
                        // returns early, as setOption has just queued a rebuild.
                        if (events)
                            events->objectChanged.notify(nullptr);
                    })
                .setRadioCheck()
                .setChecked(sectionViewMode == mode);
        }
    }
    option.insertSeparator();
    option.insertItem(SettingText::menu(L"スライダーの移動量の設定"), [this] {
        // The dialog works on copies, so cancelling leaves both options untouched.
        int mode = sliderMoveMode;
        int ratio = sliderMoveRatio;
        if (!sliderSettingDialog || !sliderSettingDialog(mode, ratio))
            return;
        sliderMoveMode = mode;
        sliderMoveRatio = ratio;
        // The ratio is already stored; this call is made for the rebuild that it queues.
        setOption(sliderMoveRatio, ratio);
    });
    // Greyed until the dialog is given.
    option.enableByPosition(2, bool(sliderSettingDialog));
    option.insertSeparator();
    struct Check {
        const wchar_t* text;
        System::Config::Int* option;
        bool markWhenSet;
    };
    // Two options are stored as hidden but worded as shown, so markWhenSet turns their tick round:
    // sliderButtonHidden at 0 shows a tick.
    const Check checks[] = {
        { L"スライダーをクリックした位置に移動", &sliderDirectMove, true },
        { L"スライダーの増減ボタンを表示", &sliderButtonHidden, false },
        { L"スライダーの値の位置を表示", &sliderCursorHidden, false },
        { L"スライド時にマウスを移動しない", &slideMouseHidden, true },
        { L"再生位置をフレーム番号で表示", &displayPositionByFrame, true },
        { L"サブグループ項目を表示", &visibleSubGroupLabel, true },
    };
    for (const auto& check : checks) {
        System::Config::Int* value = check.option;
        const bool set = *value != 0;
        option.insertItem(SettingText::menu(check.text), [this, value] { setOption(*value, *value ? 0 : 1); })
            .setChecked(check.markWhenSet ? set : !set);
    }
    // The base class is named on purpose: an unqualified call would reach the override below,
    // which calls fillOptionMenu again without end.
    WindowClient::createWindowMenu(menu);
}

void SettingComponent::createWindowMenu(Window::BaseMenu& parent) { fillOptionMenu(parent); }

} // namespace Component
