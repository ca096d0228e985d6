// The colour pane on the offscreen platform beside the object setting pane, on the real
// edit service: opened from a colour row, dragged on, clicked in its palette, typed in
// its rows; every gesture must be one undo step that gives the project back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "edit/UndoService.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemRef.h"
#include "effect/palette/PaletteManager.h"
#include "media/ColorConversion.h"
#include "platform/gui/InputRecord.h"
#include "ui/settings/EffectColorCircleControl.h"
#include "ui/settings/EffectColorInputHSVControl.h"
#include "ui/settings/EffectColorInputRGBControl.h"
#include "ui/settings/EffectColorPaletteControl.h"
#include "ui/settings/EffectColorPreviewControl.h"
#include "ui/settings/EffectColorSettingComponent.h"
#include "ui/settings/EffectItemColorControl.h"
#include "window/PopupMenu.h"
#include "window/control/SliderInputControl.h"
#include "window/control/TextControl.h"
#include "window/control/TextIconButtonControl.h"
#include "window/control/WindowTitleControl.h"

#include "SettingPaneFixture.h"
#include "window/PopupMenuProbe.h"

namespace {

using Component::EffectColorSettingComponent;
using Component::EffectItemColorControl;

// Adds to the setting pane's fixture a palette manager on its own folder and the colour pane
// itself, wired together through the same hooks that a colour row calls.
class ColorPane : public SettingPaneTest::PaneFixture {
protected:
    void SetUp() override
    {
        // The base comes first, because the lines below use the window, service, undo and folder
        // it provides.
        PaneFixture::SetUp();
        // The pane records the effects it changes through the hook the program entry fills.
        Effect::EffectItemRef::setUndoRecorder(
            [this](const std::shared_ptr<Effect::EffectBase>& effect) { undo->addEffectUndoUpdate(effect); });
        paletteFolder = folder.file("palettes");
        std::filesystem::create_directories(paletteFolder);
        // Messages of the manager are collected in errors instead of being shown, so that a test
        // can check that none came.
        palettes
            = std::make_unique<Effect::PaletteManager>([this](const std::wstring& text) { errors.push_back(text); },
                Effect::PaletteManager::EditSection {}, System::toWide(paletteFolder));
        palettes->reload();
        // The pane gets a plain pointer to the palette manager, which therefore has to outlive it;
        // TearDown and the order of the members below both keep to that.
        colour = std::make_unique<EffectColorSettingComponent>(
            *window, *service, System::Singleton<Event::EventService>::findInstance(), style, store, palettes.get());
        // Stands in for the program's wiring: a click on a colour row's icon ends up here and
        // hands the row's object and item to the colour pane.
        pane().showColorPane = [this](const std::shared_ptr<Edit::Object>& object, Effect::EffectItemColor& item) {
            colour->setTarget(object, &item, true);
        };
        window->updateLayout();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the pane goes before the palettes it points to, and both go before
        // the base fixture takes down the window and service. The recorder is static and its
        // lambda captures this fixture, so it is emptied too, or it would outlive the test.
        colour.reset();
        palettes.reset();
        Effect::EffectItemRef::setUndoRecorder({});
        PaneFixture::TearDown();
    }

    // Gives the first colour row over all blocks. It throws when there is none, since it returns a
    // reference and has no empty result to give.
    EffectItemColorControl& colourRow()
    {
        for (size_t b = 0; b < pane().blocks.size(); ++b)
            for (const auto& each : block(b).rows)
                if (auto* row = dynamic_cast<EffectItemColorControl*>(each.get()))
                    return *row;
        throw std::runtime_error("no colour row");
    }
    // Looks only in the object's first effect, which is where the figure used by these tests has
    // its colour.
    Effect::EffectItemColor& colourItem(const std::shared_ptr<Edit::Object>& object)
    {
        for (Effect::EffectItem* item : object->effects.front()->items)
            if (auto* c = dynamic_cast<Effect::EffectItemColor*>(item))
                return *c;
        throw std::runtime_error("no colour item");
    }
    static std::array<int, 3> bytes(const Effect::EffectItemColor& item) { return { item.red, item.green, item.blue }; }
    // A figure opened in the colour pane through its row's icon, as a user does it.
    std::shared_ptr<Edit::Object> openFromRow()
    {
        auto object = focusFigure({});
        runPosted();
        auto& row = colourRow();
        EXPECT_TRUE(row.label->icon) << "the row offers the pane";
        // The icon's rectangle is read after the focus change has been worked off by runPosted,
        // when the row exists and has its place.
        const Window::MouseRect& icon = row.label->iconControl->iconRect;
        click(icon.x + icon.w / 2, icon.y + icon.h / 2);
        runPosted();
        return object;
    }

    std::string paletteFolder;
    std::vector<std::wstring> errors;
    std::unique_ptr<Effect::PaletteManager> palettes;
    std::unique_ptr<EffectColorSettingComponent> colour;
};

TEST_F(ColorPane, TheRowOpensThePaneOnItsItemWithTheItemsColour)
{
    EXPECT_TRUE(colour->isHidden());
    auto object = focusFigure({});
    runPosted();
    auto& row = colourRow();
    const Window::MouseRect& icon = row.label->iconControl->iconRect;
    click(icon.x + icon.w / 2, icon.y + icon.h / 2);
    runPosted();
    // Compares addresses: had the block been rebuilt, a new row object would be found here, and
    // the row reference taken above would no longer be good for use.
    EXPECT_EQ(&colourRow(), &row) << "opening the pane leaves the row that asked in place";
    ASSERT_FALSE(colour->isHidden());
    ASSERT_TRUE(colour->hasTarget());
    EXPECT_EQ(colour->target.item, &colourItem(object));
    EXPECT_EQ(colour->title->titleText->text, colour->target.getDisplayName());
    const auto b = bytes(colourItem(object));
    // The pane holds fractions and the item whole bytes, so the colour is converted before the two
    // are compared.
    const Media::RGB8 shown = Media::toRgb8({ colour->current.r, colour->current.g, colour->current.b });
    EXPECT_EQ((std::array<int, 3> { shown.r, shown.g, shown.b }), b);
    // A freshly bound target starts with both colours equal, so there is nothing to go back to
    // yet.
    EXPECT_TRUE(EffectColorSettingComponent::sameBytes(colour->previous, colour->current));
    EXPECT_GT(colour->circle->geometry.d, 0) << "the circle was laid out";
    EXPECT_EQ(colour->rgbRows->sliders[0]->getValue(), b[0]);
}

TEST_F(ColorPane, ADragOnTheCircleIsOneUndoStep)
{
    auto object = openFromRow();
    const auto before = bytes(colourItem(object));
    auto& circle = *colour->circle;
    const auto& g = circle.geometry;
    // The square needs some size, or the thirds used for the start point would fall together and
    // the drag would pass no different colours.
    ASSERT_GT(g.q, 10);
    // From the square's lower middle up and to the right, passing several colours.
    const int x = circle.fullRect.x + g.lx + g.o + g.q / 3;
    const int y = circle.fullRect.y + g.ly + g.o + g.q * 2 / 3;
    oneStep([&] {
        move(x, y);
        press(x, y);
        // Four moves of 4 right and 3 up; the last one is at (16, -12), where the button is then
        // released, so the release itself brings no further colour. All the colours passed must
        // still merge into one step.
        for (int i = 1; i <= 4; ++i)
            move(x + i * 4, y - i * 3);
        release(x + 16, y - 12);
    });
    EXPECT_NE(bytes(colourItem(object)), before);
    EXPECT_EQ(circle.dragPart, Component::EffectColorCircleControl::none);
    // The hue comes from the ring: a press on it sets the hue the ring shows there.
    const int top = circle.fullRect.y + g.ly + g.r / 2;
    // Straight above the centre, halfway across the band, where the angle is 0 and the hue is the
    // base alone: 60 / 360 = 1/6. The drag before has moved right and up in the square, so
    // saturation and value are above 0 and a new hue does change the bytes.
    const int middle = circle.fullRect.x + g.lx + g.d / 2;
    oneStep([&] { click(middle, top); });
    EXPECT_NEAR(colour->hue, 1.0f / 6, 0.02f) << "yellow at the top with the default base angle";
}

TEST_F(ColorPane, APaletteClickIsOneUndoStepAndWritesTheSwatchColour)
{
    auto object = openFromRow();
    auto& grid = *colour->palette;
    ASSERT_TRUE(grid.palette);
    // A swatch whose colour differs from the item's.
    int index = -1;
    // Takes the first swatch whose bytes differ from the item's. Writing the colour the item
    // already has would change nothing, and the check for one step would have no change to see.
    for (int i = 0; i < 64 && index < 0; ++i) {
        const auto& c = grid.palette->colors[size_t(i)];
        const Media::RGB8 b = Media::toRgb8({ c.red, c.green, c.blue });
        if (std::array<int, 3> { b.r, b.g, b.b } != bytes(colourItem(object)))
            index = i;
    }
    ASSERT_GE(index, 0);
    const Window::MouseRect& r = grid.fullRect;
    // Aims at the middle of the swatch: its column or row times an eighth of the side, plus a
    // sixteenth. With a side of 160, index 10 is column 2 of row 1, so the click lands at (50, 30)
    // in the grid.
    const int x = r.x + r.w * (index % 8) / 8 + r.w / 16;
    const int y = r.y + r.h * (index / 8) / 8 + r.h / 16;
    oneStep([&] { click(x, y); });
    const auto& c = grid.palette->colors[size_t(index)];
    const Media::RGB8 b = Media::toRgb8({ c.red, c.green, c.blue });
    EXPECT_EQ(bytes(colourItem(object)), (std::array<int, 3> { b.r, b.g, b.b }));
    EXPECT_EQ(colourRow().valueText, std::to_wstring(b.r) + L"," + std::to_wstring(b.g) + L"," + std::to_wstring(b.b))
        << "the object setting pane's row shows the new colour";
    // A find result of 0 means that the text begins with this prefix, not just that it contains
    // it.
    EXPECT_EQ(grid.toolTipText(index).find(L"パレット : "), 0u);
}

TEST_F(ColorPane, TheSwatchGivesBackThePreviousColourAsOneStepWithBothColours)
{
    auto object = openFromRow();
    const auto bound = bytes(colourItem(object));
    // setColor changes the pane alone and applyColor writes to the item. The bytes become 51, 102
    // and 153, while previous keeps the colour the pane was bound with.
    colour->setColor({ 0.2f, 0.4f, 0.6f, 1 });
    colour->applyColor();
    runPosted();
    const auto edited = bytes(colourItem(object));
    ASSERT_NE(edited, bound);
    const Window::MouseRect& r = colour->preview->fullRect;
    // Copies, not references: the click exchanges the pane's two colours, and both old values are
    // needed for the checks after it and after the undo.
    const EffectColorSettingComponent::Color currentBefore = colour->current;
    const EffectColorSettingComponent::Color previousBefore = colour->previous;
    // The click goes 4 pixels inside the lower right corner of the preview, the part that answers
    // with the previous colour. The checks that follow show that oneStep leaves the gesture in
    // force, which is why the undo further down has a step to take back.
    oneStep([&] { click(r.x + r.w - 4, r.y + r.h - 4); });
    EXPECT_EQ(bytes(colourItem(object)), bound);
    EXPECT_TRUE(EffectColorSettingComponent::sameBytes(colour->previous, currentBefore));
    // Undo gives the pane both of its colours back as well.
    undo->undo(*service);
    runPosted();
    EXPECT_EQ(bytes(colourItem(object)), edited);
    EXPECT_TRUE(EffectColorSettingComponent::sameBytes(colour->current, currentBefore));
    EXPECT_TRUE(EffectColorSettingComponent::sameBytes(colour->previous, previousBefore));
    // Equal colours: a click does nothing.
    colour->previous = colour->current;
    // Counted after the two colours were made equal by hand, so that only a step made by the click
    // itself could raise the number.
    const size_t stepsBefore = steps();
    click(r.x + r.w - 4, r.y + r.h - 4);
    runPosted();
    EXPECT_EQ(steps(), stepsBefore);
}

TEST_F(ColorPane, BlackKeepsHueAndSaturationAndGreyKeepsTheHue)
{
    struct Case {
        EffectColorSettingComponent::Color colour;
        float h, s, v;
    };
    // The rows build on each other and their order matters: black and grey have no hue of their
    // own, so they show the 1/3 left by the green row. In the fifth row 0.5 * 255 = 127.5 and
    // 0.501 * 255 = 127.755 give the same byte; taken as a new colour, it would move the hue to
    // blue, 2/3.
    const Case cases[] = {
        { { 0.8f, 0.2f, 0.2f, 1 }, 0.0f, 0.75f, 0.8f },
        { { 0.2f, 0.8f, 0.2f, 1 }, 1.0f / 3, 0.75f, 0.8f },
        { { 0, 0, 0, 1 }, 1.0f / 3, 0.75f, 0.0f }, // black: hue and saturation stay
        { { 0.5f, 0.5f, 0.5f, 1 }, 1.0f / 3, 0.0f, 0.5f }, // grey: the hue stays
        { { 0.5f, 0.5f, 0.501f, 1 }, 1.0f / 3, 0.0f, 0.5f }, // the same bytes: nothing changes
        { { 0, 0, 1, 1 }, 2.0f / 3, 1.0f, 1.0f },
    };
    for (const Case& c : cases) {
        colour->setColor(c.colour);
        EXPECT_NEAR(colour->hue, c.h, 1e-4f) << c.colour.r << "," << c.colour.g << "," << c.colour.b;
        EXPECT_NEAR(colour->saturation, c.s, 1e-4f) << c.colour.r << "," << c.colour.g << "," << c.colour.b;
        EXPECT_NEAR(colour->value, c.v, 1e-3f) << c.colour.r << "," << c.colour.g << "," << c.colour.b;
    }
    // The rows: S set to 0 keeps H and shows a grey; V set to 0 keeps H and S.
    colour->setColor({ 1, 0.5f, 0, 1 });
    colour->updateRows();
    // Components count 0, 1, 2 for H, S, V, with S and V in percent and H in degrees. The hue of
    // (1, 0.5, 0) is exactly 30; taken from the bytes it would be 60 * 128 / 255 = 30.12, outside
    // the tolerance of 0.05.
    colour->hsvRows->setComponent(1, 0);
    EXPECT_NEAR(colour->hsvRows->sliders[0]->getValue(), 30.0, 0.05);
    const double r = colour->rgbRows->sliders[0]->getValue();
    EXPECT_EQ(colour->rgbRows->sliders[1]->getValue(), r);
    EXPECT_EQ(colour->rgbRows->sliders[2]->getValue(), r);
    // Saturation goes back to 100 first, so that the check after V is set to 0 can tell a kept
    // saturation from one that was 0 anyway.
    colour->hsvRows->setComponent(1, 100);
    colour->hsvRows->setComponent(2, 0);
    EXPECT_NEAR(colour->hsvRows->sliders[0]->getValue(), 30.0, 0.05);
    EXPECT_NEAR(colour->hsvRows->sliders[1]->getValue(), 100.0, 0.05);
    EXPECT_EQ(colour->rgbRows->sliders[0]->getValue(), 0);
}

TEST_F(ColorPane, ATypedByteKeepsItsWholePart)
{
    auto object = openFromRow();
    struct Case {
        const wchar_t* typed;
        int red;
    };
    // A byte row drops the fraction of what is typed: the colour holds whole bytes, and
    // the row shows the byte taken. Each is one step (so each case changes the colour).
    const Case cases[]
        = { { L"100", 100 }, { L"12.7", 12 }, { L"254.99", 254 }, { L"12.4", 12 }, { L"256", 255 }, { L"-3", 0 } };
    // Each case starts from the byte the one before it left. That is why 254.99 stands between the
    // two inputs that give 12: two equal results in a row would make no step.
    for (const Case& c : cases) {
        // Narrows character by character, which is enough because the typed texts are plain
        // digits, points and signs.
        SCOPED_TRACE(std::string(c.typed, c.typed + wcslen(c.typed)));
        oneStep([&] {
            clickOn(colour->rgbRows->sliders[0]->button->visibleRect);
            type(c.typed);
            key(13);
        });
        EXPECT_EQ(colourItem(object).red, c.red);
        EXPECT_EQ(colour->rgbRows->sliders[0]->getValue(), c.red);
    }
}

TEST_F(ColorPane, TheFocusBindsTheFirstEffectsColourOrReleasesTheTarget)
{
    // The pane has to be visible before the focus changes, because a hidden one does not follow
    // the focus, as the end of this test shows.
    colour->setVisible(true);
    window->updateLayout();
    auto figure = focusFigure({});
    runPosted();
    ASSERT_TRUE(colour->hasTarget());
    EXPECT_EQ(colour->target.item, &colourItem(figure));
    const auto kept = colour->current;
    auto movie = add(1, 0, 99, L"動画ファイル");
    service->setFocusObject(movie);
    runPosted();
    EXPECT_FALSE(colour->hasTarget());
    EXPECT_EQ(colour->title->titleText->text, EffectColorSettingComponent::paneTitle);
    EXPECT_TRUE(EffectColorSettingComponent::sameBytes(colour->current, kept)) << "the colours stay";
    // A change now touches no item.
    const std::string before = serialise(true);
    // Without a target the pane still takes the colour, but applyColor has no item to write to, so
    // the serialised project stays the same.
    colour->setColor({ 0.1f, 0.9f, 0.3f, 1 });
    colour->applyColor();
    runPosted();
    EXPECT_EQ(serialise(true), before);
    // Hidden, the pane binds nothing.
    colour->setVisible(false);
    service->setFocusObject(figure);
    runPosted();
    EXPECT_FALSE(colour->hasTarget());
}

TEST_F(ColorPane, AScreenPickEndsWithNothingWhenTheProgramLosesActivation)
{
    auto object = openFromRow();
    const std::string before = serialise(true);
    // Copied by value, because the pick replaces the title's text and the old one has to come back
    // when it ends.
    const std::wstring bound = colour->title->titleText->text;
    colour->startScreenPick();
    EXPECT_TRUE(colour->picking);
    EXPECT_EQ(colour->title->titleText->text, L"マウスクリックで色を取得");
    Platform::Gui::InputRecord away;
    away.kind = Platform::Gui::InputRecord::Kind::deactivate;
    send(away);
    runPosted();
    EXPECT_FALSE(colour->picking);
    EXPECT_EQ(colour->title->titleText->text, bound);
    EXPECT_EQ(serialise(true), before);
    // A press on the pane's own title cancels the same way.
    colour->startScreenPick();
    // The title doubles as the way out: during a pick, a press on it ends the pick without taking
    // the colour under the pointer.
    clickOn(colour->title->titleText->visibleRect);
    runPosted();
    EXPECT_FALSE(colour->picking);
    EXPECT_EQ(serialise(true), before);
    // The picked colour of a click is applied as one step.
    oneStep([&] {
        // Handed in directly in place of a pixel read from a screen, so the result does not depend
        // on what the platform shows.
        const Window::PickedColor picked { 10, 20, 30 };
        colour->finishScreenPick(&picked);
    });
    EXPECT_EQ(bytes(colourItem(object)), (std::array<int, 3> { 10, 20, 30 }));
}

TEST_F(ColorPane, TheBaseAngleOfTheOptionsTurnsTheRing)
{
    openFromRow();
    // Answers in place of the dialog: it checks the label, the present angle of 60 and the range
    // offered, then returns 0 as the number entered.
    colour->dialogs.inputInteger
        = [](const std::wstring&, const std::wstring& label, int value, int minimum, int maximum) {
              EXPECT_EQ(label, L"基準角度");
              EXPECT_EQ(value, 60);
              EXPECT_EQ(minimum, 0);
              EXPECT_EQ(maximum, 360);
              return std::optional<int>(0);
          };
    Window::PopupMenu menu;
    colour->createWindowMenu(menu);
    const auto& options = Window::PopupMenuProbe::node(menu).items.front();
    ASSERT_TRUE(options.subMenu);
    // Running the entry by its id takes the path of a real menu choice: the handler asks the
    // dialog function set above and stores the answer in colorCircleAngle.
    ASSERT_TRUE(menu.runCommand(options.subMenu->items.front().id));
    EXPECT_EQ(int(colour->colorCircleAngle), 0);
    auto& circle = *colour->circle;
    circle.updateBitmap();
    const auto& g = circle.geometry;
    // The pixel halfway across the band, above the centre, in rows of d pixels of four bytes. With
    // d 100 and r 12 it is row 6, column 50, 44 from the centre and between the radii 38 and 50,
    // so it is fully opaque.
    const uint8_t* top = &circle.image[(size_t(g.r / 2) * size_t(g.d) + size_t(g.d / 2)) * 4];
    EXPECT_EQ((std::array<int, 4> { top[0], top[1], top[2], top[3] }), (std::array<int, 4> { 255, 0, 0, 255 }))
        << "red at the top with a base angle of 0";
}

TEST_F(ColorPane, TheTargetAndPaletteSwitchMenusMarkTheirChoice)
{
    // Two plain palettes and one in the folder "暖色"; each chosen in turn is the one
    // marked, and a palette in a folder marks its folder too.
    const std::vector<Effect::Palette::Color> colours(Effect::Palette::colorCount);
    for (const wchar_t* name : { L"基本", L"予備", L"暖色.夕方" })
        Effect::PaletteManager::savePaletteFile(
            System::toWide(paletteFolder) + L"/" + name + L".palette", Effect::Palette(name, colours));
    // The manager read the folder in SetUp, before these files existed, so it has to read it again
    // to know them.
    palettes->reload();
    auto object = openFromRow();
    {
        // The target menu marks the item the pane edits, the same way.
        Window::PopupMenu menu;
        colour->fillTargetMenu(menu, EffectColorSettingComponent::colorItems(object));
        ASSERT_FALSE(Window::PopupMenuProbe::node(menu).items.empty());
        // Adds up booleans: an entry counts 1 only if it is checked, drawn as a radio choice and
        // named like the target.
        int marked = 0;
        for (const auto& item : Window::PopupMenuProbe::node(menu).items)
            marked += item.checked && item.radio && item.label == colour->target.getDisplayName();
        EXPECT_EQ(marked, 1);
    }
    auto& grid = *colour->palette;
    struct Case {
        const wchar_t* selected;
        std::vector<std::wstring> marked; // the marked entries, a folder's entry as "folder > entry"
    };
    const Case cases[] = {
        { L"基本", { L"基本" } },
        { L"予備", { L"予備" } },
        { L"暖色.夕方", { L"暖色", L"暖色 > 夕方" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.selected));
        grid.setPalette(c.selected);
        Window::PopupMenu menu;
        grid.fillPaletteMenu(menu);
        std::vector<std::wstring> marked;
        // A folder's own entry is noted before those inside it, which gives the order that the
        // expected lists use.
        for (const auto& item : Window::PopupMenuProbe::node(menu).items) {
            if (item.checked) {
                EXPECT_TRUE(item.radio);
                marked.push_back(item.label);
            }
            if (item.subMenu)
                for (const auto& inner : item.subMenu->items)
                    if (inner.checked) {
                        EXPECT_TRUE(inner.radio);
                        marked.push_back(item.label + L" > " + inner.label);
                    }
        }
        EXPECT_EQ(marked, c.marked);
    }
}

TEST_F(ColorPane, SwatchesKeepTheirColoursAndNamesInThePaletteFile)
{
    openFromRow();
    auto& grid = *colour->palette;
    ASSERT_TRUE(grid.palette);
    const std::wstring name = grid.palette->name;
    colour->setColor({ 0.1f, 0.2f, 0.3f, 1 });
    {
        Window::PopupMenu menu;
        grid.fillSwatchMenu(menu, 5);
        EXPECT_FALSE(Window::PopupMenuProbe::node(menu).items.back().enabled)
            << "a swatch without a name has nothing to clear";
        // The commands of this menu are run by their place: the first id stores the pane's current
        // colour in swatch 5, and the id three further on names the swatch.
        ASSERT_TRUE(menu.runCommand(Window::PopupMenu::firstCommandId)); // store the current colour
    }
    // Plays a user who fills in both fields and confirms: the name and label go back through the
    // references, and true means accepted.
    colour->dialogs.nameLabelFolder
        = [](const std::wstring&, std::wstring& preset, std::wstring& label, const std::vector<std::wstring>&) {
              preset = L"夕焼け";
              label = L"暖色";
              return true;
          };
    {
        // The menu is built anew for each step, because its last entry is enabled or not according
        // to the swatch's name at the time of filling.
        Window::PopupMenu menu;
        grid.fillSwatchMenu(menu, 5);
        ASSERT_TRUE(menu.runCommand(Window::PopupMenu::firstCommandId + 3)); // name it
    }
    ASSERT_TRUE(palettes->findPresetColor(L"夕焼け"));
    EXPECT_EQ(palettes->findPresetColor(L"夕焼け")->label.get(), L"暖色");
    {
        Window::PopupMenu menu;
        grid.fillSwatchMenu(menu, 5);
        EXPECT_TRUE(Window::PopupMenuProbe::node(menu).items.back().enabled);
    }
    // Read back from the folder: the same bytes and names, and written again the same file.
    Effect::PaletteManager again({}, {}, System::toWide(paletteFolder));
    // A second manager on the same folder knows nothing of the first one's memory, so whatever it
    // finds has gone through the file.
    again.reload();
    auto read = again.findPalette(name);
    ASSERT_TRUE(read);
    // Stops the test on different sizes, because the loop below uses one index for both lists.
    ASSERT_EQ(read->colors.size(), grid.palette->colors.size());
    for (size_t i = 0; i < read->colors.size(); ++i) {
        const auto& a = read->colors[i];
        const auto& b = grid.palette->colors[i];
        const Media::RGB8 x = Media::toRgb8({ a.red, a.green, a.blue });
        const Media::RGB8 y = Media::toRgb8({ b.red, b.green, b.blue });
        EXPECT_TRUE(x.r == y.r && x.g == y.g && x.b == y.b) << i;
        EXPECT_EQ(a.name, b.name) << i;
    }
    const auto written = Effect::PaletteManager::readPaletteFile(again.palettePath(name));
    ASSERT_TRUE(written);
    // The green of 0.2 stored in swatch 5 is 0.2 * 255 = 51. The file is read here without going
    // through a manager's list.
    EXPECT_EQ(Media::toRgb8({ (*written)[5].red, (*written)[5].green, (*written)[5].blue }).g, 51);
    // The copy goes beside the palette folder, not into it, and has to match the original byte for
    // byte: reading and writing again must lose nothing.
    Effect::PaletteManager::savePaletteFile(System::toWide(folder.file("copy.palette")), *read);
    EXPECT_EQ(TestSupport::readFile(folder.file("copy.palette")),
        TestSupport::readFile(System::toNarrow(again.palettePath(name))));
    EXPECT_TRUE(errors.empty());
}

} // namespace
