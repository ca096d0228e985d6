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
#include "media/FontManager.h"
#include "media/MediaGpuFixture.h"
#include "media/ResourceBuffer.h"
#include "render/RenderSection.h"
#include "render/RenderVideoWorker.h"
#include "render/RenderWorkerBase.h"
#include "script/ScriptHostHooks.h"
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
