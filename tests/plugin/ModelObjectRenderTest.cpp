// A model object on the timeline draws its OBJ file through the real model cache, the
// image readers for its texture and the object's output stage, on the render workers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "builtin/basic/BasicMove.h"
#include "builtin/input/ModelFileInput.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/CacheService.h"
#include "render/PreLoadCacheProbe.h"
#include "render/RenderHarness.h"
#include "render/SizedCacheProbe.h"

namespace {

using TestSupport::Rgba;

constexpr Rgba clear { 0, 0, 0, 0 };
constexpr Rgba red { 1, 0, 0, 1 };
constexpr Rgba green { 0, 1, 0, 1 };
constexpr Rgba blue { 0, 0, 1, 1 };

std::wstring fixture(const char* name) { return System::toWide(std::string(VETREL2_FIXTURES) + "/model/" + name); }

::testing::AssertionResult pixelIs(const RenderTest::Frame& frame, uint32_t x, uint32_t y, Rgba expected)
{
    const Rgba actual = frame.at(x, y);
    for (size_t c = 0; c < 4; ++c)
        if (std::abs(actual[c] - expected[c]) > RenderTest::RenderHarness::frameTolerance)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << actual.r << ", "
                                                 << actual.g << ", " << actual.b << ", " << actual.a << ")";
    return ::testing::AssertionSuccess();
}

class ModelObjectRenderTest : public RenderTest::RenderGpuTest {
protected:
    // An 80 x 40 scene whose model cache reads models with the image readers' extensions.
    RenderTest::RenderHarness& modelHarness()
    {
        service_ = std::make_unique<Plugin::InputService>(store_, Plugin::InputService::Hooks {});
        service_->updateExtTypeList();
        harness_ = std::make_unique<RenderTest::RenderHarness>(
            80, 40, std::make_shared<Plugin::InputServiceAccess>(*service_));
        harness_->caches().modelCache.setModelReader(Effect::ModelFileInput::modelReader(
            [this](const std::wstring& extension) { return service_->isImageExtension(extension); }));
        return *harness_;
    }
    void TearDown() override
    {
        RenderTest::RenderGpuTest::TearDown();
        service_.reset();
    }

    std::shared_ptr<Effect::ModelFileInput> addModel(int start, const std::wstring& file, bool adjust)
    {
        auto input = std::make_shared<Effect::ModelFileInput>();
        harness_->change([&](Edit::Scene& scene) {
            auto object = scene.addObject(0, start, start + 9);
            input->assignFile(file);
            input->adjustAxes.value = adjust;
            object->effects.push_back(input);
            object->effects.push_back(std::make_shared<Effect::VideoOutput>());
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
        });
        return input;
    }

    System::IniFile store_;
    std::unique_ptr<Plugin::InputService> service_;
};

// One model unit is 100 pixels: the red square covers x 5 to 35 and the textured one
// x 45 to 75, both y 5 to 35. The texture's rows are read top down from v = 0, so the
// file's own v = 0 at the bottom edge shows the texture's top (green) at the bottom;
// adjusting the axes turns v round.
TEST_F(ModelObjectRenderTest, MeshesDrawInTheirColourOrTextureAndTheAdjustedModelIsCachedApart)
{
    auto& h = modelHarness();
    addModel(0, fixture("squares.obj"), false);
    addModel(10, fixture("squares.obj"), true);

    struct Case {
        const char* name;
        int frame;
        Rgba top, bottom; // of the textured square
    };
    const Case cases[] = {
        { "as in the file", 0, blue, green },
        { "axes adjusted", 10, green, blue },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = h.render(c.frame);
        EXPECT_TRUE(pixelIs(frame, 20, 20, red));
        EXPECT_TRUE(pixelIs(frame, 8, 8, red));
        EXPECT_TRUE(pixelIs(frame, 60, 12, c.top));
        EXPECT_TRUE(pixelIs(frame, 60, 28, c.bottom));
        for (const auto& [x, y] : { std::pair { 40, 20 }, { 2, 2 }, { 78, 38 }, { 20, 38 } })
            EXPECT_TRUE(pixelIs(frame, x, y, clear));
    }
    EXPECT_EQ(System::PreLoadCacheProbe::keys(Cache::SizedCacheProbe::preloadCache(h.caches().modelCache)).size(), 2u);
}

// The object's filters set where the model is drawn, though they draw nothing themselves.
TEST_F(ModelObjectRenderTest, APositionFilterMovesTheModel)
{
    auto& h = modelHarness();
    addModel(0, fixture("squares.obj"), false);
    auto move = std::make_shared<Effect::BasicMove>();
    h.addEffect(*h.scene().getLayerSlot(0).findObjectAtFrame(0), move);
    h.change([&](Edit::Scene&) { RenderTest::RenderHarness::set(move->x, 10); });

    const auto frame = h.render(0);
    EXPECT_TRUE(pixelIs(frame, 10, 20, clear));
    EXPECT_TRUE(pixelIs(frame, 40, 20, red));
    EXPECT_TRUE(pixelIs(frame, 70, 28, green));
}

// Without a file, or with one that does not load, the object draws nothing.
TEST_F(ModelObjectRenderTest, NoModelDrawsNothing)
{
    auto& h = modelHarness();
    addModel(0, L"", false);
    addModel(10, fixture("stripes.png"), false);
    for (const int frame : { 0, 10 }) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(TestSupport::imageMatches("model-none-" + std::to_string(frame), h.render(frame),
            TestSupport::uniform(clear), RenderTest::RenderHarness::frameTolerance));
    }
}

} // namespace
