// The navigation strip's children, their layout against the strip's height H and their
// state taken from the navigation control.
#include "ui/preview/NavigateBarControl.h"

#include "foundation/IniFile.h"
#include "platform/gui/Surface.h"
#include "render/MoviePlayerService.h"
#include "ui/preview/PlayerNavigateControl.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/SceneNavigateControl.h"
#include "ui/preview/TimeCounterControl.h"
#include "ui/preview/VolulmeButtonControl.h"
#include "ui/preview/ZoomButtonControl.h"
#include "window/IconBitmapList.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/StyleFont.h"
#include "window/ToolTips.h"
#include "window/WindowClient.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/BitmapButtonControl.h"
#include "window/control/Glyph.h"
#include "window/control/LayoutControl.h"
#include "window/control/RepeatClickButtonControl.h"
#include "window/control/TrackBarControl.h"

namespace Component {

namespace {

using Control::Glyph;
using Triangle = std::array<float, 6>;

constexpr int defaultBarHeight = 32;
constexpr float stroke = 0.1f;

// The buttons' glyphs in button order; both bars share the first four.
const Glyph playGlyph { Triangle { 0.3f, 0.2f, 0.3f, 0.8f, 0.75f, 0.5f }, {}, {}, stroke };
// The bars are two vertical lines drawn with the stroke, not filled rectangles.
const Glyph pauseGlyph { {}, {}, { { 0.35f, 0.28f, 0.35f, 0.72f }, { 0.65f, 0.28f, 0.65f, 0.72f } }, stroke };
// Indexed by button number: build() hands entry i to button i, so this order has to match the
// numbers in PlayerNavigateControl, and a bar may not report more buttons than there are entries.
// The buttons keep pointers into this array, which lives as long as the program.
const Glyph buttonGlyphs[] = {
    playGlyph,
    { {}, { { 0.25f, 0.25f, 0.75f, 0.75f } }, {}, stroke },
    { Triangle { 0.6f, 0.2f, 0.6f, 0.8f, 0.2f, 0.5f }, { { 0.7f, 0.2f, 0.8f, 0.8f } }, {}, stroke },
    { Triangle { 0.4f, 0.2f, 0.4f, 0.8f, 0.8f, 0.5f }, { { 0.2f, 0.2f, 0.3f, 0.8f } }, {}, stroke },
    { {}, {},
        { { 0.5f, 0.25f, 0.25f, 0.5f }, { 0.25f, 0.5f, 0.5f, 0.75f }, { 0.75f, 0.25f, 0.5f, 0.5f },
            { 0.5f, 0.5f, 0.75f, 0.75f } },
        stroke },
    { {}, {},
        { { 0.25f, 0.25f, 0.5f, 0.5f }, { 0.5f, 0.5f, 0.25f, 0.75f }, { 0.5f, 0.25f, 0.75f, 0.5f },
            { 0.75f, 0.5f, 0.5f, 0.75f } },
        stroke },
    { Triangle { 0.25f, 0.5f, 0.55f, 0.2f, 0.55f, 0.8f }, {},
        { { 0.5f, 0.5f, 0.82f, 0.5f }, { 0.22f, 0.22f, 0.22f, 0.78f } }, stroke },
    { Triangle { 0.75f, 0.5f, 0.45f, 0.2f, 0.45f, 0.8f }, {},
        { { 0.18f, 0.5f, 0.5f, 0.5f }, { 0.78f, 0.22f, 0.78f, 0.78f } }, stroke },
};
// Three rows of a dot and a line; the dots are squares as wide as a thicker stroke.
constexpr float dot = 0.0875f;
// Each dot reaches 0.0875 to both sides of its centre, which makes it 0.175 wide; its line starts
// at 0.4 on the same height.
const Glyph listGlyph { {},
    { { 0.2f - dot, 0.2f - dot, 0.2f + dot, 0.2f + dot }, { 0.2f - dot, 0.5f - dot, 0.2f + dot, 0.5f + dot },
        { 0.2f - dot, 0.8f - dot, 0.2f + dot, 0.8f + dot } },
    { { 0.4f, 0.2f, 0.8f, 0.2f }, { 0.4f, 0.5f, 0.8f, 0.5f }, { 0.4f, 0.8f, 0.8f, 0.8f } }, stroke };

// A hint beside a button: at its right edge + 2, its top, until hidden.
void showBeside(const Window::WindowControl& button, const std::wstring& text)
{
    // fullRect is in the window's coordinates while the hint is placed on the screen, hence the
    // conversion below.
    int x = button.fullRect.x + button.fullRect.w + 2;
    int y = button.fullRect.y;
    if (button.window)
        button.window->clientToScreen(x, y);
    Window::ToolTips::show(x, y, text, 0);
}

// Returns a pointer to the icon held by the window service's list, or null while the area has no
// pane or the pane no service; the caller does not own it.
const Window::Bitmap* icon(Window::LayoutVector& area, int id)
{
    return area.pane && area.pane->windowService ? &area.pane->windowService->icons().get(id) : nullptr;
}

} // namespace

// A small picture button of the bar that a drag works (its value shown beside it) and a
// right click offers a menu.
class NavigateBarControl::DragButton : public Control::BitmapButtonControl {
public:
    DragButton(Window::WindowControl& parent, int x, int w, const wchar_t* tip)
        : BitmapButtonControl(parent, x, 0, w, 0)
    {
        contextMenuEnabled = true;
        backgroundBrush = Window::StyleBrushList::Background;
        toolTip = tip;
    }
    // The press becomes a drag with the cursor.
    void beginDrag(int x, int y, const Window::MouseCursor& cursor)
    {
        mouseService->beginDrag(x, y, cursor);
        procPaint();
    }
    // Ends what beginDrag() and the drag handlers started: the button is painted again and the
    // value hint, which stays up during the drag, is taken down.
    void procCaptureLost() override
    {
        procPaint();
        if (Window::ToolTips::isShown())
            Window::ToolTips::hide();
    }
};

// The volume: a vertical drag sets it (upward louder), the menu offers the tens.
class NavigateBarControl::VolumeButton : public DragButton {
public:
    VolumeButton(
        Window::WindowControl& parent, int w, Render::MoviePlayerService& player, std::function<void(int)> apply)
        : DragButton(parent, 0, w, L"プレビュー再生の音量を変更")
        , volume_(player, std::move(apply))
    {
    }
    // The value appears on the press itself, before any movement, so a plain click already tells
    // the current volume.
    void procLButtonDown(int x, int y) override
    {
        beginDrag(x, y, Window::MouseCursor::sizeNS);
        volume_.press();
        showBeside(*this, volume_.valueText());
    }
    void procDrag(int dx, int dy) override
    {
        volume_.drag(dx, dy);
        showBeside(*this, volume_.valueText());
    }
    void procContextMenu(int, int) override
    {
        Window::PopupMenu menu;
        // The choices live only as long as this loop while the menu is shown after it, so each
        // entry captures its value by copy.
        for (const auto& choice : volume_.menu())
            menu.insertItem(choice.text, [this, value = choice.value] { volume_.choose(value); })
                .setChecked(choice.checked);
        menu.show();
    }

private:
    VolulmeButtonControl volume_;
};

// The zoom: a left drag zooms, a right drag pans the picture; the menu offers the zooms.
class NavigateBarControl::ZoomButton : public DragButton {
public:
    ZoomButton(Window::WindowControl& parent, int x, int w, PreviewEditComponent& pane)
        : DragButton(parent, x, w, L"プレビュー表示の拡大率を変更")
        , pane_(pane)
        , zoom_(pane.view())
    {
        // Panning starts from a right press, so this button has to accept the right button as well
        // as the left.
        rightButtonEnabled = true;
    }
    void procLButtonDown(int x, int y) override
    {
        beginDrag(x, y, Window::MouseCursor::sizeNS);
        // Both buttons end up in the same procDrag(); this flag remembers which press began the
        // drag and so whether the zoom is shown.
        zooming_ = true;
        zoom_.pressLeft();
        showBeside(*this, zoom_.zoomText());
    }
    void procRButtonDown(int x, int y) override
    {
        beginDrag(x, y, Window::MouseCursor::sizeAll);
        zooming_ = false;
        zoom_.pressRight();
    }
    void procDrag(int dx, int dy) override
    {
        zoom_.drag(dx, dy);
        // The zoom shows beside the button while it changes; a pan shows none.
        if (zooming_)
            showBeside(*this, zoom_.zoomText());
        // The picture is drawn anew at the new zoom or scroll.
        pane_.redraw();
    }
    void procContextMenu(int, int) override
    {
        Window::PopupMenu menu;
        // The pane fills the menu and reports whether there is one to show.
        if (pane_.buildZoomMenu(menu))
            menu.show();
    }

private:
    PreviewEditComponent& pane_;
    ZoomButtonControl zoom_;
    bool zooming_ = true;
};

bool NavigateBarControl::hasBar(PreviewEditComponent& pane) { return pane.anyNavigation() != nullptr; }

int NavigateBarControl::barHeight(const PreviewEditComponent& pane)
{
    const System::IniFile* style = pane.services().style;
    return style ? style->getSection("Layout").find("PlayerControlHeight").toInt(defaultBarHeight) : defaultBarHeight;
}

// Needs a pane for which hasBar() is true, since the navigation control is dereferenced here. The
// children are built before the repaint callback is set, because refresh() uses the seek bar, the
// counter and the buttons without testing them. The last call brings in the state the navigation
// control already had.
NavigateBarControl::NavigateBarControl(Window::LayoutVector& area, int height, PreviewEditComponent& pane)
    : WindowControlRenderTarget(area, 0, -height, 0, height)
    , pane_(pane)
    , navigation_(*pane.anyNavigation())
{
    contextMenuEnabled = true;
    build(height);
    navigation_.repaint = [this] { refresh(); };
    refresh();
}

NavigateBarControl::~NavigateBarControl()
{
    // Cleared first: the navigation control is not owned by the bar, and a repaint after this
    // point would run refresh() on children that are already gone.
    navigation_.repaint = nullptr;
    // Children before the containers they are laid out in.
    sceneChoice_.reset();
    zoom_.reset();
    volume_.reset();
    rightBox_.reset();
    buttons_.clear();
    buttonBox_.reset();
    seek_.reset();
    counter_.reset();
    inner_.reset();
}

// Places the children from both ends: the counter and seek bar start at the left, while the button
// box and right box are measured back from the right edge, with the seek bar taking what remains.
// The offsets depend on H and on whether the bar has four buttons (scene) or eight. With H = 32
// and eight buttons, the button box runs from −238 to −36 and the right box from −34... to 0, less
// the gaps named below.
void NavigateBarControl::build(int H)
{
    const bool scene = pane_.sceneNavigation() != nullptr;
    const System::IniFile* style = pane_.services().style;
    const Window::TextFormat font = style ? Window::styleFont(*style, "PreviewTime") : Window::TextFormat {};
    inner_ = std::make_unique<Control::LayoutControl>(*this, 6, 0, -6, 0);
    counter_ = std::make_unique<TimeCounterControl>(*inner_, 0, font);
    counter_->value = [this] { return navigation_.counterValue(); };
    const int counterW = counter_->layoutW;
    // The seek bar begins 8 pixels after the counter, whose width is known only once it is built,
    // and stops 6 pixels before the button box.
    seek_ = std::make_unique<Control::TrackBarControl>(*inner_, counterW + 8, scene ? 66 - 7 * H : 76 - 10 * H);
    // A request only goes to the navigation control; the shown position changes when refresh()
    // reads the resulting state back.
    seek_->onPositionRequest = [this](Control::TrackBarControl&, int32_t frame) { navigation_.seekTo(frame); };
    // The box is exactly as wide as its buttons. With H = 32 the full bar's box runs from −238 to
    // −36, 202 pixels, and eight 20-pixel buttons at a pitch of 26 take 7 · 26 + 20 = 202. The
    // scene bar's runs from −152 to −54, 98 pixels, for four. Another button count needs these
    // offsets and the seek bar's end changed together.
    buttonBox_ = std::make_unique<Control::LayoutControl>(
        *inner_, scene ? 72 - 7 * H : 82 - 10 * H, 6, scene ? 42 - 3 * H : 28 - 2 * H, -6);
    for (int i = 0; i < navigation_.buttons(); ++i) {
        const Glyph* glyph = &buttonGlyphs[i];
        const int x = i * (H - 6);
        std::unique_ptr<Control::IconButtonControl> button;
        // The frame steps repeat while held.
        if (i == PlayerNavigateControl::previousFrame || i == PlayerNavigateControl::nextFrame)
            button = std::make_unique<Control::RepeatClickButtonControl>(*buttonBox_, x, 0, H - 12, 0, glyph);
        else
            button = std::make_unique<Control::IconButtonControl>(*buttonBox_, x, 0, H - 12, 0, glyph);
        button->selected = true;
        // i is captured by value, as each button must keep its own number after the loop. The
        // refresh after the press also covers a press that changes state without calling repaint.
        button->onClick = [this, i](Control::ButtonControl&) {
            navigation_.pressButton(i);
            refresh();
        };
        buttons_.push_back(std::move(button));
    }
    // One entry for each button, matching the index refreshButton() uses, so this has to follow
    // the loop that fills buttons_.
    shownEnabled_.assign(buttons_.size(), true);
    // Holds square buttons of H − 20 with gaps of 6. With H = 32 the full bar's box is 30 wide,
    // for volume at 0 and zoom at 18, each 12 wide; the scene bar's is 48, which adds the scene
    // choice at 36.
    rightBox_ = std::make_unique<Control::LayoutControl>(*inner_, scene ? 48 - 3 * H : 34 - 2 * H, 10, 0, -10);
    // Without a player there is no volume button and volume_ stays null; the zoom button keeps its
    // place all the same.
    if (Render::MoviePlayerService* player = pane_.services().player) {
        volume_ = std::make_unique<VolumeButton>(*rightBox_, H - 20, *player, pane_.services().setVolume);
        volume_->bitmap = icon(*area, Window::IconBitmapList::Speaker);
    }
    zoom_ = std::make_unique<ZoomButton>(*rightBox_, H - 14, H - 20, pane_);
    zoom_->bitmap = icon(*area, Window::IconBitmapList::ZoomIn);
    if (scene) {
        sceneChoice_ = std::make_unique<Control::IconButtonControl>(*rightBox_, 2 * H - 28, 0, H - 20, 0, &listGlyph);
        sceneChoice_->backgroundBrush = Window::StyleBrushList::Background;
        sceneChoice_->glyphBrush = Window::StyleBrushList::Text;
        sceneChoice_->toolTip = L"シーンを選択";
        sceneChoice_->onClick = [this](Control::ButtonControl&) { pane_.showSceneMenu(); };
    }
}

void NavigateBarControl::procPaint()
{
    if (auto painter = beginDraw())
        painter->fillRect(
            visibleRect.x, visibleRect.y, visibleRect.w, visibleRect.h, color(Window::StyleBrushList::Background));
}

void NavigateBarControl::procContextMenu(int, int)
{
    Window::PopupMenu menu;
    pane_.buildBarMenu(menu);
    menu.show();
}

// Compares the navigation control's state with what was last shown for button i and paints only on
// a difference. The fields and the remembered state are updated even when paint is false.
void NavigateBarControl::refreshButton(int i, bool paint)
{
    auto& button = *buttons_[static_cast<size_t>(i)];
    bool changed = false;
    if (i == PlayerNavigateControl::playPause) {
        const bool pause = navigation_.showsPause();
        // Only the play button has two faces, so a switch between play and pause counts as a
        // change even if the button stays enabled.
        changed = pause != shownPause_;
        shownPause_ = pause;
        button.glyph = pause ? &pauseGlyph : &playGlyph;
    }
    const bool on = navigation_.buttonEnabled(i);
    changed = changed || on != shownEnabled_[static_cast<size_t>(i)];
    shownEnabled_[static_cast<size_t>(i)] = on;
    button.enabled = on;
    // Uses shownPause_ as just updated above, so the play button's tip agrees with its face.
    button.toolTip = PlayerNavigateControl::buttonTip(i, shownPause_);
    if (changed && paint)
        button.procPaint();
}

void NavigateBarControl::refresh()
{
    // One drawing scope: the changes reach the screen together.
    auto scope = beginDraw();
    const SeekBarState& seek = navigation_.seekBar();
    // Most refreshes come from button or playback changes, so the seek bar is updated and painted
    // only when its state differs from the copy kept here.
    if (!(seek == shownSeek_)) {
        shownSeek_ = seek;
        seek_->setRange(seek.maximum);
        seek_->storePosition(seek.position);
        seek_->setSelection(seek.firstStart, seek.firstEnd);
        // No selection (-1) shows none.
        if (seek.secondStart >= 0 && seek.secondEnd >= 0)
            seek_->setSecondRange(seek.secondStart, seek.secondEnd);
        else
            seek_->setSecondRange(0, 0);
        seek_->procPaint();
    }
    // The counter fetches its value through its callback and leaves nothing here to compare, so it
    // is painted on every refresh.
    counter_->procPaint();
    // Without a drawing scope the buttons still take their new state, but none is painted.
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i)
        refreshButton(i, scope != nullptr);
}

} // namespace Component
