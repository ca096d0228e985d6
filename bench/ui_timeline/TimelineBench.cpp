// Repainting the timeline's object area on a scene of 10,000 objects over 100 layers (one
// drawing scope into a window's image, as a repaint does), and hit testing at 1,000
// points. The goal of a repaint is under 16 ms on one core.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <optional>

#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Application.h"
#include "platform/gui/Surface.h"
#include "ui/timeline/ObjectArea.h"
#include "ui/timeline/TimelineView.h"
#include "window/StyleBrushList.h"
#include "window/SurfaceCanvas.h"

namespace {

// Layers times perLayer gives the 10,000 objects of the scene. With 100 frames each and no gaps, a
// layer covers frames 0 to 9,999.
constexpr int layers = 100;
constexpr int perLayer = 100;
constexpr int length = 100; // frames per object
constexpr int width = 1800;
constexpr int height = 1000;

// The scene, view and area shared by every benchmark of the run.
struct World {
    // The order matters: the application, settings and effect registry exist before the edit
    // service, the scene is filled before the view is made from it, and the area takes the
    // finished view.
    World()
    {
        // The last argument 0 leaves a value already set in the environment alone, so a run can
        // point at another data folder.
        setenv("VETREL2_APP_INSTALL", VETREL2_DATA, 0);
        application.emplace(argc, argv);
        // Set after the application is constructed, so that this choice of a decimal point wins
        // over any numeric locale in force before it.
        std::setlocale(LC_NUMERIC, "C");
        settings.emplace();
        registry.emplace(Effect::EffectService::ErrorReporter {}, Effect::BuiltinEffects::classes());
        Edit::EffectManager::installOperations();
        style.loadFile(System::toWide(std::string(VETREL2_DATA) + "/style.conf"));
        brushes = std::make_unique<Window::StyleBrushList>(style);
        edit = std::make_unique<Edit::EditService>(nullptr, &undo, nullptr);
        {
            // The inner block ends the section before the view is created, so the view is built on
            // a completed scene.
            Edit::UpdateSection section(*edit);
            section.updateLayer = true;
            auto& scene = *edit->currentScene();
            for (int layer = 0; layer < layers; ++layer)
                for (int i = 0; i < perLayer; ++i) {
                    // The end frame is inclusive: object 1 of a layer runs from 100 to 199 and
                    // object 2 starts at 200.
                    auto object = scene.createObject(L"図形", layer, i * length, i * length + length - 1);
                    if (i % 3 == 0)
                        object->middlePoints = { length / 2 };
                    object->name = L"Object " + std::to_wstring(layer * perLayer + i);
                }
        }
        view = std::make_unique<Component::TimelineView>(*edit, style, nullptr);
        // Headers, gauge and scroll bars are added on top, so that what is left for the objects is
        // width x height, the size of the surface.
        view->setPaneSize(
            width + view->layerHeaderWidth + view->scrollBarSize, height + view->timeGaugeHeight + view->scrollBarSize);
        view->updateLayerView(0, true);
        view->updateFrameView(0, true);
        area = std::make_unique<Component::ObjectArea>(*edit, *view);
        area->setLook(brushes.get(), Window::TextFormat { L"Noto Sans CJK JP", 12 });
        surface = std::make_unique<Platform::Gui::Surface>(L"bench", 0, 0, width, height, 64);
    }

    // The arguments are members declared before the application, so they outlive it. The array
    // ends with a null pointer, as the one main receives does.
    int argc = 1;
    char name[8] = "bench";
    char* argv[2] = { name, nullptr };
    std::optional<Platform::Gui::Application> application;
    std::optional<System::Singleton<Setting::SettingService>::Hold> settings;
    std::optional<Effect::EffectService> registry;
    System::IniFile style;
    std::unique_ptr<Window::StyleBrushList> brushes;
    // Declared before the edit service, which is given its address, so it is destroyed after that
    // service.
    Undo::UndoService undo { nullptr };
    std::unique_ptr<Edit::EditService> edit;
    std::unique_ptr<Component::TimelineView> view;
    std::unique_ptr<Component::ObjectArea> area;
    std::unique_ptr<Platform::Gui::Surface> surface;
};

World& world()
{
    // Built on the first call, which both benchmarks make before their timed loop, so the set-up
    // isn't measured. As they share one view, each sets its own zoom and scroll position first.
    static World instance;
    return instance;
}

// zoom 0: the whole scene fitted into the width (every object on screen, 18 pixels each).
void repaintObjectArea(benchmark::State& state)
{
    auto& w = world();
    // The fitted zoom is 1800 * 10000 / (100 * 100) = 1800, which puts 100 frames on 18 pixels. An
    // argument of 10000 therefore means one pixel per frame, or 100 pixels per object.
    const int zoom = state.range(0) ? static_cast<int>(state.range(0)) : width * 10000 / (perLayer * length);
    w.view->applyFrameZoom(zoom);
    w.view->setFrameRangeView(0, 0);
    int drawnObjects = 0;
    for (auto _ : state) {
        w.surface->beginPaint();
        Window::SurfaceCanvas canvas(*w.surface);
        w.area->paint(canvas);
        w.surface->endPaint();
    }
    // The count is worked out from the view, not measured while painting. With 1,800 visible
    // frames a row counts 1800 / 100 + 1 = 19 objects, the extra one for a partly visible object,
    // and the cap holds a row at 100.
    for (int i = 0; i < w.view->visibleLayers && i < layers; ++i)
        drawnObjects += static_cast<int>(std::min<int64_t>(perLayer, w.view->visibleFrames / length + 1));
    state.counters["rows"] = w.view->visibleLayers;
    state.counters["objects"] = drawnObjects;
}
BENCHMARK(repaintObjectArea)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

void hitTest1000Points(benchmark::State& state)
{
    auto& w = world();
    w.view->applyFrameZoom(width * 10000 / (perLayer * length));
    w.view->setFrameRangeView(0, 0);
    const auto& hit = w.area->hitTest();
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < 1000; ++i) {
            // Multiplying by a prime and taking the remainder scatters the points but gives the
            // same ones in each run: i = 1 gives x = 719 and y = 729. The largest product, 999 *
            // 104729, still fits an int.
            const int x = (i * 7919) % width;
            const int y = (i * 104729) % height;
            if (auto object = hit.findObjectAt(x, y)) {
                // Keeps the compiler from dropping the call, whose result is otherwise unused.
                benchmark::DoNotOptimize(hit.getHitPart(*object, x));
                ++found;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(hitTest1000Points)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
