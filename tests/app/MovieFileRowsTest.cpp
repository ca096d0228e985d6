// The rows of a video dropped on the timeline, on the real start: with the setting
// pane's option "再生位置をフレーム番号で表示" its play position shows and takes frames
// of the video; a YUV video's file row offers "YUVの設定".
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemYUV.h"
#include "foundation/FileName.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "platform/gui/InputRecord.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/MenuNode.h"
#include "platform/gui/MessageBox.h"
#include "support/GpuSkip.h"
#include "support/ProgramHome.h"
#include "support/SurfaceInput.h"
#include "support/TempFolder.h"
#include "ui/settings/EffectItemFileControl.h"
#include "ui/settings/EffectItemNumberControl.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingComponent.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/EditLayerObjectControl.h"
#include "ui/timeline/TimelineView.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"
#include "window/WindowService.h"
#include "window/control/SliderInputControl.h"
#include "window/control/TextButtonControl.h"

// After the program's headers: Qt's keyword macros (emit) would clash with their names.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

using Platform::Gui::MessageBox;

class MovieFileRows : public TestSupport::ProgramHome, public TestSupport::SurfaceInput {
protected:
    MovieFileRows()
        : ProgramHome("vetrel2-movie-rows")
    {
    }

    Platform::Gui::Surface* inputSurface() override { return surface; }

    // What the handlers left to the loop (the pane's rebuild after an edit).
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    static Component::SettingComponent* settingPane()
    {
        return dynamic_cast<Component::SettingComponent*>(
            System::Singleton<Window::WindowService>::getInstance().findClient(Component::SettingComponent::paneTitle));
    }

    // Chooses an entry of the pane's option menu, as the pane's window menu does.
    static bool chooseOption(Component::SettingComponent& pane, const std::wstring& label)
    {
        Window::PopupMenu menu;
        pane.fillOptionMenu(menu);
        const std::function<Platform::Gui::MenuItem*(Platform::Gui::MenuNode&)> find
            = [&](Platform::Gui::MenuNode& node) -> Platform::Gui::MenuItem* {
            for (auto& item : node.items) {
                if (item.label == label)
                    return &item;
                if (item.subMenu)
                    if (auto* found = find(*item.subMenu))
                        return found;
            }
            return nullptr;
        };
        auto* item = find(Window::PopupMenuProbe::node(menu));
        return item && menu.runCommand(item->id);
    }

    // The fixture video dropped on the first layer of the timeline, as the pane shows it.
    std::shared_ptr<Edit::Object> dropVideo(const char* file)
    {
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        auto* timeline
            = dynamic_cast<Component::EditComponent*>(windows.findClient(Component::EditComponent::paneTitle));
        auto* pane = settingPane();
        if (!timeline || !pane)
            return nullptr;
        const auto& area = timeline->objectArea().fullRect;
        Platform::Gui::InputRecord drop;
        drop.kind = Platform::Gui::InputRecord::Kind::drop;
        drop.x = area.x + 20;
        drop.y = area.y + timeline->view().layerHeight / 2;
        drop.files = { System::toWide(std::string(VETREL2_FIXTURES) + "/media/" + file) };
        surface = timeline->objectArea().window;
        send(drop);
        settle();
        auto scene = System::Singleton<Edit::EditService>::getInstance().currentScene();
        if (scene->getLayerSlot(0).objects.empty())
            return nullptr;
        auto object = scene->getLayerSlot(0).objects.front();
        if (pane->target != object)
            System::Singleton<Edit::EditService>::getInstance().setFocusObject(object);
        settle();
        // The input's rows are the last of the pane.
        pane->scrollTo(pane->scrollMaximum());
        return object;
    }

    // The row of the movie input's play position in the pane.
    static Component::EffectItemNumberControl* playPositionRow(Component::SettingComponent& pane)
    {
        for (const auto& block : pane.blocks)
            if (std::wstring(block->effect->name) == L"動画ファイル" && !block->effect->items.empty())
                return dynamic_cast<Component::EffectItemNumberControl*>(
                    block->findItemControl(block->effect->items.front()));
        return nullptr;
    }

    Platform::Gui::Surface* surface = nullptr; // the window the input goes to
};

// rgb24.avi: 12 pictures at 10 frames per second. Dropped, it plays from 0 s to its end
// 1.2 s: the first picture is frame 1, the end shows the 12 frames played; typed frame
// 7 is 0.6 s. Off, the same values show in seconds.
TEST_F(MovieFileRows, AVideosPlayPositionShowsAndTakesFramesWhileTheOptionIsOn)
{
    struct Seen {
        std::wstring start;
        std::wstring end;
        bool twoSliders = false;
    };
    Seen dropped;
    Seen typed;
    Seen optionOff;
    double typedSeconds = -1;
    bool optionFound = false;
    runInLoop([&] {
        auto* pane = settingPane();
        ASSERT_TRUE(pane);
        optionFound = chooseOption(*pane, L"再生位置をフレーム番号で表示");
        ASSERT_EQ(pane->displayPositionByFrame, 1);
        auto object = dropVideo("rgb24.avi");
        ASSERT_TRUE(object) << "the drop made no object";

        const auto look = [&] {
            Seen seen;
            if (auto* row = playPositionRow(*pane)) {
                seen.start = row->startSlider->valueText;
                seen.twoSliders = row->showsTwo();
                if (seen.twoSliders)
                    seen.end = row->endSlider->valueText;
            }
            return seen;
        };
        dropped = look();
        auto* row = playPositionRow(*pane);
        ASSERT_TRUE(row);
        // Frame 7 typed into the first point's slider, as a user enters a value.
        surface = row->startSlider->button->window;
        ASSERT_GT(row->startSlider->button->visibleRect.h, 0) << "the row is out of sight";
        enterInto(row->startSlider->button->visibleRect, L"7");
        settle();
        typed = look();
        typedSeconds = object->effects.front()->items.front()->to<Effect::EffectItemNumber>().valueAt(0);

        chooseOption(*pane, L"再生位置をフレーム番号で表示");
        settle();
        optionOff = look();
    });
    EXPECT_TRUE(optionFound);
    EXPECT_EQ(dropped.start, L"1");
    ASSERT_TRUE(dropped.twoSliders) << "the play range shows its start and end";
    EXPECT_EQ(dropped.end, L"12");
    EXPECT_DOUBLE_EQ(typedSeconds, 0.6);
    EXPECT_EQ(typed.start, L"7");
    EXPECT_EQ(typed.end, L"12");
    EXPECT_EQ(optionOff.start, L"0.600");
    EXPECT_EQ(optionOff.end, L"1.200");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A YUY2 video's file row offers "YUVの設定"; its menu sets the range in one undo step.
// An RGB video has no such button, nor has a YUY2 video played as sound only. With the
// shipped English chosen the button and its menu read in English.
TEST_F(MovieFileRows, TheYuvButtonOfAYuy2VideoSetsItsRangeInOneUndoStep)
{
    struct Case {
        const char* file;
        bool soundOnly; // the object's output: 音声再生 instead of 標準描画
        bool button;
        bool english; // last: the choice of language stays in the settings
    };
    const Case cases[] = { { "yuy2.avi", false, true, false }, { "rgb24.avi", false, false, false },
        { "yuy2.avi", true, false, false }, { "yuy2.avi", false, true, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.soundOnly ? ", sound only" : "") + (c.english ? ", in English" : ""));
        bool buttonShown = false;
        int rangeChosen = -1;
        int rangeUndone = -1;
        std::vector<std::wstring> entries;
        std::wstring caption;
        runInLoop([&] {
            if (c.english)
                System::Singleton<Translate::TranslateService>::getInstance().applyLanguage(L"English");
            auto* pane = settingPane();
            ASSERT_TRUE(pane);
            auto object = dropVideo(c.file);
            ASSERT_TRUE(object) << "the drop made no object";
            auto& edit = System::Singleton<Edit::EditService>::getInstance();
            if (c.soundOnly) {
                Edit::UpdateSection section(edit);
                for (auto& effect : object->effects)
                    if (effect->type == Effect::EffectBase::typeOutput) {
                        effect = System::Singleton<Effect::EffectService>::getInstance().createEffect(L"音声再生");
                        Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
                    }
                section.resetSetting = true;
            }
            settle();
            pane->scrollTo(pane->scrollMaximum());
            Component::EffectItemFileControl* row = nullptr;
            for (const auto& block : pane->blocks)
                for (const auto& candidate : block->rows)
                    if (auto* file = dynamic_cast<Component::EffectItemFileControl*>(candidate.get());
                        file && block->effect == object->effects.front())
                        row = file;
            ASSERT_TRUE(row);
            buttonShown = row->extraButton && row->extraButton->visibleRect.w > 0;
            if (!buttonShown)
                return;
            caption = row->extraButton->text;
            // The menu at the click: the second sub-menu, "YUVレンジ", then its second
            // entry, "Full", by the keys.
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction* action : menu->actions())
                    entries.push_back(action->text().toStdWString());
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Right);
                QTimer::singleShot(50, [] {
                    if (QWidget* sub = QApplication::activePopupWidget()) {
                        QTest::keyClick(sub, Qt::Key_Down);
                        QTest::keyClick(sub, Qt::Key_Return);
                    }
                });
            });
            surface = row->extraButton->window;
            clickOn(row->extraButton->visibleRect);
            settle();
            const auto range = [&] {
                const auto& effects = object->effects;
                for (auto* item : effects.front()->items)
                    if (auto* yuv = dynamic_cast<Effect::EffectItemYUV*>(item))
                        return yuv->range;
                return -1;
            };
            rangeChosen = range();
            edit.undoService()->undo(edit);
            settle();
            rangeUndone = range();
        });
        EXPECT_EQ(buttonShown, c.button);
        if (!c.button)
            continue;
        if (c.english) {
            EXPECT_EQ(caption, L"YUV settings");
            EXPECT_EQ(entries, (std::vector<std::wstring> { L"YUV colour space", L"YUV range" }));
        } else {
            EXPECT_EQ(caption, L"YUVの設定");
            EXPECT_EQ(entries, (std::vector<std::wstring> { L"YUV色空間", L"YUVレンジ" }));
        }
        EXPECT_EQ(rangeChosen, 1);
        EXPECT_EQ(rangeUndone, 0);
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

} // namespace
