// A script filter drawing 1,000 textured quads with drawpoly into a 640 x 360 frame, run
// by the render worker for each frame: frames per second and quads per second, with the
// quads given one call each (the twelve-number form) or all in one table. The same object
// with a script that draws nothing is the baseline the drawing adds to.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GpuBench.h"
#include "builtin/script/ScriptFilter.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "effect/script/ScriptFileParser.h"
#include "foundation/StringHelper.h"
#include "render/RenderHarness.h"
#include "script/ScriptService.h"

namespace {

constexpr int quadCount = 1000;

const char* const perCall = R"(
for i = 0, 999 do
    local x = (i % 40) * 16 - 320
    local y = math.floor(i / 40) * 14 - 175
    obj.drawpoly(x, y, 0, x + 12, y, 0, x + 12, y + 12, 0, x, y + 12, 0)
end
)";

const char* const oneTable = R"(
local quads = {}
for i = 0, 999 do
    local x = (i % 40) * 16 - 320
    local y = math.floor(i / 40) * 14 - 175
    quads[i + 1] = { x, y, 0, x + 12, y, 0, x + 12, y + 12, 0, x, y + 12, 0, 0, 0, 32, 0, 32, 32, 0, 32 }
end
obj.drawpoly(quads)
)";

const char* const nothing = "local x = obj.w\n";

void drawQuads(benchmark::State& state, const char* script, int quads)
{
    if (!Bench::haveGpu(state))
        return;
    Plugin::ScriptService service;
    service.registerEngines();
    RenderTest::RenderHarness h(640, 360);
    const std::string folder = std::filesystem::temp_directory_path().string() + "/vetrel2-drawpoly-bench";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/quads.anm2";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
    auto blocks = Effect::ScriptFileParser::loadScriptFile(System::toWide(path), false, false);
    auto prototype = std::make_shared<Effect::ScriptFilter>(blocks[0].name);
    const std::string key = "lua";
    prototype->mergeDefine(std::move(blocks[0]), System::toWide(folder), nullptr, &key,
        [&](const std::string* k) { return service.effectEngine(k); });
    auto filter = std::static_pointer_cast<Effect::ScriptFilter>(prototype->createInstance());
    filter->shareResource(*prototype);
    constexpr int lastFrame = 1 << 30;
    auto object = h.addImage(0, 0, lastFrame, h.solidImage("grey", 32, 32, 128, 128, 128));
    h.addEffect(*object, filter);
    int frame = 0;
    for (auto _ : state)
        h.render(frame++ % lastFrame); // a new frame each time: never one the worker holds
    Bench::countFrames(state);
    state.counters["quads/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * quads, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(drawQuads, drawpolyPerCall, perCall, quadCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(drawQuads, drawpolyOneTable, oneTable, quadCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(drawQuads, baselineNoDrawing, nothing, 0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
