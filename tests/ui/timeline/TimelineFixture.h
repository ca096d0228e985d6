// The timeline on a real project: the settings service, the effect registry with the
// built-in effects, the edit service with its undo service and listener lists, and the
// timeline's view model and object area on the shipped style. Scenes are compared as
// the project file would hold them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "builtin/RegistrySetting.h"
#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/EffectOperations.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "support/TempFolder.h"
#include "ui/timeline/ObjectArea.h"
#include "ui/timeline/TimelineView.h"
#include "window/StyleBrushList.h"

namespace TimelineTest {

// Object area size in the tests: 800 x 10 rows of the shipped row height.
constexpr int areaWidth = 800;

class Fixture : public ::testing::Test {
public:
    void SetUp() override
    {
        effects.emplace();
        style.loadFile(System::toWide(std::string(VETREL2_DATA) + "/style.conf"));
        brushes = std::make_unique<Window::StyleBrushList>(style);
        undo = std::make_unique<Undo::UndoService>(nullptr);
        service = std::make_unique<Edit::EditService>(&events, undo.get(), nullptr,
            Edit::EditService::Folders {
                System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) });
        service->playbackStopper = [this] { ++playbackStops; };
        view = std::make_unique<Component::TimelineView>(*service, style, nullptr);
        view->heldModifiers = [this] { return modifiers; };
        area = std::make_unique<Component::ObjectArea>(*service, *view);
        area->hooks.heldModifiers = [this] { return modifiers; };
        area->hooks.isDoubleClick = [this] { return doubleClick; };
        area->setLook(brushes.get(), Window::TextFormat { L"Noto Sans CJK JP", 12 });
        resize(areaWidth, 10);
    }
    void TearDown() override
    {
        area.reset();
        view.reset();
        service.reset();
    }

    // The pane sized for an object area of width x rows.
    void resize(int width, int rows)
    {
        view->setPaneSize(width + view->layerHeaderWidth + view->scrollBarSize,
            rows * view->layerHeight + view->timeGaugeHeight + view->scrollBarSize);
        view->updateLayerView(view->firstLayer(), true);
        view->updateFrameView(view->firstFrame(), true);
    }

    Edit::Scene& scene() { return *service->currentScene(); }

    // A figure object made outside any undo step, as a loaded project holds it.
    std::shared_ptr<Edit::Object> add(int layer, int start, int end, std::vector<int> sections = {})
    {
        std::shared_ptr<Edit::Object> object;
        {
            Edit::UpdateSection section(*service);
            section.updateLayer = true;
            object = scene().createObject(L"図形", layer, start, end);
            object->middlePoints = std::move(sections);
            for (auto* item : object->numberItems())
                item->resizeValues(static_cast<int>(object->middlePoints.size()) + 2);
        }
        view->refreshObjects();
        return object;
    }

    // Pixel x of a frame and y of the middle of a layer row, in the object area.
    int x(int frame) const { return static_cast<int>(view->xOfFrame(frame)); }
    int y(int layer) const { return (layer - view->firstLayer()) * view->layerHeight + view->layerHeight / 2; }

    // "layer:start-end" of every live object, by layer and start.
    std::string layout()
    {
        std::ostringstream out;
        for (int layer = 0; layer < scene().layerCount(); ++layer)
            for (const auto& o : scene().getLayerSlot(layer).objects)
                if (o->layer >= 0) {
                    out << (out.tellp() > 0 ? " " : "") << layer << ':' << o->start << '-' << o->end;
                    if (!o->middlePoints.empty()) {
                        out << '[';
                        for (size_t i = 0; i < o->middlePoints.size(); ++i)
                            out << (i ? "," : "") << o->middlePoints[i];
                        out << ']';
                    }
                }
        return out.str();
    }

    // The project as its file holds it, without the view state the timeline writes.
    std::string serialise()
    {
        const std::string file = folder.file("state.vtp2");
        Edit::ProjectFile::saveProjectFile(service->project, System::toWide(file));
        std::istringstream in(TestSupport::readFile(file));
        std::string text;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("display.", 0) != 0 && line.rfind("cursor.", 0) != 0 && line.rfind("focus=", 0) != 0)
                text += line + '\n';
        return text;
    }

    // Steps that undo can take.
    size_t undoSteps() { return undo->history() ? undo->history()->steps.size() - undo->history()->undone : 0; }

    // One gesture: it must leave one new undo step that brings back exactly the state
    // before, and redo must bring back the state after.
    void expectOneUndoStep(const std::string& before, const std::string& after)
    {
        ASSERT_TRUE(undo->canUndo());
        undo->undo(*service);
        EXPECT_EQ(serialise(), before) << "after undo";
        undo->redo(*service);
        EXPECT_EQ(serialise(), after) << "after redo";
    }

    // Press at (x, y), drag through the points, release.
    void leftDrag(int x0, int y0, const std::vector<std::pair<int, int>>& points)
    {
        area->mouseMove(x0, y0);
        area->leftPress(x0, y0);
        for (const auto& [px, py] : points)
            area->drag(px, py);
        area->captureLost();
    }

    TestSupport::TempDataFolders folders;
    TestSupport::TempFolder folder;
    std::optional<BuiltinTest::RegistrySetting> effects;
    System::IniFile style;
    std::unique_ptr<Window::StyleBrushList> brushes;
    Event::EventService events;
    std::unique_ptr<Undo::UndoService> undo;
    std::unique_ptr<Edit::EditService> service;
    std::unique_ptr<Component::TimelineView> view;
    std::unique_ptr<Component::ObjectArea> area;
    int modifiers = 0;
    bool doubleClick = false;
    int playbackStops = 0;
};

} // namespace TimelineTest
