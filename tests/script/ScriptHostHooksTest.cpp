// The effects below the script host that reach it through its hooks: the script control
// runs its typed text on the default engine, the text object replaces its "<?...?>"
// blocks by what they print, and a scene change script gets the frame before it.
#include <gtest/gtest.h>

#include "builtin/input/TextObjectInput.h"
#include "builtin/script/SceneChangeScript.h"
#include "builtin/script/ScriptEdit.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/context/VideoContext.h"
#include "effect/script/ScriptFileParser.h"
#include "effect/script/ScriptResource.h"
#include "foundation/StringHelper.h"
#include "media/FontManager.h"
#include "media/MediaGpuFixture.h"
#include "media/ResourceBuffer.h"
#include "render/RenderSection.h"
#include "render/RenderVideoWorker.h"
#include "render/RenderWorkerBase.h"
#include "script/ScriptHostHooks.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptService.h"
#include "support/LogCapture.h"

namespace {

class ScriptHostHooksTest : public MediaTest::MediaGpuFixture {
protected:
    void SetUp() override
    {
        MediaTest::MediaGpuFixture::SetUp();
        if (IsSkipped())
            return;
        service.registerEngines();
        hooks = std::make_unique<Plugin::ScriptHostHooks>(service);
    }
    void TearDown() override
    {
        hooks.reset();
        fonts.reset();
        MediaTest::MediaGpuFixture::TearDown();
    }
    bool needsShaderSet() const override { return false; }

    void useFonts()
    {
        fonts = std::make_unique<System::Singleton<Media::FontManager>::Hold>("en-US", L"Noto Sans CJK JP");
    }

    Plugin::ScriptService service;
    std::unique_ptr<Plugin::ScriptHostHooks> hooks;
    std::unique_ptr<System::Singleton<Media::FontManager>::Hold> fonts;
    Effect::VideoContext context;
};

TEST_F(ScriptHostHooksTest, ScriptControlRunsItsTextRestricted)
{
    Effect::ScriptEdit control;
    ASSERT_EQ(control.items.size(), 1u);
    EXPECT_EQ(control.items[0]->name, L"スクリプト");
    // A new one has no script: the image passes unchanged.
    auto image = std::make_unique<Media::ResourceBuffer>(2u, 2u, Media::PixelFormat::rgba16Float);
    Media::ResourceBuffer* const passed = image.get();
    EXPECT_EQ(control.filterVideo(context, std::move(image)).get(), passed);

    auto instance = std::static_pointer_cast<Effect::ScriptEdit>(control.createInstance());
    instance->shareResource(control);
    instance->script.text = L"obj.ox = (io == nil and os == nil) and obj.w or -1";
    auto result = instance->filterVideo(
        context, std::make_unique<Media::ResourceBuffer>(3u, 2u, Media::PixelFormat::rgba16Float));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->width, 3u);
    EXPECT_EQ(context.drawRecord.x, 3);
    // The prototype's own text is not the instance's.
    EXPECT_TRUE(control.script.text.empty());

    TestSupport::LogCapture log;
    instance->script.text = L"obj.ox = nil + 1";
    EXPECT_EQ(instance->filterVideo(context, nullptr), nullptr);
    EXPECT_TRUE(log.contains("WARN", "script exception"));
}

TEST_F(ScriptHostHooksTest, TextBlocksPrintIntoTheDrawnText)
{
    useFonts();
    Effect::ObjectFrames object { 0, 119, {} };
    context.object = &object;
    context.sceneRate = 30;
    context.sceneScale = 1;
    Effect::TextObjectInput scripted;
    scripted.text.text = L"<?=10*3?>";
    EXPECT_EQ(scripted.expandText(&context), L"30");
    scripted.text.text = L"n<?mes(obj.layer)?>!<?=1/0 > 0 and 'y' or 'n'?>";
    EXPECT_EQ(scripted.expandText(&context), L"n1!y");
    // Outside a render the blocks still run.
    EXPECT_EQ(scripted.expandText(nullptr), L"n1!y");
    // An empty block prints nothing, an unclosed one is text, and a failing one is left
    // out with its error logged.
    TestSupport::LogCapture log;
    const auto expanded = [&](const wchar_t* text) {
        scripted.text.text = text;
        return scripted.expandText(&context);
    };
    EXPECT_EQ(expanded(L"<?mes('a') mes('b')?>-<? ?>-"), L"ab--");
    EXPECT_EQ(expanded(L"no block <? open"), L"no block <? open");
    EXPECT_EQ(expanded(L"bad<?=nil+1?>!"), L"bad!");
    EXPECT_TRUE(log.contains("WARN", "script exception"));

    // Drawn, the block is the text it printed.
    scripted.text.text = L"<?=10*3?>";
    Effect::TextObjectInput plain;
    plain.text.text = L"30";
    const auto drawn = scripted.inputVideo(context);
    const auto expected = plain.inputVideo(context);
    ASSERT_TRUE(drawn && expected);
    ASSERT_EQ(drawn->width, expected->width);
    ASSERT_EQ(drawn->height, expected->height);
    EXPECT_TRUE(TestSupport::imageMatches("script_text_block", TestSupport::readImage(drawn->getTexture()),
        TestSupport::readPixels(expected->getTexture()), 0));
}

// Text a project file carries (a text block, a script control's text) must not reach
// files, the system, native code, bytecode or the state trusted scripts run in. Each
// check leaves ok true when the state keeps the script in.
struct EscapeCheck {
    const char* what;
    const char* lua;
};
const EscapeCheck escapeChecks[] = {
    { "files", "ok = io == nil" },
    { "the system", "ok = os == nil" },
    { "modules", "ok = package == nil and require == nil and module == nil" },
    { "native code", "ok = ffi == nil and jit == nil" },
    { "the debug library", "ok = debug == nil" },
    { "running files", "ok = dofile == nil and loadfile == nil" },
    { "the globals table", "ok = _G.io == nil and rawget(_G, 'os') == nil and _G.package == nil" },
    { "environments", "ok = getfenv(0).io == nil and getfenv(print).os == nil and getfenv(1).require == nil" },
    { "a library table's fields", "ok = string.io == nil and math.os == nil and table.require == nil" },
    { "the string metatable", "ok = getmetatable('').__index == string" },
    { "bytecode by loadstring",
        "local f, e = loadstring(string.dump(function() return 1 end)) "
        "ok = f == nil and e == 'binary chunks are refused'" },
    { "bytecode by load", "local f = load(string.dump(function() return 1 end)) ok = f == nil" },
    { "bytecode in pieces",
        "local d, n = string.dump(function() return 1 end), 0 "
        "local f = load(function() n = n + 1 return n == 1 and d:sub(1, 2) or n == 2 and d:sub(3) or nil end) "
        "ok = f == nil" },
    { "bytecode after a byte-order mark",
        "ok = loadstring('\\239\\187\\191' .. string.dump(function() return 1 end)) == nil" },
    { "bytecode after a # line", "ok = loadstring('#!x\\n' .. string.dump(function() return 1 end)) == nil" },
    { "bytecode by a loader a chunk returns",
        "ok = loadstring('return loadstring')()(string.dump(function() return 1 end)) == nil" },
    { "a global a trusted script left", "ok = trusted_io == nil" },
    { "what it still may use",
        "ok = math.floor(2.5) == 2 and string.format('%d', 3) == '3' and table.concat({ 'a', 'b' }) == 'ab' "
        "and type(obj.getvalue) == 'function' and select(2, pcall(error, 'x', 0)) == 'x'" },
};

TEST_F(ScriptHostHooksTest, ProjectTextIsKeptInTheRestrictedState)
{
    useFonts();
    Effect::ObjectFrames object { 0, 119, {} };
    context.object = &object;
    // A trusted script (a Script/ file) runs in the engine's own state and leaves a global.
    for (const char* key : { "lua", "luaJIT" }) {
        auto script = std::make_shared<Effect::ScriptResource>();
        script->text = "trusted_io = io";
        service.findScriptPlugin(key)
            ->createEffectInstance(nullptr, context, script, false)
            ->executeEffect(script->text);
    }
    Effect::TextObjectInput text;
    Effect::ScriptEdit control;
    auto controlRun = std::static_pointer_cast<Effect::ScriptEdit>(control.createInstance());
    controlRun->shareResource(control);
    TestSupport::LogCapture log;
    for (const EscapeCheck& check : escapeChecks) {
        SCOPED_TRACE(check.what);
        // A text block, through the hook the program installs.
        text.text.text = System::toWide(std::string("<?") + check.lua + " mes(ok and 'kept' or 'out')?>");
        EXPECT_EQ(text.expandText(&context), L"kept");
        // The script control, through the engine the hook gave it.
        controlRun->script.text = System::toWide(std::string(check.lua) + " obj.ox = ok and 1 or -1");
        context.drawRecord.x = 0;
        controlRun->filterVideo(
            context, std::make_unique<Media::ResourceBuffer>(2u, 2u, Media::PixelFormat::rgba16Float));
        EXPECT_EQ(context.drawRecord.x, 1);
        // A text block on the plain engine, asked for the way the hook asks.
        auto script = std::make_shared<Effect::ScriptResource>();
        script->text = std::string(check.lua) + " mes(ok and 'kept' or 'out')";
        auto run = service.findScriptPlugin("lua")->createEffectInstance(&text, context, script, true);
        run->executeEffect(script->text);
        EXPECT_EQ(run->message, L"kept");
    }
    EXPECT_FALSE(log.contains("WARN", "script exception"));
}

TEST_F(ScriptHostHooksTest, ATextBlockLeavesNothingBehindForTheNextRun)
{
    Effect::ObjectFrames object { 0, 119, {} };
    context.object = &object;
    Effect::TextObjectInput text;
    text.text.text = L"<?planted = 1 string.planted = 2?><?=tostring(planted) .. tostring(string.planted)?>";
    EXPECT_EQ(text.expandText(&context), L"nilnil");
    // Nor in the state trusted scripts share.
    auto script = std::make_shared<Effect::ScriptResource>();
    script->text = "mes(tostring(planted) .. tostring(string.planted))";
    auto run = service.findScriptPlugin(nullptr)->createEffectInstance(nullptr, context, script, false);
    run->executeEffect(script->text);
    EXPECT_EQ(run->message, L"nilnil");
}

TEST_F(ScriptHostHooksTest, SceneChangeScriptSeesTheFrameBeforeAndTheProgress)
{
    auto blocks
        = Effect::ScriptFileParser::loadScriptFile(L"" VETREL2_FIXTURES "/script/scenechange.scn2", false, false);
    ASSERT_FALSE(blocks.empty());
    auto prototype = std::make_shared<Effect::SceneChangeScript>(blocks[0].name);
    prototype->mergeDefine(std::move(blocks[0]), L"" VETREL2_FIXTURES "/script", nullptr, nullptr,
        [&](const std::string* key) { return service.effectEngine(key); });
    auto effect = prototype->createInstance();
    effect->shareResource(*prototype);

    Edit::Scene scene { 0, Edit::SceneDefaults {} };
    auto object = scene.addObject(0, 10, 30);
    object->effects = { effect };
    scene.updateLayer();
    Render::RenderWorkerBase worker;
    Render::RenderSection section(worker, scene, 15, nullptr, nullptr, nullptr, false);
    section.setCurrentObject(object);

    // Without the frame before, nothing runs.
    TestSupport::LogCapture log;
    section.drawRecord.alpha = 1;
    effect->controlVideo(section);
    EXPECT_TRUE(log.contains("WARN", "no before frame buffer"));
    EXPECT_EQ(section.drawRecord.alpha, 1);

    auto before = std::make_shared<Render::RenderVideoWorker::RenderingBuffer>();
    before->createTexture2D(8, 4);
    section.preInputResult = before;
    effect->controlVideo(section);
    // The fixture script fades by the progress: a quarter through frames 10 to 30.
    EXPECT_FLOAT_EQ(section.drawRecord.alpha, 0.75f);
    EXPECT_FALSE(log.contains("WARN", "script exception"));
}

} // namespace
