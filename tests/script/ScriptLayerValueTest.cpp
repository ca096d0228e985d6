// getvalue of other layers: whether a layer shows an object at the frame, and the
// fields of that object's view, read by a script running in a real render section.
#include <gtest/gtest.h>

#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "effect/script/ScriptResource.h"
#include "render/RenderSection.h"
#include "render/RenderWorkerBase.h"
#include "script/LuaJitScript.h"
#include "script/LuaScript.h"
#include "script/ScriptExportState.h"
#include "script/ScriptPluginInstance.h"
#include "support/LogCapture.h"

namespace {

// An input that draws nothing: only its place in the scene matters here.
class BlankInput : public Effect::EffectBase {
public:
    BlankInput()
        : EffectBase(L"blank", typeInput, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<BlankInput>(); }
};

class ScriptLayerValue : public testing::TestWithParam<const char*> {
protected:
    ScriptLayerValue()
    {
        shown = scene.addObject(1, 0, 100); // layer 2 as scripts count
        shown->middlePoints = { 40 };
        shown->effects.push_back(std::make_shared<BlankInput>());
        auto output = std::make_shared<Effect::VideoOutput>();
        output->x.setValue(123.5, 0);
        output->y.setValue(-40, 0);
        shown->effects.push_back(output);
        auto later = scene.addObject(3, 50, 100); // layer 4, not yet at frame 10
        later->effects.push_back(std::make_shared<BlankInput>());
        later->effects.push_back(std::make_shared<Effect::VideoOutput>());
        scene.updateLayer();
        scene.tempoBeatPerMinute = 150;
        scene.tempoBeatTime = 3;
        scene.tempoOffsetTime = 0.5f;
    }

    // The script runs for no object, or for the object on layer 2.
    double value(const std::string& expression, bool ofShown = false)
    {
        Render::RenderSection section(worker, scene, 10, nullptr, nullptr, nullptr, false);
        if (ofShown)
            section.setCurrentObject(shown);
        auto script = std::make_shared<Effect::ScriptResource>();
        script->name = L"layers";
        const std::string text = "local v = " + expression
            + "\nif v == true then v = 1 elseif v == false then v = 0 elseif v == nil then v = -1 end\nobj.ox = v";
        engine->createEffectInstance(nullptr, section, script, false)->executeEffect(text);
        return section.drawRecord.x;
    }

    Edit::Scene scene { 0, Edit::SceneDefaults {} };
    std::shared_ptr<Edit::Object> shown;
    Render::RenderWorkerBase worker;
    std::unique_ptr<Plugin::LuaBase> engine = std::string(GetParam()) == "lua"
        ? std::unique_ptr<Plugin::LuaBase>(std::make_unique<Plugin::LuaScript>())
        : std::make_unique<Plugin::LuaJitScript>();
};

TEST_P(ScriptLayerValue, LayersAndTheirFields)
{
    struct Case {
        const char* expression;
        double value;
    };
    const Case cases[] = {
        { "obj.getvalue('layer2')", 1 },
        { "obj.getvalue('layer 2 .x')", 123.5 },
        { "obj.getvalue('layer2.y')", -40 },
        { "obj.getvalue('layer2.zoom')", 100 },
        { "obj.getvalue('layer3')", 0 },
        { "obj.getvalue('layer4')", 0 },
        { "obj.getvalue('layer4.x')", -1 },
        { "obj.getvalue('layer0')", 0 },
        { "obj.getvalue('layer999')", 0 },
        { "(function() local bpm, beat, offset = obj.getinfo('bpm') return bpm * 100 + beat * 10 + offset end)()",
            15030.5 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.expression), c.value) << c.expression;
    // A time argument: seconds from the object's start, its end (section < 0) or the start of
    // section k (its end when there are fewer sections).
    const double rate = static_cast<double>(scene.videoRate) / scene.videoScale;
    const Case timed[] = {
        { "obj.getvalue('time')", 10 / rate },
        { "obj.getvalue('time', 1.5)", 1.5 },
        { "obj.getvalue('time', 0, -1)", 100 / rate },
        { "obj.getvalue('time', 0, 0)", 0 },
        { "obj.getvalue('time', 1, 1)", 1 + 40 / rate },
        { "obj.getvalue('time', 0, 2)", 100 / rate },
        { "obj.getvalue('x', 2)", 123.5 },
        { "obj.getvalue('layer2.y', 0, -1)", -40 },
    };
    for (const Case& c : timed)
        EXPECT_FLOAT_EQ(value(c.expression, true), c.value) << c.expression;
    // getinfo "saving" follows the export state the output service sets.
    EXPECT_EQ(value("obj.getinfo('saving')"), 0);
    Plugin::ScriptExportState::setSaving(true);
    EXPECT_EQ(value("obj.getinfo('saving')"), 1);
    Plugin::ScriptExportState::setSaving(false);
    TestSupport::LogCapture log;
    EXPECT_EQ(value("obj.getvalue('layerx')"), -1);
    EXPECT_TRUE(log.contains("SCRIPT", "invalid layer parameter"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptLayerValue, testing::Values("lua", "luaJIT"));

} // namespace
