// Each kind of item row edited once on the real setting pane over the real registry, by
// the keyboard or the mouse as a user does: one undo step per edit, and undo and redo
// give back the project byte for byte. Kinds the built-in effects lack come from a small
// filter registered for the test.
#include "ui/settings/SettingPaneFixture.h"

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "builtin/common/EffectNotice.h"
#include "edit/EditService.h"
#include "edit/Project.h"
#include "edit/Scene.h"
#include "effect/context/SceneLookup.h"
#include "effect/item/EffectItemButton.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemCheckButton.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemComboFile.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemFontSelect.h"
#include "effect/item/EffectItemGroupLabel.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemLayerRange.h"
#include "effect/item/EffectItemMaskSelect.h"
#include "effect/item/EffectItemMediaFile.h"
#include "effect/item/EffectItemScene.h"
#include "effect/item/EffectItemSelect.h"
#include "effect/item/EffectItemSelectButton.h"
#include "effect/item/EffectItemString.h"
#include "effect/item/EffectItemText.h"
#include "effect/item/FontSelectList.h"
#include "foundation/EffectOptionTables.h"
#include "foundation/SettingService.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "foundation/TranslateService.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/CacheService.h"
#include "ui/settings/EffectItemButtonControl.h"
#include "ui/settings/EffectItemColorControl.h"
#include "ui/settings/EffectItemComboFileControl.h"
#include "ui/settings/EffectItemFileControl.h"
#include "ui/settings/EffectItemFontSelectControl.h"
#include "ui/settings/EffectItemGroupLabelControl.h"
#include "ui/settings/EffectItemIntegerControl.h"
#include "ui/settings/EffectItemLayerRangeControl.h"
#include "ui/settings/EffectItemMaskSelectControl.h"
#include "ui/settings/EffectItemMediaFileControl.h"
#include "ui/settings/EffectItemSceneControl.h"
#include "ui/settings/EffectItemSelectButtonControl.h"
#include "ui/settings/EffectItemSelectControl.h"
#include "ui/settings/EffectItemStringControl.h"
#include "ui/settings/EffectItemTextControl.h"
#include "window/ListBox.h"
#include "window/PopupMenu.h"
#include "window/control/BitmapButtonControl.h"
#include "window/control/ButtonInputControl.h"
#include "window/control/EditControl.h"
#include "window/control/SliderInputControl.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextButtonWheelControl.h"
#include "window/control/TextClearButtonControl.h"

// After the project's headers: Qt's keyword macros would rewrite their names.
#include "support/MenuAnswer.h"
#include "window/PopupMenuProbe.h"

namespace {

using namespace Component;

// Global because the registry creates the effect itself, which leaves a test no object to hand a
// counter to. The test that presses the button sets it back to zero first.
int buttonPresses = 0;

// The kinds no built-in effect has: a string, a layer range, a mask source with its
// scene-length check, a media source and a push button, under two group headings.
class OtherRows : public Effect::EffectBase {
public:
    // The Japanese name given here is what the registry and the tests use to put the filter on an
    // object.
    OtherRows()
        : EffectBase(L"テスト項目", typeFilter, mediaVideo, mediaVideo, L"テスト")
    {
    }
    // Each object gets a new effect with items of its own, so values edited on one do not show up
    // on another.
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<OtherRows>(); }

    // Items join the list as the members are constructed, so their order here is the order of the
    // rows. A heading covers the rows up to the next heading, which for this one is the name row
    // alone; the folding test counts on that.
    Effect::EffectItemGroupLabel first { items, L"文字" };
    Effect::EffectItemString name { items, L"名前", L"abc" };
    Effect::EffectItemGroupLabel second { items, L"素材" };
    // Declared ahead of the mask item, which is given its address.
    Effect::EffectItemCheck fit { items, L"シーンの長さを合わせる", false, false };
    Effect::EffectItemMaskSelect mask { items, L"マスクの種類", SettingPaneTest::shapes().get(), nullptr, &fit };
    Effect::EffectItemMediaFile media { items, L"画像", L"Image\0*.png\0" };
    // The action has no captures and no access to the effect; it can do no more than count the
    // press.
    Effect::EffectItemButton push { items, L"実行", [] { ++buttonPresses; }, 0.0f, 0.5f };
    Effect::EffectItemFile list { items, L"一覧", L"Text (*.txt)\0*.txt\0" };
};

// A control object's first effect with the layer range of the layers below it.
class RangeControl : public Effect::EffectBase {
public:
    RangeControl()
        : EffectBase(L"テスト制御", typeControl, mediaVideo, L"テスト")
    {
    }
    // As with the filter above, each object gets its own effect and so its own range value.
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<RangeControl>(); }
    // Gives code that knows the effect by its base class access to the item declared below.
    Effect::EffectItemLayerRange& getLayerRange() override { return range; }

    Effect::EffectItemLayerRange range { items, L"対象レイヤー数", 0, 0, 100 };
};

class ItemRowEdit : public SettingPaneTest::PaneFixture {
protected:
    void SetUp() override
    {
        // Comes first, because the registry and the edit service used below belong to the base
        // fixture.
        PaneFixture::SetUp();
        ASSERT_TRUE(effects->registry->registerEffect<OtherRows>());
        ASSERT_TRUE(effects->registry->registerEffect<RangeControl>());
        // Scenes are looked up in the project being edited, as the program does.
        Effect::SceneLookup::set({ {}, [this](int number) -> std::optional<std::wstring> {
                                      auto scene = service->findScene(number);
                                      // An unknown number gives no value, which is different from
                                      // a known scene with an empty name; a row can then still
                                      // fall back to a text made from the number.
                                      return scene ? std::optional<std::wstring>(scene->name) : std::nullopt;
                                  } });
        pane().openFile = [this](std::wstring& path, const std::wstring& filter) {
            // Recorded before the cancel check, so the filter is known even when no file is
            // chosen.
            lastFilter = filter;
            // An empty choice acts as a cancelled dialog. The chosen path stays in force until a
            // test sets another, so every later dialog of that test returns it again.
            if (chosenFile.empty())
                return false;
            path = chosenFile;
            return true;
        };
        pane().fileFilter = [](SettingComponent::FileKind kind) {
            // The length is given because the text contains zero characters, where a plain
            // conversion would stop. Video, a zero, *.mp4 and a zero make 5 + 1 + 5 + 1 = 12.
            return kind == SettingComponent::FileKind::video ? std::wstring(L"Video\0*.mp4\0", 12)
                                                             : std::wstring(L"Image\0*.png\0", 12);
        };
    }
    void TearDown() override
    {
        // The lookup captured this fixture, so it is taken away before the service it asks and the
        // fixture itself are gone.
        Effect::SceneLookup::set({});
        PaneFixture::TearDown();
    }
    // A new object of that input over frames 0 … 99 on layer 0, focused in the pane.
    std::shared_ptr<Edit::Object> focusNew(const wchar_t* input)
    {
        // The arguments are the layer, the first and the last frame, then the name of the input.
        auto object = add(0, 0, 99, input);
        service->setFocusObject(object);
        return object;
    }
    // The row of that item, scrolled into view.
    template <class Row> Row& shown(const wchar_t* itemName)
    {
        auto& row = find<Row>(itemName);
        // A press goes to a position in the window, so a row below the visible part has to be
        // scrolled up before its rectangle can be clicked. Rows near the top are reached with find
        // alone.
        reveal(row);
        return row;
    }
    // Opens a row's list with a click and takes the next row with one wheel notch
    // towards the user, as the list does.
    void pickNextInList(Control::TextButtonWheelControl& button)
    {
        // No text field keeps the focus (and with it the wheel).
        Window::WindowMouseService::instance().killFocus(nullptr);
        clickOn(button.visibleRect);
        // A failed ASSERT leaves this helper and not the test that called it; the value checks
        // after the step then fail as well.
        ASSERT_TRUE(Window::ListBox::isShown());
        // There is one list for the whole program, so its owner tells whether this row opened it
        // or another one did.
        ASSERT_EQ(Window::ListBox::owner(), &button);
        // 120 is one notch of the wheel, and the minus sign turns it towards the user, to the
        // following row.
        wheel(button.visibleRect, -120);
        // The wheel has already applied the choice. The list is closed so that it does not stay
        // open over the next press.
        Window::ListBox::hide();
    }
    // Searches the effects in their order on the object and returns the first item of that name,
    // so a name used by two effects means the earlier one. A missing name throws, which fails the
    // test at once instead of handing back a null reference.
    template <class T> T& item(const std::shared_ptr<Edit::Object>& object, const wchar_t* name)
    {
        for (const auto& effect : object->effects)
            for (auto* each : effect->items)
                if (each->name == name)
                    return each->to<T>();
        throw std::runtime_error("no such item");
    }

    std::wstring chosenFile;
    std::wstring lastFilter;
};

// Texts of one paint, measured as charWidth pixels a character (a colour row's readout
// beside its swatch must not show cut: "255,255,2" reads as another colour).
struct TextRecorder : Window::Painter {
    // Pixels per character; a test varies it to make the same text fit or not.
    int charWidth = 7;
    std::vector<std::pair<std::wstring, int>> texts; // text and the width of its box
    void fillRect(int, int, int, int, uint32_t) override { }
    void drawText(int, int, int w, int, const std::wstring& text, uint32_t, const Window::TextFormat&) override
    {
        // The position is dropped: whether a text is cut depends on the width of its box alone.
        texts.emplace_back(text, w);
    }
    void measureText(const std::wstring& text, const Window::TextFormat&, int& width, int& height) override
    {
        // Strictly proportional to the number of characters, so a test can work out beforehand at
        // which character width a text stops fitting.
        width = charWidth * int(text.size());
        height = 14;
    }
};

TEST_F(ItemRowEdit, AColourRowsReadoutIsDrawnWholeOrNotAtAll)
{
    focusFigure({});
    auto& row = find<EffectItemColorControl>(L"色");
    ASSERT_FALSE(row.valueText.empty());
    // The space for the text runs from the right edge of the swatch to the right edge of the value
    // area.
    const int room = row.valueArea().x + row.valueArea().w - (row.swatchRect().x + row.swatchRect().w);
    // Guards the cases below: with hardly any room, even one pixel per character might not fit and
    // the first case would mean nothing.
    ASSERT_GT(room, 10);
    struct Case {
        const char* what;
        int charWidth;
        bool drawn;
    };
    const int length = int(row.valueText.size());
    // The middle case takes the smallest character width that no longer fits. With a room of 80, a
    // margin of 4 and 11 characters, 76 / 11 gives 6, plus one is 7, and 77 pixels are more than
    // the 76 there are.
    const Case cases[] = {
        { "fits", 1, true },
        { "one pixel too wide", (room - row.marginWidth) / length + 1, false },
        { "far too wide", room, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextRecorder painter;
        painter.charWidth = c.charWidth;
        row.paintValue(painter);
        bool found = false;
        // Other texts may be painted as well; the readout is recognised by its full text, so a
        // shortened one counts as not drawn.
        for (const auto& [text, width] : painter.texts)
            if (text == row.valueText) {
                found = true;
                EXPECT_GE(width, c.charWidth * length) << "drawn whole";
            }
        EXPECT_EQ(found, c.drawn);
    }
}

TEST_F(ItemRowEdit, TypingAHexColourIsOneStepAndLeavingTheFieldShowsItInLowerCase)
{
    auto object = focusFigure({});
    oneStep([&] {
        // Looked up inside the step, so that the row used is the one the pane has at that moment.
        auto& row = find<EffectItemColorControl>(L"色");
        // The field is hidden behind its button until the click opens it for typing.
        clickOn(row.input->button->visibleRect);
        ASSERT_TRUE(row.input->edit->visible);
        type(L"FF8000");
        key(13);
    });
    const auto& colour = item<Effect::EffectItemColor>(object, L"色");
    // The six digits are three pairs: FF is 255, 80 is 128 and 00 is 0.
    EXPECT_EQ((std::array<int, 3> { colour.red, colour.green, colour.blue }), (std::array<int, 3> { 255, 128, 0 }));
    auto& row = find<EffectItemColorControl>(L"色");
    // The capitals typed are gone, because the field shows the stored colour written out again and
    // not the text as entered.
    EXPECT_EQ(row.input->valueText, L"ff8000");
    EXPECT_EQ(row.valueText, L"255,128,0");

    // A text that is not a colour changes nothing and makes no step.
    const size_t before = steps();
    enterInto(row.input->button->visibleRect, L"zz0000");
    // Lets the work that was put off run first; a step recorded late would otherwise escape the
    // count below.
    runPosted();
    EXPECT_EQ(colour.red, 255);
    EXPECT_EQ(steps(), before);
}

TEST_F(ItemRowEdit, ATypedColourReachesEverySelectedObjectInOneStep)
{
    auto first = focusFigure({});
    auto second = add(1, 0, 99);
    // Both objects are selected, but the pane shows the rows of the focused one, so the second can
    // change only through the selection.
    select({ first, second });
    service->setFocusObject(first);
    oneStep([&] {
        auto& row = find<EffectItemColorControl>(L"色");
        enterInto(row.input->button->visibleRect, L"00ff00");
    });
    EXPECT_EQ(item<Effect::EffectItemColor>(second, L"色").green, 255);
    // Green alone could come from a white default; red at zero shows that the whole colour was
    // carried over.
    EXPECT_EQ(item<Effect::EffectItemColor>(second, L"色").red, 0);
}

TEST_F(ItemRowEdit, APickThatRecordsNothingKeepsTheRedoStepsAndTheChangedMark)
{
    auto object = focusFigure({});
    {
        auto& row = find<EffectItemColorControl>(L"色");
        enterInto(row.input->button->visibleRect, L"102030");
        runPosted();
    }
    // Leaves one step to redo, which is what a step recorded by mistake would wipe out.
    undo->undo(*service);
    runPosted();
    ASSERT_TRUE(undo->canRedo());
    // Set to zero by hand so that any change recorded during the cancelled pick would show.
    undo->modified = 0;
    auto& row = find<EffectItemColorControl>(L"色");
    clickOn(row.pickButton->visibleRect);
    EXPECT_TRUE(row.picking);
    // While the pick is on, the readout gives way to a prompt to click on a colour.
    EXPECT_EQ(row.valueText, L"マウスクリックで色を取得");
    // The pick is cancelled (another control took it over, or Esc).
    row.procColorPick(nullptr);
    runPosted();
    EXPECT_FALSE(row.picking);
    // Starting the pick and giving it up must both leave the history alone, since recording a new
    // step drops the steps that could be redone.
    EXPECT_TRUE(undo->canRedo());
    EXPECT_EQ(undo->modified, 0);
    // A picked colour is one step.
    undo->redo(*service);
    runPosted();
    oneStep([&] {
        const Window::PickedColor picked { 1, 2, 3 };
        // The result is handed straight to the row, without a press on the button or on the
        // screen.
        find<EffectItemColorControl>(L"色").procColorPick(&picked);
    });
    EXPECT_EQ(item<Effect::EffectItemColor>(object, L"色").blue, 3);
}

TEST_F(ItemRowEdit, TheFigureListTakesTheNextFigureAndTheFileDialogAFile)
{
    auto object = focusFigure({});
    auto& figure = item<Effect::EffectItemComboFile>(object, L"図形の種類");
    // Copied before the edit, because the item read through the reference changes with it.
    const int first = figure.figureIndex;
    oneStep([&] { pickNextInList(*find<EffectItemComboFileControl>(L"図形の種類").button); });
    // The choices are ordered by their index, so the expected figure is the entry that follows the
    // old one, whatever gap lies between the two numbers.
    EXPECT_EQ(figure.figureIndex, std::next(figure.list->choices.find(first))->first);
    EXPECT_EQ(find<EffectItemComboFileControl>(L"図形の種類").button->text,
        std::wstring(figure.list->choices.at(figure.figureIndex)));

    chosenFile = System::toWide(VETREL2_FIXTURES "/svg/mono.svg");
    // The row's label opens the file dialog, while its button opens the list.
    oneStep([&] { clickOn(find<EffectItemComboFileControl>(L"図形の種類").label->visibleRect); });
    // -1 says that the shape comes from a file and not from the built-in figures; the button then
    // shows the file's name without its folder.
    EXPECT_EQ(figure.figureIndex, -1);
    EXPECT_EQ(find<EffectItemComboFileControl>(L"図形の種類").button->text, L"mono.svg");
}

TEST_F(ItemRowEdit, TheOutputsBlendModeListAndATextObjectsRows)
{
    auto text = focusNew(L"テキスト");
    auto& blend = item<Effect::EffectItemSelect>(text, L"合成モード");
    oneStep([&] { pickNextInList(*find<EffectItemSelectControl>(L"合成モード").button); });
    // A new object starts at the first blend mode, so one notch has to reach the second entry.
    EXPECT_EQ(blend.value, std::next(blend.list->choices.begin())->first);

    // The decoration button's menu.
    auto& decoration = item<Effect::EffectItemSelectButton>(text, L"文字装飾");
    // Two places after the first entry. The text is taken from the item's own list, so the test
    // does not depend on the wording.
    const std::wstring third = std::next(decoration.list->choices.begin(), 2)->second;
    oneStep([&] {
        Window::PopupMenu menu;
        // The menu is filled but not opened on the screen; choose runs the entry with that text.
        find<EffectItemSelectButtonControl>(L"文字装飾").fillChoiceMenu(menu);
        choose(menu, third);
    });
    EXPECT_EQ(find<EffectItemSelectButtonControl>(L"文字装飾").button->text, third);

    // One typed character is one step; the field follows an undo of the same length.
    auto& content = item<Effect::EffectItemText>(text, L"テキスト");
    oneStep([&] {
        auto& row = shown<EffectItemTextControl>(L"テキスト");
        clickOn(row.edit->visibleRect);
        // Typing goes to the control that has the focus, so this is checked before the character
        // is sent.
        ASSERT_EQ(Window::WindowMouseService::instance().focusMouse(), row.edit.get());
        type(L"A");
        EXPECT_EQ(row.edit->text, L"A");
    });
    EXPECT_EQ(content.text, L"A");
    oneStep([&] {
        auto& row = find<EffectItemTextControl>(L"テキスト");
        clickOn(row.edit->visibleRect);
        // The backspace removes the A and leaves the field empty, which the undo below has to
        // bring back.
        type(L"\b");
    });
    undo->undo(*service);
    runPosted();
    EXPECT_EQ(find<EffectItemTextControl>(L"テキスト").edit->text, L"A");
    // An edit elsewhere of the same length (the text pane's) shows as well.
    {
        // The change is made inside an update section, which tells the pane about it when the
        // block ends; the posted work then refreshes the row.
        Edit::UpdateSection section(*service);
        section.updateSetting = true;
        // A and B are both one character long, so a field that compared lengths alone would go on
        // showing A.
        content.text = L"B";
    }
    runPosted();
    EXPECT_EQ(find<EffectItemTextControl>(L"テキスト").edit->text, L"B");
}

TEST_F(ItemRowEdit, ATextRowsRightClickMenuIsTheFieldsOwn)
{
    auto text = focusNew(L"テキスト");
    auto& content = item<Effect::EffectItemText>(text, L"テキスト");
    // Fetches the field anew on each use, since an edit may give the pane other row controls.
    auto field = [this] { return find<EffectItemTextControl>(L"テキスト").edit.get(); };
    // Kept as a function because answerMenu has to call it itself: the menu opens during the click
    // and is answered there.
    auto rightClick = [&] {
        const auto [x, y] = centre(field()->visibleRect);
        move(x, y);
        mouse(Kind::rightDown, x, y);
        mouse(Kind::rightUp, x, y);
    };
    clickOn(shown<EffectItemTextControl>(L"テキスト").edit->visibleRect);
    type(L"ab");
    runPosted();
    ASSERT_EQ(content.text, L"ab");
    // The field still has the focus after the posted work, so the right click acts on the field
    // being typed in.
    ASSERT_EQ(Window::WindowMouseService::instance().focusMouse(), field());

    // With nothing selected there is nothing to cut, copy or delete, so those entries are missing.
    // Once all is selected they appear and the entry for selecting everything goes.
    EXPECT_EQ(SettingPaneTest::answerMenu(rightClick, L"すべてを選択"),
        (std::vector<std::wstring> { L"貼り付け", L"すべてを選択" }));
    oneStep([&] {
        EXPECT_EQ(SettingPaneTest::answerMenu(rightClick, L"切り取り"),
            (std::vector<std::wstring> { L"切り取り", L"コピー", L"貼り付け", L"削除" }));
    });
    EXPECT_EQ(content.text, L"");
    // The cut left ab on the clipboard, and pasting does not use it up: the first paste into the
    // empty field gives ab, the second gives abab.
    for (const wchar_t* expected : { L"ab", L"abab" }) {
        clickOn(field()->visibleRect);
        oneStep([&] { SettingPaneTest::answerMenu(rightClick, L"貼り付け"); });
        EXPECT_EQ(content.text, expected);
    }
}

TEST_F(ItemRowEdit, TheFontListTakesAnotherFamily)
{
    auto text = focusNew(L"テキスト");
    auto& font = item<Effect::EffectItemFontSelect>(text, L"フォント");
    // The families come from the machine the test runs on, and with a single one there is no other
    // to change to.
    if (font.list->choices.size() < 2)
        GTEST_SKIP() << "fewer than two font families installed";
    oneStep([&] {
        auto& row = find<EffectItemFontSelectControl>(L"フォント");
        if (font.value == font.list->choices.rbegin()->first)
            wheel(row.button->visibleRect, 120); // stays: the list is not open
        pickNextInList(*row.button);
    });
    // The font menu names a family; an unknown one takes the default family.
    pane().fontMenu = [](Window::BaseMenu& menu, const std::wstring&, std::function<void(const std::wstring&)> chosen) {
        // The callback is copied into the entry, because it is called when the entry is chosen,
        // after this function has returned.
        menu.insertItem(L"first", [chosen] { chosen(L""); });
    };
    auto& row = find<EffectItemFontSelectControl>(L"フォント");
    Window::PopupMenu menu;
    row.fillFontMenu(menu);
    choose(menu, L"first");
    EXPECT_EQ(font.value, Effect::FontSelectList::defaultIndex());
}

TEST_F(ItemRowEdit, AFileComesFromTheDialogAndTheClearButtonTakesItAway)
{
    auto object = focusFigure({ L"テスト項目" });
    auto& file = item<Effect::EffectItemFile>(object, L"一覧");
    // The test does not write this file; the row takes the path from the dialog as it is.
    chosenFile = L"/tmp/names.txt";
    oneStep([&] {
        auto& row = shown<EffectItemFileControl>(L"一覧");
        clickOn(row.label->visibleRect);
    });
    EXPECT_EQ(file.path, chosenFile);
    // The expected text is given its length because of the zeros inside it: 12 characters for the
    // name, a zero, 5 for the pattern and the closing zero make 19.
    EXPECT_EQ(lastFilter, std::wstring(L"Text (*.txt)\0*.txt", 19)) << "the item's own filter";
    EXPECT_EQ(find<EffectItemFileControl>(L"一覧").pathText->text, L"names.txt");
    oneStep([&] {
        auto& row = shown<EffectItemFileControl>(L"一覧");
        // The clear button sits at the right end of the path text, three pixels inside the edge.
        // The pointer first enters the text near its left end and then moves over, as a hand
        // would, before it presses there. In a text 200 wide at x 50 that is 54, then 247.
        const Window::MouseRect r = row.pathText->visibleRect;
        move(r.x + 4, r.y + r.h / 2);
        move(r.x + r.w - 3, r.y + r.h / 2);
        press(r.x + r.w - 3, r.y + r.h / 2);
        release(r.x + r.w - 3, r.y + r.h / 2);
    });
    // Clearing empties the path, and the row shows the words for nothing chosen in its place.
    EXPECT_TRUE(file.path.empty());
    EXPECT_EQ(find<EffectItemFileControl>(L"一覧").pathText->text, L"未選択");
}

TEST_F(ItemRowEdit, AnIntegerTypedAsAnExpressionIsOneStep)
{
    auto wave = focusNew(L"音声波形表示");
    oneStep([&] {
        auto& slider = *shown<EffectItemIntegerControl>(L"横解像度").slider;
        // The number is a button until it is clicked, and then the edit field takes its place.
        clickOn(slider.button->visibleRect);
        ASSERT_TRUE(slider.edit->visible);
        type(L"2*(3+4)");
        key(13);
    });
    // The brackets count first: 3 + 4 is 7, and twice that is 14. Reading from left to right
    // without them would give 10.
    EXPECT_EQ(item<Effect::EffectItemInteger>(wave, L"横解像度").value, 14);
}

// The waveform's preset button opens the menu of the grid presets; each sets the six grid
// items of the object shown in one step.
TEST_F(ItemRowEdit, TheWaveformPresetButtonSetsTheGridInOneStep)
{
    auto wave = focusNew(L"音声波形表示");
    auto& across = item<Effect::EffectItemInteger>(wave, L"横解像度");
    auto& down = item<Effect::EffectItemInteger>(wave, L"縦解像度");
    auto& spaceAcross = item<Effect::EffectItemInteger>(wave, L"横スペース");
    auto& spaceDown = item<Effect::EffectItemInteger>(wave, L"縦スペース");
    auto& spectrum = item<Effect::EffectItemCheckButton>(wave, L"スペクトラム表示");
    auto& mirror = item<Effect::EffectItemCheckButton>(wave, L"ミラー表示");
    std::vector<std::wstring> offered;
    for (const auto& preset : System::EffectOptions::waveformPresets) {
        SCOPED_TRACE(System::toNarrow(preset.text));
        // A grid none of the presets has, so that every preset changes something.
        across.value = 7;
        // These values are written straight into the items and outside the step below, so the step
        // holds nothing but the preset's change.
        down.value = 9;
        spaceAcross.value = 3;
        spaceDown.value = 4;
        spectrum.value = 1;
        mirror.value = 1;
        oneStep([&] {
            auto& row = shown<EffectItemButtonControl>(L"波形のプリセット");
            ASSERT_TRUE(row.button->enabled);
            // Choosing the entry happens while the click is being handled; the labels seen in the
            // menu come back as the result.
            offered = SettingPaneTest::answerMenu([&] { clickOn(row.button->visibleRect); }, preset.text);
        });
        EXPECT_EQ(across.value, preset.horizontalResolution);
        EXPECT_EQ(down.value, preset.verticalResolution);
        EXPECT_EQ(spaceAcross.value, preset.horizontalSpace);
        EXPECT_EQ(spaceDown.value, preset.verticalSpace);
        // The item stores a number and the preset a yes or no, so the value is reduced to whether
        // it is set.
        EXPECT_EQ(spectrum.value != 0, preset.spectrum);
        EXPECT_EQ(mirror.value != 0, preset.mirror);
    }
    // Holds the labels of the last round, which suffices as the order of one opened menu is what
    // is compared.
    EXPECT_EQ(offered, (std::vector<std::wstring> { L"Type1", L"Type2", L"Type3", L"Type4", L"Type5" }));
}

TEST_F(ItemRowEdit, TheScenesRowChoosesAnotherSceneFromItsMenu)
{
    auto scene = service->project.getOrCreateScene(3);
    scene->name = L"背景";
    auto object = focusNew(L"シーン");
    oneStep([&] {
        Window::PopupMenu menu;
        // The result tells whether there was a menu to fill, so a row without any scene to offer
        // ends the step here.
        ASSERT_TRUE(find<EffectItemSceneControl>(L"シーン").fillSceneMenu(menu));
        choose(menu, L"背景");
    });
    EXPECT_EQ(item<Effect::EffectItemScene>(object, L"シーン").value, 3);
    EXPECT_EQ(find<EffectItemSceneControl>(L"シーン").sceneText, L"背景");
    scene->name.clear();
    // The name was cleared directly and not through an edit, so nothing tells the row; it is
    // refreshed by hand. A scene without a name is shown by its number.
    find<EffectItemSceneControl>(L"シーン").updateValue();
    EXPECT_EQ(find<EffectItemSceneControl>(L"シーン").sceneText, L"Scene3");
}

TEST_F(ItemRowEdit, TheRowsOfTheTestFilterEachMakeOneStep)
{
    auto object = focusFigure({ L"テスト項目" });
    oneStep([&] {
        auto& row = shown<EffectItemStringControl>(L"名前");
        clickOn(row.edit->visibleRect);
        type(L"d");
    });
    // Only the length is compared, 3 + 1 = 4, because the place where the click puts the caret is
    // not the point here.
    EXPECT_EQ(item<Effect::EffectItemString>(object, L"名前").text.size(), 4u);

    auto& mask = item<Effect::EffectItemMaskSelect>(object, L"マスクの種類");
    oneStep([&] {
        auto& row = shown<EffectItemMaskSelectControl>(L"マスクの種類");
        clickOn(row.button->visibleRect);
        ASSERT_TRUE(Window::ListBox::isShown());
        // Moves one row down and applies the choice at once, so closing the list afterwards loses
        // nothing.
        Window::ListBox::moveSelection(1);
        Window::ListBox::hide();
    });
    EXPECT_EQ(mask.figureIndex, 2);
    EXPECT_EQ(find<EffectItemMaskSelectControl>(L"マスクの種類").button->text, L"四角形");

    chosenFile = L"/tmp/pattern.png";
    oneStep([&] {
        Window::PopupMenu menu;
        find<EffectItemMediaFileControl>(L"画像").fillSourceMenu(menu);
        choose(menu, L"画像ファイルから選択");
    });
    EXPECT_EQ(item<Effect::EffectItemMediaFile>(object, L"画像").path, chosenFile);
    EXPECT_EQ(find<EffectItemMediaFileControl>(L"画像").pathText->text, L"pattern.png");

    // The push button runs the effect's action and records nothing.
    const size_t before = steps();
    buttonPresses = 0;
    clickOn(shown<EffectItemButtonControl>(L"実行").button->visibleRect);
    EXPECT_EQ(buttonPresses, 1);
    EXPECT_EQ(steps(), before);
}

TEST_F(ItemRowEdit, ALayerRangeTypedIsOneStepOfTheFocusedObject)
{
    auto control = focusNew(L"テスト制御");
    oneStep([&] {
        auto& slider = *shown<EffectItemLayerRangeControl>(L"対象レイヤー数").slider;
        // Zero is shown as dashes and not as a number, and a new object starts there.
        EXPECT_EQ(slider.zeroText, L"---");
        enterInto(slider.button->visibleRect, L"3");
    });
    EXPECT_EQ(item<Effect::EffectItemLayerRange>(control, L"対象レイヤー数").value, 3);
}

// The "シーン" sub-menu of both source rows lists the other scenes (greyed while there is
// none); choosing one makes it the row's source in one undo step, and the menu then
// marks it.
TEST_F(ItemRowEdit, TheSourceRowsTakeAnotherSceneFromTheirSceneMenu)
{
    auto object = focusFigure({ L"テスト項目" });
    // Finds the entry among the top level of a filled menu. The pointer leads into that menu and
    // lasts no longer than it does.
    const auto sceneMenu = [](Window::PopupMenu& menu) -> Platform::Gui::MenuItem* {
        for (auto& entry : Window::PopupMenuProbe::node(menu).items)
            if (entry.label == L"シーン")
                return &entry;
        return nullptr;
    };
    // Puts the two kinds of row behind the same four fields, so that one loop can check both. Its
    // functions look the row up at each call and do not keep a reference to it from before an
    // edit.
    struct Row {
        const char* name;
        std::function<void(Window::PopupMenu&)> fill;
        std::function<int32_t()> scene;
        std::function<std::wstring()> caption;
    };
    const Row rows[] = {
        { "mask",
            [&](Window::PopupMenu& menu) { find<EffectItemMaskSelectControl>(L"マスクの種類").fillSourceMenu(menu); },
            [&] {
                const auto& mask = item<Effect::EffectItemMaskSelect>(object, L"マスクの種類");
                // The scene counts when no figure and no file stand in front of it. Otherwise -2
                // is returned, which cannot be mistaken for the expected scene 3.
                return mask.figureIndex < 0 && mask.path.empty() ? mask.sceneIndex : -2;
            },
            [&] { return find<EffectItemMaskSelectControl>(L"マスクの種類").button->text; } },
        { "picture", [&](Window::PopupMenu& menu) { find<EffectItemMediaFileControl>(L"画像").fillSourceMenu(menu); },
            [&] {
                const auto& picture = item<Effect::EffectItemMediaFile>(object, L"画像");
                // A picture has no figures, so here an empty path is enough for the scene to
                // count.
                return picture.path.empty() ? picture.sceneIndex : -2;
            },
            [&] { return find<EffectItemMediaFileControl>(L"画像").pathText->text; } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Window::PopupMenu menu;
        row.fill(menu);
        auto* scenes = sceneMenu(menu);
        ASSERT_TRUE(scenes);
        // The entry is still in the menu, greyed, and does not disappear.
        EXPECT_FALSE(scenes->enabled) << "no other scene to take";
    }

    // Two scenes are added so that the choice is a real one; the scene being edited is not offered
    // below.
    service->project.getOrCreateScene(2)->name = L"マスク";
    service->project.getOrCreateScene(3)->name = L"背景";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            Window::PopupMenu menu;
            row.fill(menu);
            auto* scenes = sceneMenu(menu);
            ASSERT_TRUE(scenes && scenes->subMenu);
            EXPECT_TRUE(scenes->enabled);
            std::vector<std::wstring> offered;
            for (const auto& entry : scenes->subMenu->items) {
                offered.push_back(entry.label);
                // Neither row uses a scene yet. When the picture's turn comes, the mask has
                // already taken one, so this also shows that the marks of the two rows are
                // separate.
                EXPECT_FALSE(entry.checked);
            }
            EXPECT_EQ(offered, (std::vector<std::wstring> { L"マスク", L"背景" }));
        }
        oneStep([&] {
            Window::PopupMenu menu;
            row.fill(menu);
            choose(menu, L"背景");
        });
        EXPECT_EQ(row.scene(), 3);
        EXPECT_EQ(row.caption(), L"背景");
        // Filled again after the step, because the marks are set when a menu is filled and the
        // earlier one knows nothing of the choice.
        Window::PopupMenu menu;
        row.fill(menu);
        auto* chosen = findEntry(Window::PopupMenuProbe::node(menu), L"背景");
        ASSERT_TRUE(chosen);
        EXPECT_TRUE(chosen->checked && chosen->radio);
    }
}

TEST_F(ItemRowEdit, FoldingAGroupHidesItsRowsAfterThePressWithoutAStep)
{
    focusFigure({ L"テスト項目" });
    // Counts afresh at each call. The last block belongs to the filter, which was added after the
    // figure's own effects.
    auto rowsOf = [this] { return pane().blocks.back()->rows.size(); };
    const size_t open = rowsOf();
    const size_t before = steps();
    // The first row is the heading over the name row. The cast to a reference throws if another
    // kind of row stands there.
    auto& label = dynamic_cast<EffectItemGroupLabelControl&>(*pane().blocks.back()->rows.front());
    reveal(label);
    clickOn(label.visibleRect);
    // Removing the rows during the click would destroy the control whose handler is still running,
    // so the pane puts the change off until the posted work runs.
    EXPECT_EQ(rowsOf(), open) << "the pressed row is still there while its handler runs";
    runPosted();
    // Folding takes away the one row between this heading and the next; the heading itself stays,
    // or it could not be opened again.
    EXPECT_EQ(rowsOf(), open - 1);
    EXPECT_EQ(steps(), before);
    // The heading is fetched again and the earlier reference left alone, because the pane may have
    // made new row controls while folding.
    reveal(*pane().blocks.back()->rows.front());
    clickOn(pane().blocks.back()->rows.front()->visibleRect);
    runPosted();
    EXPECT_EQ(rowsOf(), open);
}

// Damaged pictures chosen in a picture's File row, with the real readers behind the input:
// one message that names the file and why, in the words of the language in use, and the
// object keeps the picture it had. A picture cut short keeps a sound header, so only a
// read of the whole picture finds it out.
TEST_F(ItemRowEdit, AnUnreadablePictureChosenInTheFileRowKeepsTheFileItHad)
{
    System::IniFile inputStore, cacheSettings;
    Plugin::InputService inputs(inputStore, {});
    // Fills the table of file types from the readers before any file is offered to them.
    inputs.updateExtTypeList();
    // The cache reaches the readers through a reference to the input service, so it is declared
    // after it and is destroyed before it.
    System::Singleton<Cache::CacheService>::Hold caches(
        std::make_shared<Plugin::InputServiceAccess>(inputs, [](const std::wstring&) {}), cacheSettings);
    std::vector<std::wstring> errors;
    // The poster writes to a local vector, so the end of the test takes it away again.
    Effect::EffectNotice::setErrorPoster([&](const std::wstring& text) { errors.push_back(text); });
    // A picture of many colours, whose compressed data is most of the file.
    const std::string good = folder.file("good.png");
    // The mixed arithmetic on x and y gives neighbouring points unlike colours, which compress
    // badly and make the file large.
    QImage picture(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y * 13) & 255, (x * y) & 255, (x ^ y) & 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(good)));
    const std::string whole = TestSupport::readFile(good);
    // With more than 10000 bytes, most of them picture data, the cut at the middle falls well
    // behind the header.
    ASSERT_GT(whole.size(), 10000u);
    // The eight bytes of the PNG signature are followed by plain words where the first chunk
    // belongs, so the type is recognised but no header can be read.
    const std::string noChunks = folder.write("damaged.png", std::string("\x89PNG\r\n\x1a\n", 8) + "no chunks");
    // The size in the header can still be read; the picture data breaks off halfway.
    const std::string half = folder.write("half.png", whole.substr(0, whole.size() / 2));

    auto object = focusNew(L"画像ファイル");
    auto& file = item<Effect::EffectItemFile>(object, L"ファイル");
    chosenFile = System::toWide(good);
    // A sound picture is chosen first, so that the later refusals have a file to keep.
    oneStep([&] { clickOn(shown<EffectItemFileControl>(L"ファイル").label->visibleRect); });
    ASSERT_EQ(file.path, chosenFile);
    // The text after the check is evaluated only when it fails, so front() is not called on an
    // empty vector.
    ASSERT_TRUE(errors.empty()) << System::toNarrow(errors.front());

    struct Case {
        const char* name;
        std::string path;
        bool english;
        const wchar_t* message;
        const wchar_t* reason; // null: the reader's own words
    } cases[] = {
        { "no chunks after the signature", noChunks, false, L"このファイルには対応していません", nullptr },
        { "the first half of a real picture", half, false, L"このファイルには対応していません",
            L"画像のデータが壊れているか途中で切れています" },
        { "the same in English", half, true, L"This file is not supported",
            L"The picture's data is damaged or cut short" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the translation lasts for one case and is dropped before
        // the next begins.
        std::optional<System::Singleton<Translate::TranslateService>::Hold> translation;
        if (c.english) {
            std::filesystem::copy_file(std::string(VETREL2_DATA "/Language/English.vtl2"),
                TestSupport::languageFolder() + "/English.vtl2", std::filesystem::copy_options::overwrite_existing);
            // The language file is in place and the language is named before the service is
            // created, because it picks them up as it starts.
            Setting::SettingService::getMainStore().getValue("Translate", "Language").text = "English";
            translation.emplace();
            ASSERT_TRUE(Translate::TranslateService::isActive());
        }
        errors.clear();
        chosenFile = System::toWide(c.path);
        clickOn(shown<EffectItemFileControl>(L"ファイル").label->visibleRect);
        // The message and any refresh of the row may be put off, so they are let through before
        // the checks.
        runPosted();
        EXPECT_EQ(file.path, System::toWide(good));
        EXPECT_EQ(find<EffectItemFileControl>(L"ファイル").pathText->text, L"good.png");
        ASSERT_EQ(errors.size(), 1u);
        const std::wstring start = std::wstring(c.message) + L"\n\n[Note]\n" + chosenFile + L"\n";
        // Searching backwards from position 0 can match at the very start alone, so a result of 0
        // means the message begins with this text.
        EXPECT_EQ(errors[0].rfind(start, 0), 0u) << System::toNarrow(errors[0]);
        // The reason stands between the path's line and the place section. If the start is 60 long
        // and the blank line before the section is found at 85, the 25 characters between are
        // compared as a whole, so extra words would fail too.
        if (c.reason)
            EXPECT_EQ(errors[0].substr(start.size(), errors[0].find(L"\n\n[Place]") - start.size()), c.reason)
                << System::toNarrow(errors[0]);
        else
            EXPECT_GT(errors[0].find(L"\n", start.size()), start.size()) << "the reader's words follow the path";
    }
    Effect::EffectNotice::setErrorPoster(nullptr);
}

} // namespace
