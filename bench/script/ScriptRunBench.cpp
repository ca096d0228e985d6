// Cost of script effects per frame: 100 objects each running a small effect script
// (a new run per object, as a render does), in µs per object, on both engines.
#include <benchmark/benchmark.h>

#include "effect/context/VideoContext.h"
#include "effect/script/ScriptResource.h"
#include "script/LuaJitScript.h"
#include "script/LuaScript.h"
#include "script/ScriptPluginInstance.h"

namespace {

constexpr int objectCount = 100;

template <typename Engine> void effectScriptPerObject(benchmark::State& state)
{
    Engine engine;
    auto script = std::make_shared<Effect::ScriptResource>();
    script->name = L"bench";
    script->text = "local t = obj.time\n"
                   "obj.ox = obj.ox + math.sin(t * 3) * obj.track0\n"
                   "obj.oy = obj.oy + math.cos(t * 2) * obj.track0\n"
                   "obj.rz = obj.rz + obj.rand(-10, 10, obj.index)\n"
                   "obj.alpha = obj.alpha * (0.5 + 0.5 * obj.rand1())\n";
    Effect::ObjectFrames object;
    object.start = 0;
    object.end = 299;
    std::vector<Effect::VideoContext> contexts(objectCount);
    for (int i = 0; i < objectCount; ++i) {
        contexts[i].object = &object;
        contexts[i].layerIndex = i;
        contexts[i].sceneRate = 30;
    }
    int frame = 0;
    for (auto _ : state) {
        for (Effect::VideoContext& context : contexts) {
            context.frame = frame;
            context.time = frame;
            auto run = engine.createEffectInstance(nullptr, context, script, false);
            run->setScriptParameters({ { "track0", Effect::ScriptParameter::Kind::number, 20, false, "" } });
            run->executeEffect(script->text);
        }
        frame = (frame + 1) % 300;
    }
    // Seconds per object run, shown with its unit prefix (µs).
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(objectCount) * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(effectScriptPerObject<Plugin::LuaJitScript>)
    ->Name("effectScriptPerObject/LuaJIT")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(effectScriptPerObject<Plugin::LuaScript>)
    ->Name("effectScriptPerObject/Lua5.1")
    ->Unit(benchmark::kMillisecond);

} // namespace
