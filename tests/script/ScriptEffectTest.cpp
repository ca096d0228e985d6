// Script effects on the real path: a script file registered as a custom object, its
// items made from its directives, and each frame run by the engine the file names.
#include <gtest/gtest.h>

#include <cstring>

#include "RegisteredScript.h"
#include "builtin/script/ScriptInput.h"
#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/script/ScriptFileParser.h"
#include "script/LuaBase.h"
#include "script/ScriptEffectRunner.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptService.h"
#include "support/LogCapture.h"

namespace {

class ScriptEffectRun : public testing::TestWithParam<const char*> {
protected:
    ScriptEffectRun() { service.registerEngines(); }

    std::shared_ptr<Effect::ScriptInput> registered(const char* file)
    {
        return ScriptTest::registeredScript(service, std::wstring(file, file + std::strlen(file)), GetParam());
    }

    Plugin::ScriptService service;
    Effect::VideoContext context;
};

TEST_P(ScriptEffectRun, CustomObjectSeesItsItems)
{
    auto effect = registered("input.obj2");
    EXPECT_STREQ(effect->getDisplayName(), L"input");
    EXPECT_EQ(effect->resource()->information, L"A custom object for the tests");
    auto* size = dynamic_cast<Effect::EffectItemNumber*>(effect->findItem("track0"));
    ASSERT_NE(size, nullptr);
    TestSupport::LogCapture log;
    EXPECT_EQ(effect->inputVideo(context), nullptr);
    EXPECT_TRUE(log.contains("SCRIPT", "hi 100 true 16711680 2")) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(context.drawRecord.x, 100);
    EXPECT_TRUE(effect->resource()->script->legacy == (std::string(GetParam()) == "lua"));
}

TEST_P(ScriptEffectRun, FailingScriptGivesNoImageAndRunsAgainNextFrame)
{
    auto effect = registered("filter_error.anm2");
    for (int frame = 0; frame < 2; ++frame) {
        TestSupport::LogCapture log;
        context.frame = frame;
        EXPECT_EQ(effect->inputVideo(context), nullptr);
        EXPECT_TRUE(log.contains("WARN", "script exception: ")) << frame;
        EXPECT_TRUE(log.contains("SCRIPT", "filter failed at " + std::to_string(frame)));
        EXPECT_EQ(context.drawRecord.y, 0); // the run failed before the object was read back
    }
}

TEST_P(ScriptEffectRun, MissingEngineLibraryIsReportedNotFatal)
{
    // An engine whose library is not there: the effect logs, renders nothing, and the
    // next effect on a working engine still runs.
    class MissingLibrary : public Plugin::LuaBase {
    public:
        MissingLibrary()
            : LuaBase(L"none", "none", L"libno-such-lua.so.0")
        {
        }
    };
    auto broken = std::make_shared<MissingLibrary>();
    auto effect = registered("input.obj2");
    effect->resource()->engine = std::make_shared<Plugin::ScriptEffectRunner>(broken);
    TestSupport::LogCapture log;
    EXPECT_EQ(effect->inputVideo(context), nullptr);
    EXPECT_TRUE(log.contains("WARN", "script exception: "));
    EXPECT_TRUE(log.contains("WARN", "libno-such-lua.so.0"));
    auto working = registered("input.obj2");
    working->inputVideo(context);
    EXPECT_EQ(context.drawRecord.x, 100);
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptEffectRun, testing::Values("lua", "luaJIT"));

} // namespace

namespace {

TEST_P(ScriptEffectRun, DataBlocksReachTheScript)
{
    auto effect = registered("data.obj2");
    effect->inputVideo(context);
    EXPECT_EQ(context.drawRecord.x, 1);
}

// The script control effect runs in a state without package, io and os.
class ScriptControl : public Effect::EffectBase {
public:
    ScriptControl()
        : EffectBase(L"スクリプト制御", typeFilter, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<ScriptControl>(); }
};

TEST_P(ScriptEffectRun, ScriptControlIsRestricted)
{
    ScriptControl control;
    auto script = std::make_shared<Effect::ScriptResource>();
    const std::string text = "obj.ox = (io == nil and os == nil and package == nil) and 1 or 0";
    service.findScriptPlugin(GetParam())->createEffectInstance(&control, context, script, false)->executeEffect(text);
    EXPECT_EQ(context.drawRecord.x, 1);
}

} // namespace
