// Shaders carried by a script: compiled at run time on first use and drawn over the
// object's image, checked by its pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "RegisteredScript.h"
#include "builtin/basic/BasicAlpha.h"
#include "builtin/script/ScriptInput.h"
#include "effect/context/VideoContext.h"
#include "effect/script/ScriptFileParser.h"
#include "effect/script/ScriptResource.h"
#include "effect/script/ScriptShaderBlocks.h"
#include "media/MediaGpuFixture.h"
#include "media/ResourceBuffer.h"
#include "script/ScriptEffectLookup.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptService.h"
#include "support/ImageCheck.h"
#include "support/LogCapture.h"

namespace {

TEST(ScriptShaderBlocks, NamesAndSources)
{
    const auto blocks
        = Effect::ScriptShaderBlocks::parse("--[[pixelshader@ glow :float4 glow()]]\n"
                                            "x --[[pixelshader@ignored: not at a line start]]\n"
                                            "--[[computeshader@run:\n[numthreads(1,1,1)]void run(){}\n]]\n"
                                            "--[[pixelshader:a]]");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].name, "glow");
    EXPECT_EQ(blocks[0].source, "float4 glow()");
    EXPECT_TRUE(blocks[1].compute);
    EXPECT_EQ(blocks[1].name, "run");
    EXPECT_EQ(blocks[2].name, "pixelshader");
}

// An empty block or one never closed ends the scan: no block after it is compiled, and
// the text after an unclosed one is never taken for shader source.
TEST(ScriptShaderBlocks, EmptyOrUnclosedBlockEndsTheScan)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        { "--[[pixelshader@a:x]]\n--[[pixelshader@empty:]]\n--[[pixelshader@b:y]]", { "a" } },
        { "--[[computeshader:]]\n--[[pixelshader@b:y]]", {} },
        { "--[[pixelshader@a:x]]\n--[[computeshader@open:\nvoid open(){}\nobj.draw()\n", { "a" } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const auto& block : Effect::ScriptShaderBlocks::parse(c.text))
            names.push_back(block.name);
        EXPECT_EQ(names, c.names) << c.text;
    }
}

class ScriptShaderRun : public MediaTest::MediaGpuFixture, public testing::WithParamInterface<const char*> {
protected:
    std::shared_ptr<Effect::ScriptInput> registered(const wchar_t* file = L"shader.obj2")
    {
        service.registerEngines();
        return ScriptTest::registeredScript(service, file, GetParam());
    }
    Plugin::ScriptService service;
};

TEST_P(ScriptShaderRun, PixelShaderDrawsOverTheObject)
{
    auto effect = registered();
    // Red, green, blue and (0.25, 0.5, 0.75), opaque, in the working format.
    const float colours[4][4] = { { 1, 0, 0, 1 }, { 0, 1, 0, 1 }, { 0, 0, 1, 1 }, { 0.25f, 0.5f, 0.75f, 1 } };
    std::vector<uint16_t> halves;
    for (const auto& colour : colours)
        for (float channel : colour)
            halves.push_back(TestSupport::floatToHalf(channel));
    auto image = std::make_unique<Media::ResourceBuffer>(2u, 2u, Media::PixelFormat::rgba16Float);
    image->createTexture2D(halves.data(), 2 * 4 * sizeof(uint16_t));
    Effect::VideoContext context;
    const std::string key = GetParam();
    auto engine = service.effectEngine(&key);
    std::unique_ptr<Media::ResourceBuffer> result;
    EXPECT_NO_THROW(result = engine->runEffect(*effect, context, std::move(image), 0));
    // The script's second block does not compile (reported on the first compile of the
    // script text, which the engines share); the first block still runs.
    ASSERT_NE(result, nullptr);
    const std::vector<TestSupport::Rgba> inverted { { 0, 1, 1, 1 }, { 1, 0, 1, 1 }, { 1, 1, 0, 1 },
        { 0.75f, 0.5f, 0.25f, 1 } };
    EXPECT_TRUE(TestSupport::imageMatches(
        "script_shader_invert", TestSupport::readImage(result->getTexture()), inverted, 2.0f / 255));
}

TEST_P(ScriptShaderRun, ComputeShaderWritesTheGroupsItDispatches)
{
    auto effect = registered(L"compute.obj2");
    const std::vector<TestSupport::Rgba> pixels { { 1, 0.5f, 0, 1 }, { 0.25f, 1, 1, 1 }, { 1, 1, 1, 1 },
        { 0, 0, 0.5f, 0.5f } };
    std::vector<uint16_t> halves;
    for (const auto& pixel : pixels)
        for (size_t c = 0; c < 4; ++c)
            halves.push_back(TestSupport::floatToHalf(pixel[c]));
    auto image = std::make_unique<Media::ResourceBuffer>(2u, 2u, Media::PixelFormat::rgba16Float);
    image->createTexture2D(halves.data(), 2 * 4 * sizeof(uint16_t));
    Effect::VideoContext context;
    const std::string key = GetParam();
    std::unique_ptr<Media::ResourceBuffer> result;
    TestSupport::LogCapture log;
    EXPECT_NO_THROW(result = service.effectEngine(&key)->runEffect(*effect, context, std::move(image), 0));
    ASSERT_NE(result, nullptr) << (log.lines().empty() ? "" : log.lines().back().text);
    // The first row is halved (the script's track), read from a copy of the image it
    // writes; the second row lies outside the dispatch.
    const std::vector<TestSupport::Rgba> expected { { 0.5f, 0.25f, 0, 0.5f }, { 0.125f, 0.5f, 0.5f, 0.5f },
        { 1, 1, 1, 1 }, { 0, 0, 0.5f, 0.5f } };
    EXPECT_TRUE(TestSupport::imageMatches(
        "script_compute_scale", TestSupport::readImage(result->getTexture()), expected, 1.0f / 1024));
    // Names of missing shaders, and of a shader of the other kind, are script errors.
    EXPECT_EQ(context.drawRecord.x, 1);
    EXPECT_EQ(context.drawRecord.y, 1);
}

TEST_P(ScriptShaderRun, PixelShaderBlendsByItsMode)
{
    auto effect = registered(L"blend.obj2");
    std::vector<uint16_t> halves;
    for (float channel : { 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f })
        halves.push_back(TestSupport::floatToHalf(channel));
    auto image = std::make_unique<Media::ResourceBuffer>(2u, 1u, Media::PixelFormat::rgba16Float);
    image->createTexture2D(halves.data(), 2 * 4 * sizeof(uint16_t));
    Effect::VideoContext context;
    const std::string key = GetParam();
    const auto result = service.effectEngine(&key)->runEffect(*effect, context, std::move(image), 0);
    ASSERT_NE(result, nullptr);
    // "add": colours summed, alpha as drawn over.
    const std::vector<TestSupport::Rgba> expected { { 0.75f, 0.5f, 0.5f, 0.625f }, { 0.25f, 0, 0, 0.25f } };
    EXPECT_TRUE(TestSupport::imageMatches(
        "script_shader_add", TestSupport::readImage(result->getTexture()), expected, 1.0f / 1024));
    EXPECT_EQ(context.drawRecord.x, 1); // an unknown blend mode
    EXPECT_EQ(context.drawRecord.y, 1); // an unknown sampler
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptShaderRun, testing::Values("lua", "luaJIT"));

} // namespace

namespace {

// obj.effect applies a registered filter to the object in the middle of a script.
TEST_P(ScriptShaderRun, EffectAppliesAFilterMidScript)
{
    Plugin::ScriptEffectLookup::install([](const std::wstring& name) -> std::shared_ptr<Effect::EffectBase> {
        if (name == L"透明度")
            return std::make_shared<Effect::BasicAlpha>();
        if (name == L"not a filter")
            return std::make_shared<Effect::ScriptInput>(L"input");
        return nullptr;
    });
    service.registerEngines();
    auto script = std::make_shared<Effect::ScriptResource>();
    script->name = L"uses a filter";
    const std::string text = "obj.alpha = 0.8\n"
                             "obj.effect('透明度', '透明度', 50)\n"
                             "obj.oy = obj.alpha\n"
                             "obj.effect('unknown')\nobj.effect('not a filter')\nobj.effect('透明度', 'nothing', 1)";
    Effect::VideoContext context;
    TestSupport::LogCapture log;
    auto run = service.findScriptPlugin(GetParam())->createEffectInstance(nullptr, context, script, false);
    run->setResourceBuffer(std::make_unique<Media::ResourceBuffer>(2u, 2u, Media::PixelFormat::rgba16Float));
    run->executeEffect(text);
    EXPECT_FLOAT_EQ(context.drawRecord.y, 0.4f);
    EXPECT_FLOAT_EQ(context.drawRecord.alpha, 0.4f);
    EXPECT_TRUE(log.contains("SCRIPT", "invalid filter effect. effect=unknown"));
    EXPECT_TRUE(log.contains("SCRIPT", "invalid filter effect. effect=not a filter"));
    EXPECT_TRUE(log.contains("SCRIPT", "invalid filter effect param. effect=透明度 param=nothing"));
    Plugin::ScriptEffectLookup::install(nullptr);
}

} // namespace
