// A row whose item the effect disables for its current choices is greyed and takes no
// input: no press, drag, wheel, typing, drop, menu edit or tab focus reaches its parts,
// and no undo step is made. It takes input again once the choices enable the item: the
// image composite's loop check with a movie, the scene change's angle with a slide, and
// every kind of row of a small filter whose switch enables the others.
#include "ui/settings/SettingPaneFixture.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "builtin/common/ItemRefresh.h"
#include "builtin/deformation/ImageComposite.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemMediaFile.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelect.h"
#include "effect/item/EffectItemString.h"
#include "effect/item/EffectItemText.h"
#include "ui/settings/EffectItemCheckControl.h"
#include "ui/settings/EffectItemColorControl.h"
#include "ui/settings/EffectItemFileControl.h"
#include "ui/settings/EffectItemMediaFileControl.h"
#include "ui/settings/EffectItemNumberControl.h"
#include "ui/settings/EffectItemSelectControl.h"
#include "ui/settings/EffectItemStringControl.h"
#include "ui/settings/EffectItemTextControl.h"
#include "window/ListBox.h"
#include "window/control/BitmapButtonControl.h"
#include "window/control/ButtonInputControl.h"
#include "window/control/CheckButtonControl.h"
#include "window/control/EditControl.h"
#include "window/control/RepeatClickButtonControl.h"
#include "window/control/SliderInputControl.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextButtonWheelControl.h"
#include "window/control/TextClearButtonControl.h"
#include "window/control/TextIconButtonControl.h"

namespace {

using namespace Component;
using Rects = std::vector<Window::MouseRect>;
// A row and the parts a user can reach in it.
using Parts = std::pair<Component::EffectItemBaseControl*, Rects>;

// One row of each kind that can be disabled; "有効" enables them, as an effect's
// updateItemState does for the items its choices give a meaning. "名前" is always enabled.
class Switched : public Effect::EffectBase {
public:
    Switched()
        : EffectBase(L"テスト切替", typeFilter, mediaVideo, mediaVideo, L"テスト")
    {
        // The other items depend on this one, so a change of it has to be announced; onEvent
        // passes the announcement to the shared refresh, and the rows follow.
        on.notifyChange = 1;
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Switched>(); }
    bool onEvent(Effect::EffectEvent& event) override { return Effect::ItemRefresh::onItemChanged(event); }
    // Accepts the .txt files that the drop tests use, so that a drop which goes nowhere can be put
    // down to the greyed row and not to the file type.
    bool isSupportedFile(const std::wstring& path) override { return path.ends_with(L".txt"); }
    void updateItemState() override
    {
        // The switch is left out because it would otherwise grey itself while off and could not be
        // turned on again. The name is left out to give the tests one field that takes the
        // keyboard throughout.
        for (Effect::EffectItem* item : items)
            if (item != &on && item != &name)
                item->enabled = on.value ? 1 : 0;
    }

    // Starts off, so all the rows except this one and the name begin greyed.
    Effect::EffectItemCheck on { items, L"有効", false };
    Effect::EffectItemString name { items, L"名前", L"abc" };
    Effect::EffectItemNumber distance { items, L"距離", 10, 0, 100, 1 };
    Effect::EffectItemCheck flip { items, L"反転", false };
    Effect::EffectItemSelect shape { items, L"形", 1, SettingPaneTest::shapes() };
    // The filter is a list of pairs, description and pattern, each ended by a zero character; the
    // literal's own final zero ends the list.
    Effect::EffectItemFile list { items, L"一覧", L"Text (*.txt)\0*.txt\0" };
    Effect::EffectItemColor colour { items, L"線色", 255, 0, 0 };
    Effect::EffectItemText text { items, L"文字", L"" };
};

// Counts the file dialogs asked for and treats png alone as an image, so that any other extension,
// such as avi, passes for a movie.
class DisabledRow : public SettingPaneTest::PaneFixture {
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        ASSERT_TRUE(effects->registry->registerEffect<Switched>());
        Effect::EffectItemMediaFile::MediaAccess access;
        access.isImageExtension = [](const std::wstring& extension) { return extension == L"png"; };
        Effect::EffectItemMediaFile::setMediaAccess(std::move(access));
        // Replaces the file dialog: it counts the call and picks a file. If a greyed row did reach
        // it, both the counter and the serialised project would show it.
        pane().openFile = [this](std::wstring& path, const std::wstring&) {
            ++dialogs;
            path = L"/tmp/names.txt";
            return true;
        };
    }
    void TearDown() override
    {
        // The media access is static and shared by all tests in the process, so it is emptied here
        // and does not carry over to the next one.
        Effect::EffectItemMediaFile::setMediaAccess({});
        PaneFixture::TearDown();
    }
    void wheel(const Window::MouseRect& r, int delta)
    {
        // The pointer enters afresh: the rows may have scrolled under a resting pointer.
        move(0, 0);
        PaneFixture::wheel(r, delta);
    }
    void drop(const Window::MouseRect& r, const std::wstring& file)
    {
        Platform::Gui::InputRecord record;
        record.kind = Platform::Gui::InputRecord::Kind::drop;
        std::tie(record.x, record.y) = centre(r);
        record.files = { file };
        send(record);
    }
    Window::WindowMouse* focus() { return Window::WindowMouseService::instance().focusMouse(); }

    // Every way a user reaches a part: a click, a drag, the wheel both ways, then typing
    // and the keys that end or leave a field.
    void poke(const Window::MouseRect& r)
    {
        // The centre is worked out once and kept, so the whole gesture stays on one spot even if a
        // part moves in answer to the first click.
        const auto [x, y] = centre(r);
        click(x, y);
        move(x, y);
        press(x, y);
        for (int dx = 10; dx <= 40; dx += 10)
            move(x + dx, y);
        release(x + 40, y);
        // 120 is one notch of the wheel. Both directions are tried, since a value at the end of
        // its range could move in one of them only.
        wheel(r, 120);
        wheel(r, -120);
        click(x, y);
        // 7 suits a number field and 7F a hexadecimal colour, so a field that wrongly had the
        // keyboard would take at least part of it. Backspace, Enter and Tab follow, the keys that
        // would edit, commit or leave.
        type(L"7F");
        key(8);
        key(13);
        type(L"\t");
        // Closes a choice list that a click may have opened, which would otherwise stand over the
        // next part and take its input.
        Window::ListBox::hide();
    }

    // The entries of the popup menu that a gesture opens; empty when none opens.
    std::vector<std::wstring> menuOf(const std::function<void()>& gesture)
    {
        std::vector<std::wstring> entries;
        bool looked = false;
        // The timer is set before the gesture, because a menu may hold the gesture in its own
        // event loop until it closes. The timer then fires inside that loop, reads the entries and
        // closes the menu; when no menu opens, it fires in runPosted below.
        QTimer::singleShot(0, [&] {
            looked = true;
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (!action->isSeparator())
                        entries.push_back(action->text().toStdWString());
                menu->close();
            }
        });
        gesture();
        runPosted();
        // Without this an empty list could mean that nobody looked. It also matters for the
        // captured locals: the timer has to have fired before they go out of scope.
        EXPECT_TRUE(looked);
        return entries;
    }
    void contextMenuAt(const Window::MouseRect& r)
    {
        Platform::Gui::InputRecord record;
        record.kind = Platform::Gui::InputRecord::Kind::contextMenu;
        std::tie(record.x, record.y) = centre(r);
        // The pointer goes to the spot first, so that the part under it is the one the request is
        // for.
        move(record.x, record.y);
        send(record);
    }

    int dialogs = 0;
};

bool has(const std::vector<std::wstring>& entries, const wchar_t* entry)
{
    // The entry is wrapped in a wstring so that the characters are compared, not the pointers.
    return std::find(entries.begin(), entries.end(), std::wstring(entry)) != entries.end();
}

TEST_F(DisabledRow, EveryKindOfRowIsGreyedAndTakesNoInputUntilTheSwitchEnablesIt)
{
    auto object = focusFigure({ L"テスト切替" });
    struct Kind {
        const char* what;
        // A function and not a stored list, because rows and rectangles change with scrolling and
        // with each refresh; every call looks the row up again.
        const wchar_t* item;
        // The row and the parts a user can reach in it.
        std::function<Parts()> parts;
        // One edit of the enabled row, which makes one step.
        std::function<void()> edit;
    };
    const Kind kinds[] = {
        { "slider with its edit box and buttons", L"距離",
            [this] {
                auto& row = find<EffectItemNumberControl>(L"距離");
                auto& s = *row.startSlider;
                Rects parts { row.visibleRect, s.button->visibleRect };
                // The two step buttons are listed only when shown, since a hidden one has no place
                // that a user could press.
                for (Control::RepeatClickButtonControl* b : { s.decrement.get(), s.increment.get() })
                    if (b->visible)
                        parts.push_back(b->visibleRect);
                return Parts { &row, parts };
            },
            [this] { enterInto(find<EffectItemNumberControl>(L"距離").startSlider->button->visibleRect, L"7"); } },
        { "check", L"反転",
            [this] {
                auto& row = find<EffectItemCheckControl>(L"反転");
                return Parts { &row, { row.visibleRect, row.checkBox->visibleRect } };
            },
            [this] { clickOn(find<EffectItemCheckControl>(L"反転").checkBox->visibleRect); } },
        { "choice list", L"形",
            [this] {
                auto& row = find<EffectItemSelectControl>(L"形");
                return Parts { &row, { row.visibleRect, row.button->visibleRect } };
            },
            [this] {
                auto& button = *find<EffectItemSelectControl>(L"形").button;
                clickOn(button.visibleRect);
                // A fatal check inside a lambda leaves the lambda only; the test itself goes on
                // and then fails at the count of steps.
                ASSERT_TRUE(Window::ListBox::isShown());
                // With the list open, one notch of the wheel moves the choice to a neighbouring
                // entry, which is the edit wanted here; the list is closed after it.
                wheel(button.visibleRect, -120);
                Window::ListBox::hide();
            } },
        { "file", L"一覧",
            [this] {
                auto& row = find<EffectItemFileControl>(L"一覧");
                return Parts { &row, { row.visibleRect, row.label->visibleRect, row.pathText->visibleRect } };
            },
            [this] { clickOn(find<EffectItemFileControl>(L"一覧").label->visibleRect); } },
        { "colour", L"線色",
            [this] {
                auto& row = find<EffectItemColorControl>(L"線色");
                return Parts { &row,
                    { row.visibleRect, row.label->visibleRect, row.input->button->visibleRect,
                        row.pickButton->visibleRect } };
            },
            [this] { enterInto(find<EffectItemColorControl>(L"線色").input->button->visibleRect, L"00ff00"); } },
        { "text", L"文字",
            [this] {
                auto& row = find<EffectItemTextControl>(L"文字");
                return Parts { &row, { row.visibleRect, row.edit->visibleRect } };
            },
            [this] {
                clickOn(find<EffectItemTextControl>(L"文字").edit->visibleRect);
                type(L"A");
            } },
    };

    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        auto [row, parts] = kind.parts();
        reveal(*row);
        // Scrolling the row into view has moved it, so the rectangles are fetched a second time;
        // those from before would send the input to another row.
        std::tie(row, parts) = kind.parts();
        EXPECT_FALSE(row->enabled);
        const std::string project = serialise(true);
        const size_t stepsBefore = steps();
        for (const Window::MouseRect& part : parts) {
            // A part without width would let the gestures miss it, and the checks below would then
            // pass without having tested anything.
            ASSERT_GT(part.w, 0);
            poke(part);
            runPosted();
            const Window::WindowMouse* focused = focus();
            // Either nothing has the focus or a part that accepts input does, such as one in an
            // enabled row; a greyed part must not hold it.
            EXPECT_TRUE(!focused || focused->acceptsInput()) << "no part of a greyed row has the keyboard";
        }
        EXPECT_EQ(serialise(true), project);
        EXPECT_EQ(steps(), stepsBefore) << "a greyed row leaves no step";
        EXPECT_EQ(dialogs, 0) << "no file dialog";
        // The right button offers the block's menu, not the edits of a field.
        const auto entries = menuOf([&] { contextMenuAt(kind.parts().second.back()); });
        EXPECT_TRUE(has(entries, L"設定を初期化"));
        // Selecting all belongs to an edit field's own menu, so finding it here would mean that
        // the greyed field had answered the right button.
        EXPECT_FALSE(has(entries, L"すべてを選択"));
    }

    // A number row's name opens its movement menu only while the row is enabled.
    {
        auto& row = find<EffectItemNumberControl>(L"距離");
        reveal(row);
        const Window::MouseRect& r = find<EffectItemNumberControl>(L"距離").visibleRect;
        // Eight pixels from the row's left end lies on the name, clear of the slider. The same
        // click is made again once the row is enabled, and there it must open the menu.
        EXPECT_TRUE(menuOf([&] { click(r.x + 8, r.y + r.h / 2); }).empty());
    }
    // A file dropped on the block goes nowhere while its file row is greyed.
    {
        const std::string project = serialise(true);
        // The same file is dropped at the same row after the switch is on, and there it is taken,
        // so the path itself is not what stops it here.
        drop(find<EffectItemFileControl>(L"一覧").visibleRect, L"/tmp/dropped.txt");
        runPosted();
        EXPECT_EQ(serialise(true), project);
    }
    // Tab from the enabled name field skips the greyed colour and text fields.
    {
        auto& name = find<EffectItemStringControl>(L"名前");
        reveal(name);
        clickOn(find<EffectItemStringControl>(L"名前").edit->visibleRect);
        ASSERT_EQ(focus(), find<EffectItemStringControl>(L"名前").edit.get());
        type(L"\t");
        // The name is the one enabled field that Tab can stop at, so the search for the next one
        // comes round to where it began.
        EXPECT_EQ(focus(), find<EffectItemStringControl>(L"名前").edit.get());
        key(13);
        Window::WindowMouseService::instance().killFocus(nullptr);
    }

    // The switch enables every row at once.
    {
        auto& on = find<EffectItemCheckControl>(L"有効");
        reveal(on);
        clickOn(find<EffectItemCheckControl>(L"有効").checkBox->visibleRect);
        runPosted();
    }
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        reveal(*kind.parts().first);
        EXPECT_TRUE(kind.parts().first->enabled);
        const std::string project = serialise(true);
        const size_t stepsBefore = steps();
        kind.edit();
        runPosted();
        // Taking the focus away ends an open edit, so that typed text is committed before the
        // project is compared and the steps are counted.
        Window::WindowMouseService::instance().killFocus(nullptr);
        runPosted();
        EXPECT_NE(serialise(true), project);
        // Exactly one more: typing several characters or turning the wheel in an open list must
        // not leave a step for each event.
        EXPECT_EQ(steps(), stepsBefore + 1);
    }
    // The one dialog comes from the edit of the file row just now; the greyed rows opened none.
    EXPECT_EQ(dialogs, 1);
    {
        auto& name = find<EffectItemStringControl>(L"名前");
        reveal(name);
        clickOn(find<EffectItemStringControl>(L"名前").edit->visibleRect);
        type(L"\t");
        EXPECT_EQ(focus(), find<EffectItemColorControl>(L"線色").input->edit.get()) << "tab reaches the colour";
        Window::WindowMouseService::instance().killFocus(nullptr);
    }
    {
        const size_t stepsBefore = steps();
        drop(find<EffectItemFileControl>(L"一覧").visibleRect, L"/tmp/dropped.txt");
        runPosted();
        EXPECT_EQ(steps(), stepsBefore + 1);
        // The added effect is the last of the object. The cast to a reference throws if it is some
        // other type, so the check cannot read the wrong effect.
        EXPECT_EQ(dynamic_cast<Switched&>(*object->effects.back()).list.path, L"/tmp/dropped.txt");
    }
    {
        auto& row = find<EffectItemNumberControl>(L"距離");
        reveal(row);
        const Window::MouseRect& r = find<EffectItemNumberControl>(L"距離").visibleRect;
        EXPECT_FALSE(menuOf([&] { click(r.x + 8, r.y + r.h / 2); }).empty()) << "the movement menu";
    }

    // Undoing every step down to the switch greys the rows again.
    while (dynamic_cast<Switched&>(*object->effects.back()).on.value && undo->canUndo()) {
        // The number of steps need not be known: the loop stops when the switch reads off, and
        // canUndo ends it if that never happens. The effect is looked up again on each pass, as an
        // undo may have replaced it.
        undo->undo(*service);
        runPosted();
    }
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        EXPECT_FALSE(kind.parts().first->enabled);
    }
}

TEST_F(DisabledRow, TheLoopCheckTakesPressesOnlyWhileThePictureIsAMovie)
{
    auto object = focusFigure({ L"画像合成" });
    // Found by type, because the figure has effects of its own beside the one added.
    Effect::ImageComposite* found = nullptr;
    for (const auto& effect : object->effects)
        if (auto* composite = dynamic_cast<Effect::ImageComposite*>(effect.get()))
            found = composite;
    ASSERT_NE(found, nullptr);
    Effect::ImageComposite& composite = *found;
    struct Row {
        const char* what;
        // The rows run in order on one object, so each starts from the picture the last one left.
        // The movie comes twice to show that the check is enabled again after a still image, not
        // just the first time.
        const wchar_t* picture; // chosen through the picture's row; null keeps the current one
        bool enabled;
    };
    const Row rows[] = {
        { "nothing chosen yet", nullptr, false },
        { "a movie", L"/media/clip.avi", true },
        { "a still image", L"/media/photo.png", false },
        { "a movie again", L"/media/clip.avi", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.picture) {
            // Goes through the picture's row and not straight to the item, so the change makes its
            // undo step and refreshes the rows that depend on it.
            find<EffectItemMediaFileControl>(L"画像").updateFile(row.picture);
            runPosted();
        }
        reveal(find<EffectItemCheckControl>(L"ループ再生"));
        // Looked up after reveal, so that both the row and its rectangles are the present ones.
        auto& loop = find<EffectItemCheckControl>(L"ループ再生");
        EXPECT_EQ(loop.enabled, row.enabled);
        EXPECT_EQ(loop.checkBox->acceptsInput(), row.enabled) << "the box goes with its row";
        const bool before = composite.loopPlayback.value != 0;
        const std::string project = serialise(true);
        const size_t stepsBefore = steps();
        // A press on the box, then one on the label beside it.
        clickOn(loop.checkBox->visibleRect);
        runPosted();
        EXPECT_EQ(composite.loopPlayback.value != 0, row.enabled ? !before : before) << "the box";
        auto& again = find<EffectItemCheckControl>(L"ループ再生");
        // Twenty pixels right of the box, at half the row's height, is on the label, which toggles
        // the check just as the box does.
        click(again.checkBox->visibleRect.x + again.checkBox->visibleRect.w + 20,
            again.visibleRect.y + again.visibleRect.h / 2);
        runPosted();
        // Holds in both cases: an enabled row has been toggled twice and is back where it was, and
        // a greyed one has not been touched. The counts below tell the two apart.
        EXPECT_EQ(composite.loopPlayback.value != 0, before);
        if (row.enabled) {
            EXPECT_EQ(steps(), stepsBefore + 2) << "the label toggles back";
        } else {
            EXPECT_EQ(steps(), stepsBefore) << "a greyed row leaves no step";
            EXPECT_EQ(serialise(true), project);
        }
    }
    // Undoing the last picture (a movie) back to the still image greys the check again.
    undo->undo(*service);
    runPosted();
    // The last row made three steps: the picture, the press on the box and the press on the label.
    // They come back in reverse, so the label's is already undone, this one is the box's, and the
    // next brings back photo.png.
    undo->undo(*service);
    runPosted();
    undo->undo(*service);
    runPosted();
    EXPECT_EQ(composite.picture.path, L"/media/photo.png");
    EXPECT_FALSE(find<EffectItemCheckControl>(L"ループ再生").enabled);
}

TEST_F(DisabledRow, TheSceneChangesAngleTakesADragOnlyForAChangeThatReadsIt)
{
    auto object = add(0, 0, 99, L"シーンチェンジ");
    service->setFocusObject(object);
    runPosted();
    // Looks the row up on each use, because choosing another kind of change may rebuild the rows
    // and leave an older reference dangling.
    auto angle = [this]() -> EffectItemNumberControl& { return find<EffectItemNumberControl>(L"角度"); };
    auto drag = [this, &angle] {
        reveal(angle());
        const auto [x, y] = centre(angle().startSlider->button->visibleRect);
        move(x, y);
        press(x, y);
        // Four moves with the button held, 40 pixels in all, so that an enabled slider gets past
        // any small first movement and changes its value several times within the one drag.
        for (int dx = 10; dx <= 40; dx += 10)
            move(x + dx, y);
        release(x + 40, y);
        runPosted();
    };
    const std::string project = serialise(true);
    const size_t stepsBefore = steps();
    EXPECT_FALSE(angle().enabled) << "the cross fade reads no angle";
    EXPECT_FALSE(find<EffectItemCheckControl>(L"反転").enabled);
    drag();
    EXPECT_EQ(serialise(true), project);
    EXPECT_EQ(steps(), stepsBefore);

    // スライド reads the angle and the reversal.
    find<EffectItemSelectControl>(L"種類").select(5);
    runPosted();
    EXPECT_TRUE(angle().enabled);
    EXPECT_TRUE(find<EffectItemCheckControl>(L"反転").enabled);
    // The choice enables just what it reads: the number of divisions stays greyed while the angle
    // and the reversal come alive.
    EXPECT_FALSE(find<EffectItemNumberControl>(L"分割数").enabled);
    // Taken after the choice, which is an edit of its own, so that the difference below counts the
    // drag alone.
    const size_t chosen = steps();
    drag();
    EXPECT_EQ(steps(), chosen + 1);
}

} // namespace
