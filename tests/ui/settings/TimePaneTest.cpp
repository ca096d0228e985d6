// The time-control pane on the offscreen platform beside the object setting pane, on the
// real edit and undo services: opened from a number row, a drag of a curve handle is one
// undo step that undo takes back byte for byte, the target follows focus and edits, the
// empty area scrubs the frame, presets are saved whole, and a movement chosen in a row's
// menu hands the item over while the row lives on until its handler has returned.
#include "ui/settings/SettingPaneFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "edit/Scene.h"
#include "effect/movement/MovementList.h"
#include "effect/preset/MovementParamsDefine.h"
#include "effect/preset/MovementParamsManager.h"
#include "ui/settings/EffectItemNumberControl.h"
#include "ui/settings/EffectTimeSettingComponent.h"
#include "ui/settings/EffectTimeSettingComponentProbe.h"
#include "ui/settings/EffectTimeSettingControl.h"
#include "ui/settings/TimeCurve.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"
#include "window/StyleBrushList.h"
#include "window/control/WindowTitleControl.h"

namespace {

using Component::EffectItemNumberControl;
using Component::EffectTimeSettingComponent;
using Component::TimeCurve;

const Effect::MovementBase* movementNamed(const wchar_t* name)
{
    for (const auto& movement : Effect::MovementList::builtins())
        if (std::wstring(movement->name) == name)
            return movement.get();
    return nullptr;
}

class TimePane : public SettingPaneTest::PaneFixture {
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        presetFolder = folder.file("presets");
        std::filesystem::create_directories(presetFolder);
        presets.emplace(nullptr, System::toWide(folder.file("install")), System::toWide(presetFolder));
        time = std::make_unique<EffectTimeSettingComponent>(
            *window, *service, System::Singleton<Event::EventService>::findInstance(), style, store, &*presets);
        time->presetFolder = System::toWide(presetFolder);
        pane().showTimeControl = [this](const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item) {
            time->setTargetItem(object, item);
        };
        pane().timeControlChosen = [this](const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item) {
            time->onTimeControlChosen(object, item);
        };
        window->updateLayout();
    }
    void TearDown() override
    {
        time.reset();
        presets.reset();
        PaneFixture::TearDown();
    }

    Component::EffectTimeSettingControl& editor() { return Component::EffectTimeSettingComponentProbe::editor(*time); }
    Effect::EffectItemNumber& number(const std::shared_ptr<Edit::Object>& object, size_t effect, const wchar_t* name)
    {
        for (auto* entry : object->effects.at(effect)->items)
            if (entry->name == name)
                return entry->to<Effect::EffectItemNumber>();
        throw std::runtime_error("no such item");
    }
    // A figure whose drawing effect moves its Y by a time-controlled movement, focused
    // (made outside any undo step).
    std::shared_ptr<Edit::Object> timedFigure(int start = 0, int end = 99)
    {
        auto object = add(0, start, end);
        timed = movementNamed(L"直線移動(時間制御)");
        EXPECT_NE(timed, nullptr);
        auto& y = number(object, 1, L"Y");
        y.movement = timed;
        y.resizeValues(2);
        service->setFocusObject(object);
        runPosted();
        return object;
    }
    // Pixel of a curve point (or a handle end) in the window.
    std::pair<int, int> pixel(double x, double y)
    {
        const auto& rect = editor().fullRect;
        const TimeCurve::Frame frame = editor().frame();
        return { rect.x + int(std::lround(frame.pixelX(x))), rect.y + int(std::lround(frame.pixelY(y))) };
    }
    // The number row of an item of the drawing effect (shown in the input's block).
    EffectItemNumberControl& numberRow(const wchar_t* itemName) { return row<EffectItemNumberControl>(0, itemName); }
    void openFromRow(const wchar_t* itemName)
    {
        numberRow(itemName).runIconAction();
        window->updateLayout();
        runPosted();
    }

    std::string presetFolder;
    std::optional<Effect::MovementParamsManager> presets;
    std::unique_ptr<EffectTimeSettingComponent> time;
    const Effect::MovementBase* timed = nullptr;
};

TEST_F(TimePane, DraggingAHandleFromTheRowsIconIsOneStepThatUndoTakesBackByteForByte)
{
    auto object = timedFigure();
    ASSERT_TRUE(time->isHidden());
    openFromRow(L"Y");
    ASSERT_FALSE(time->isHidden());
    auto& y = number(object, 1, L"Y");
    ASSERT_EQ(editor().targetItem, &y);
    ASSERT_GT(editor().curveWidth, 100);
    ASSERT_GT(editor().curveHeight, 100);
    // Y moves in a group with X and Z: the title names all three, starting with Y.
    EXPECT_EQ(time->targetTitle(), L"標準描画 [Y,Z,X] 直線移動(時間制御)");
    EXPECT_EQ(Component::EffectTimeSettingComponentProbe::titleBar(*time).titleText->text, time->targetTitle());

    const std::string before = serialise(true);
    const size_t stepsBefore = steps();
    // The outgoing end of the first point of the default curve, dragged right in steps.
    auto [x0, y0] = pixel(0.25, 0.25);
    move(x0, y0);
    EXPECT_EQ(editor().hoverPart, TimeCurve::handleOut);
    press(x0, y0);
    for (int step = 1; step <= 5; ++step)
        move(x0 + 8 * step, y0);
    release(x0 + 40, y0);
    runPosted();
    const std::string after = serialise(true);
    ASSERT_NE(after, before);
    EXPECT_EQ(steps(), stepsBefore + 1) << "the whole drag is one step";
    ASSERT_EQ(y.timeCurve.size(), 4u);
    EXPECT_NEAR(y.timeCurve[0], 0.25 + 40.0 / editor().curveWidth, 1e-9);
    EXPECT_DOUBLE_EQ(y.timeCurve[1], 0.25);
    EXPECT_EQ(editor().anchors, TimeCurve::decode(y.timeCurve)) << "the editor reads back what it wrote";
    EXPECT_EQ(number(object, 1, L"X").timeCurve, y.timeCurve) << "the group moves together";

    undo->undo(*service);
    runPosted();
    expectSame(serialise(true), before, "after undo");
    EXPECT_TRUE(y.timeCurve.empty());
    EXPECT_EQ(editor().anchors, TimeCurve::defaultCurve()) << "the undo refreshes the editor";
    undo->redo(*service);
    runPosted();
    expectSame(serialise(true), after, "after redo");
}

TEST_F(TimePane, ContextMenuEditsAreOneStepEach)
{
    auto object = timedFigure();
    openFromRow(L"Y");
    auto& y = number(object, 1, L"Y");
    const size_t start = steps();
    editor().addControlPoint(0.5, 0.8);
    EXPECT_EQ(steps(), start + 1);
    EXPECT_EQ(y.timeCurve.size(), 12u);
    editor().copyControlPoints();
    editor().deleteControlPoint(0);
    EXPECT_EQ(steps(), start + 1) << "an end point is not deleted";
    editor().deleteControlPoint(1);
    EXPECT_EQ(steps(), start + 2);
    EXPECT_TRUE(y.timeCurve.empty());
    editor().pasteControlPoints();
    EXPECT_EQ(steps(), start + 3);
    EXPECT_EQ(y.timeCurve.size(), 12u);
    undo->undo(*service);
    EXPECT_TRUE(y.timeCurve.empty());
}

TEST_F(TimePane, TheTargetFollowsFocusAndEdits)
{
    auto object = timedFigure();
    openFromRow(L"Y");
    auto& y = number(object, 1, L"Y");
    ASSERT_EQ(editor().targetItem, &y);

    // Another movement for the item drops the target at the end of that edit.
    {
        Edit::UpdateSection section(*service);
        section.updateTimeSetting = true;
        section.object = object;
        y.movement = movementNamed(L"直線移動");
    }
    EXPECT_EQ(editor().targetItem, nullptr);
    EXPECT_TRUE(editor().anchors.empty());

    // Focusing the object follows its first time-controlled item of the drawing effect.
    y.movement = timed;
    service->setFocusObject(nullptr);
    service->setFocusObject(object);
    EXPECT_EQ(editor().targetItem, &y);

    // Deleting the object drops the target.
    command().deleteObject();
    ASSERT_EQ(object->layer, -1);
    EXPECT_EQ(editor().targetItem, nullptr);

    // While hidden, a focus change clears the target.
    auto other = timedFigure(200, 299);
    EXPECT_EQ(editor().targetItem, &number(other, 1, L"Y"));
    time->toggleVisible();
    ASSERT_TRUE(time->isHidden());
    service->setFocusObject(nullptr);
    service->setFocusObject(other);
    EXPECT_EQ(editor().targetItem, nullptr);
}

TEST_F(TimePane, ADraggedPointSnapsToTheFrameMarkerAndToSplitsWhileTheyAreShown)
{
    auto object = timedFigure(0, 100);
    object->insertSection(50, nullptr);
    number(object, 1, L"Y").resizeValues(3);
    service->setCurrentFrame(30);
    openFromRow(L"Y");
    ASSERT_FLOAT_EQ(editor().frameProgress, 0.3f);
    const int w = editor().curveWidth;
    const std::vector<double> start = { 0, 0, 0.1, 0.1, 0.45, 0.3, 0.05, 0, 1, 1, 0.1, 0.1 };
    struct Row {
        int showTimes;
        double towards;
        double expected;
    };
    for (const Row& row : std::vector<Row> {
             { 1, 0.49, 0.5 }, // the split at frame 50
             { 0, 0.49, -1 }, // split lines hidden: no snap
             // the current frame (its marker's place is kept in single precision)
             { 1, 0.31, double(0.3f) }, { 0, 0.31, double(0.3f) }, // the current frame still snaps
         }) {
        time->displaySectionTime = row.showTimes;
        editor().applyControlPoints(start);
        const auto [x, y] = pixel(0.45, 0.3);
        const int dx = int(std::lround(w * (row.towards - 0.45)));
        move(x, y);
        ASSERT_EQ(editor().hoverPart, TimeCurve::middlePoint);
        press(x, y);
        move(x + dx / 2, y);
        move(x + dx, y);
        release(x + dx, y);
        const double expected = row.expected >= 0 ? row.expected : 0.45 + double(dx) / w;
        ASSERT_EQ(editor().anchors.size(), 3u);
        EXPECT_DOUBLE_EQ(editor().anchors[1].x, expected) << row.towards << " with splits " << row.showTimes;
    }
}

TEST_F(TimePane, TheContextMenuOffersDeleteOnlyOverAMiddlePoint)
{
    auto object = timedFigure();
    openFromRow(L"Y");
    auto enabledItems = [this](int a, int b) {
        editor().hitTest(a, b);
        Window::PopupMenu menu;
        editor().fillContextMenu(menu, a, b);
        std::vector<std::pair<std::wstring, bool>> items;
        for (size_t i = 0; i < 5; ++i)
            items.emplace_back(
                Window::PopupMenuProbe::node(menu).items[i].label, Window::PopupMenuProbe::node(menu).items[i].enabled);
        return items;
    };
    const TimeCurve::Frame frame = editor().frame();
    const int firstX = int(frame.pixelX(0));
    const int firstY = int(frame.pixelY(0));
    using Items = std::vector<std::pair<std::wstring, bool>>;
    EXPECT_EQ(enabledItems(firstX, firstY),
        (Items { { L"制御点を追加", true }, { L"制御点を削除", false }, { L"", true }, { L"コピー", true },
            { L"貼り付け", true } }));
    // Adding at the pressed pixel, then deleting that point from its own menu.
    const int a = int(frame.pixelX(0.6));
    const int b = int(frame.pixelY(0.2));
    {
        Window::PopupMenu menu;
        editor().fillContextMenu(menu, a, b);
        ASSERT_TRUE(menu.runCommand(Window::PopupMenuProbe::node(menu).items[0].id));
    }
    ASSERT_EQ(editor().anchors.size(), 3u);
    EXPECT_NEAR(editor().anchors[1].x, 0.6, 1.0 / frame.width);
    EXPECT_NEAR(editor().anchors[1].y, 0.2, 1.0 / frame.height);
    EXPECT_TRUE(enabledItems(a, b)[1].second);
    {
        Window::PopupMenu menu;
        editor().fillContextMenu(menu, a, b);
        ASSERT_TRUE(menu.runCommand(Window::PopupMenuProbe::node(menu).items[1].id));
    }
    EXPECT_EQ(editor().anchors.size(), 2u);
    EXPECT_TRUE(number(object, 1, L"Y").timeCurve.empty());

    // Without a target only the pane's own items work.
    editor().clearTarget();
    for (const auto& [label, enabled] : enabledItems(a, b)) {
        if (!label.empty()) {
            EXPECT_FALSE(enabled) << System::toNarrow(label);
        }
    }
}

TEST_F(TimePane, ThePressInTheEmptyAreaScrubsWithinTheObject)
{
    auto object = timedFigure(100, 200);
    openFromRow(L"Y");
    const auto& rect = editor().fullRect;
    const int w = editor().curveWidth;
    const int h = editor().curveHeight;
    struct Row {
        double at;
        int frame;
    };
    for (const Row& row : std::vector<Row> { { 0.5, 150 }, { 0.0, 100 }, { 1.0, 200 }, { 0.25, 125 } }) {
        const int x = rect.x + 10 + int(std::lround(w * row.at));
        const int yy = rect.y + 10 + h / 8;
        move(x, yy);
        ASSERT_EQ(editor().hoverPart, TimeCurve::none);
        press(x, yy);
        release(x, yy);
        EXPECT_EQ(scene().cursorFrame, row.frame) << row.at;
        EXPECT_NEAR(editor().frameProgress, (row.frame - 100) / 100.0, 1e-6);
    }
    EXPECT_EQ(steps(), 0u) << "scrubbing edits nothing";
}

TEST_F(TimePane, AMovementChosenInARowHandsTheItemOverWhileTheRowLivesOn)
{
    auto object = add(0, 0, 99);
    service->setFocusObject(object);
    runPosted();
    timed = movementNamed(L"直線移動(時間制御)");
    ASSERT_TRUE(time->isHidden());
    auto& row = numberRow(L"X");
    auto* block = pane().blocks[0].get();
    row.updateMovement(timed);
    // The rows are rebuilt only from the loop: the row whose menu ran is still there.
    EXPECT_TRUE(Component::SettingComponentProbe::isRebuildPending(pane()));
    EXPECT_EQ(pane().blocks[0].get(), block);
    EXPECT_EQ(&numberRow(L"X"), &row);
    EXPECT_FALSE(time->isHidden());
    auto& x = number(object, 1, L"X");
    EXPECT_EQ(editor().targetItem, &x);
    runPosted();
    EXPECT_FALSE(Component::SettingComponentProbe::isRebuildPending(pane()));
    EXPECT_NE(&numberRow(L"X"), &row);
    EXPECT_EQ(editor().targetItem, &x);

    // With the option off the choice does not open the pane; the icon still does.
    time->toggleVisible();
    time->showWindowTargetMovement = 0;
    numberRow(L"Y").updateMovement(timed);
    EXPECT_TRUE(time->isHidden());
    runPosted();
    openFromRow(L"Y");
    EXPECT_FALSE(time->isHidden());
    EXPECT_EQ(editor().targetItem, &number(object, 1, L"Y"));
}

TEST_F(TimePane, APresetIsSavedWholeAndLoadedAsOneStep)
{
    auto object = timedFigure();
    openFromRow(L"Y");
    editor().addControlPoint(0.5, 0.75);
    const std::vector<double> curve = number(object, 1, L"Y").timeCurve;

    int asked = 0;
    std::vector<std::wstring> confirmed;
    time->presetDialogs.askName = [&](std::wstring& name, std::wstring& label, const std::vector<std::wstring>&) {
        ++asked;
        if (asked == 1) {
            name = L"ふわり";
            label = L"自作";
        }
        return asked <= 3;
    };
    time->presetDialogs.confirm = [&](const std::wstring& text) {
        confirmed.push_back(text);
        return false;
    };
    time->createPreset();
    const std::string path = presetFolder + "/ふわり.params";
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, Effect::MovementParamsDefine::formatParamsFile(curve));
    EXPECT_EQ(text.substr(0, 16), "params=0,0,0.25,");
    const auto list = presets->getSortedList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name, L"ふわり");
    EXPECT_EQ(list[0]->label.get(), L"自作");
    EXPECT_EQ(list[0]->values, curve);

    // The same name again: Cancel on the overwrite question asks for the name again, with
    // the name kept, until the dialog is cancelled; the file stays as it was.
    asked = 1;
    time->createPreset();
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(confirmed.size(), 2u);

    // Loading a preset replaces the curve as one step.
    editor().deleteControlPoint(1);
    const size_t before = steps();
    editor().applyControlPoints(presets->getSortedList().at(0)->values);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(number(object, 1, L"Y").timeCurve, curve);
}

TEST(TimeCurveBrushes, TheCurveIsDrawnInTheAnchorColoursOfTheStyle)
{
    using Editor = Component::EffectTimeSettingControl;
    EXPECT_STREQ(Window::StyleBrushList::entryName(Editor::Anchor), "Anchor");
    EXPECT_STREQ(Window::StyleBrushList::entryName(Editor::AnchorIn), "AnchorIn");
    EXPECT_STREQ(Window::StyleBrushList::entryName(Editor::AnchorOut), "AnchorOut");
    EXPECT_STREQ(Window::StyleBrushList::entryName(Editor::AnchorSelect), "AnchorSelect");
}

} // namespace
