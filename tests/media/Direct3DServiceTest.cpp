// The Direct3D service: start-up from system.conf, its settings group, the
// start-up warning and the bound-object cache.
#include "media/MediaGpuFixture.h"

#include "media/PixelShader.h"
#include "platform/gpu/BlendState.h"
#include "platform/gpu/ContextProbe.h"
#include "platform/gpu/Device.h"

using namespace Media;

namespace {

class Direct3DServiceTest : public MediaTest::MediaGpuFixture { };

// The shipped system.conf with the case's own values in place of its working formats.
void loadWith(System::IniFile& conf, const char* config)
{
    conf.loadFile(System::toWide(VETREL2_DATA "/system.conf"));
    // The case's own values replace the shipped ones (a merge keeps keys already there).
    for (const char* key : { "ShadowBufferSize", "PixelFormat", "MaskFormat" })
        conf.sections()["Config"].erase(key);
    // A key that the case leaves out is now missing altogether, not set to its shipped value; the
    // start-up cases depend on that.
    conf.loadMemory(config);
}

// Returns the message of the exception that stopped the constructor, or an empty string when the
// service started.
std::string startFailure(const char* config)
{
    System::IniFile conf;
    loadWith(conf, config);
    try {
        Direct3DService service(conf, nullptr);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST_F(Direct3DServiceTest, WorkingFormatsComeFromSystemConf)
{
    EXPECT_EQ(service().pixelFormat, PixelFormat::rgba16Float);
    EXPECT_EQ(service().maskFormat, PixelFormat::a8Unorm);
    EXPECT_EQ(service().shadowBufferSize, 256);
    EXPECT_EQ(service().sampleDesc.count, 1u);
    EXPECT_EQ(service().sampleDesc.quality, 0u);
}

TEST_F(Direct3DServiceTest, BadConfigurationStopsStartUp)
{
    // ShadowBufferSize is required, so the first case fails because it is absent, not because of
    // its PixelFormat. PixelFormat may be absent but must be a number when given, hence the
    // message without "or undefined". The full stop after "(int)" keeps the search for the shorter
    // message from matching the longer one.
    struct Case {
        const char* config;
        const char* text;
    } cases[] = {
        { "[Config]\nPixelFormat=10\n", "ini file parameter invalid format(int) or undefined." },
        { "[Config]\nShadowBufferSize=abc\n", "ini file parameter invalid format(int) or undefined." },
        { "[Config]\nShadowBufferSize=256\nPixelFormat=x\n", "ini file parameter invalid format(int)." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        const std::string text = startFailure(c.config);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
    }
    // The counterpart that starts: both numbers are readable, and the absent MaskFormat is no
    // error.
    EXPECT_EQ(startFailure("[Config]\nShadowBufferSize=512\nPixelFormat=28\n"), "");
}

TEST_F(Direct3DServiceTest, AFormatNumberNoWorkingFormatHasStartsWithTheShippedFormat)
{
    // Unlike text that is no number, a readable number outside the working formats, be it too
    // large, negative or 0, does not stop start-up. The shipped format takes its place, as it does
    // for a key left out.
    struct Case {
        const char* config;
        PixelFormat pixel;
        PixelFormat mask;
    } cases[] = {
        { "[Config]\nShadowBufferSize=256\nPixelFormat=999999\n", PixelFormat::rgba16Float, PixelFormat::a8Unorm },
        { "[Config]\nShadowBufferSize=256\nMaskFormat=999\n", PixelFormat::rgba16Float, PixelFormat::a8Unorm },
        { "[Config]\nShadowBufferSize=256\nPixelFormat=-1\nMaskFormat=0\n", PixelFormat::rgba16Float,
            PixelFormat::a8Unorm },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        System::IniFile conf;
        loadWith(conf, c.config);
        Direct3DService second(conf, nullptr);
        EXPECT_EQ(second.pixelFormat, c.pixel);
        EXPECT_EQ(second.maskFormat, c.mask);
    }
}

TEST_F(Direct3DServiceTest, MissingRasterizerOrderedViewsWarnsOnceAndStartsAnyway)
{
    // The warning depends on the driver lacking this feature, so with it there is nothing to
    // observe.
    VETREL2_SKIP_GPU_TEST_IF(Platform::Gpu::Device::get()->capabilities().fragmentShaderInterlock,
        "this driver has fragment shader interlock");
    std::vector<std::string> shown;
    // The box is set through a static function and the warning comes from the constructor, so it
    // must be in place before the service is made.
    Direct3DService::setWarningBox(
        [&](const std::string& text, const std::string& caption) { shown.push_back(text + "|" + caption); });
    {
        Direct3DService second(services->systemConf, nullptr);
        EXPECT_FALSE(second.rovsSupported);
    }
    // The callback refers to the local list, so it must be taken out before the test ends or a
    // later service would write into a dead object.
    Direct3DService::setWarningBox({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "D3D ROVs not supported.\n\n一部の機能が正しく動作しない可能性があります|Vetrel Lumeda2");
}

TEST_F(Direct3DServiceTest, SettingsGroupLoadsAndSavesWithTheMainStore)
{
    // Declared outside the inner block because the service writes its settings back when it is
    // destroyed; the store must outlive it.
    System::IniFile mainStore;
    mainStore.loadMemory("[Direct3D]\nMultiSampleCount=4\nOutputYUVColorSpace=BT.709\n");
    {
        // Two values come from the store; those it lacks keep their defaults, such as 16 for
        // MaxAnisotropy.
        Direct3DService second(services->systemConf, &mainStore);
        EXPECT_EQ(second.multiSampleCount, 4);
        EXPECT_EQ(second.maxAnisotropy, 16);
        EXPECT_EQ(second.highDpiMode, 1);
        EXPECT_EQ(second.outputYUVColorSpace, L"BT.709");
        second.outputYUVColorRange = 1;
    }
    // Read only after the service is gone. The changed range is saved, and so is MaxAnisotropy,
    // which the store never held: the whole group is written, defaults included.
    EXPECT_EQ(mainStore.getValue("Direct3D", "OutputYUVColorRange").text, "1");
    EXPECT_EQ(mainStore.getValue("Direct3D", "MaxAnisotropy").text, "16");
}

TEST_F(Direct3DServiceTest, CacheBindsEachObjectOnceUntilCleared)
{
    PixelShader shader;
    shader.compileFromMemory("fill.hlsl", "float4 main(float4 p : SV_Position) : SV_Target { return 1; }", "main");
    auto target = image(4, 4, {});
    auto& context = service().context();
    const auto* blend = blendList().get(0);
    // The counters keep running, so the checks compare differences between two readings.
    const auto before = Platform::Gpu::ContextProbe::counters(context);
    shader.drawTextures(target, {}, nullptr, blend);
    shader.drawTextures(target, {}, nullptr, blend);
    auto after = Platform::Gpu::ContextProbe::counters(context);
    // At most one, not exactly one, since an object that is already bound needs no call. The draws
    // themselves must both happen.
    EXPECT_LE(after.pixelShader - before.pixelShader, 1u);
    EXPECT_LE(after.blendState - before.blendState, 1u);
    EXPECT_EQ(after.draws - before.draws, 2u);

    // The readings in "after" still serve as the baseline here, as nothing was drawn since they
    // were taken.
    const float factor[4] = { 0.5f, 0.5f, 0.5f, 0.5f };
    shader.drawTextures(target, {}, nullptr, blend, factor);
    shader.drawTextures(target, {}, nullptr, blend, factor);
    EXPECT_EQ(Platform::Gpu::ContextProbe::counters(context).blendState - after.blendState,
        2u); // a factor always sets the state

    service().cache().clear();
    // Read after clearing, so that only the bindings of the next draw are counted. With an empty
    // cache that draw must set each object anew, which makes the counts exactly one even though
    // the same objects were used just before.
    after = Platform::Gpu::ContextProbe::counters(context);
    shader.drawTextures(target, {}, nullptr, blend);
    EXPECT_EQ(Platform::Gpu::ContextProbe::counters(context).pixelShader - after.pixelShader, 1u);
    EXPECT_EQ(Platform::Gpu::ContextProbe::counters(context).blendState - after.blendState, 1u);
    EXPECT_EQ(Platform::Gpu::ContextProbe::counters(context).vertexShader - after.vertexShader, 1u);
    EXPECT_EQ(Platform::Gpu::ContextProbe::counters(context).rasterizerState - after.rasterizerState, 1u);
}

} // namespace
