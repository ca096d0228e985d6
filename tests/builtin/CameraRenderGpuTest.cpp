// A camera control on the timeline renders the layers under it through its camera on the
// real render workers: a small square lands where the camera projects its position, and
// camera lights change the brightness of a lit surface.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "builtin/control/CameraControl.h"
#include "builtin/control/CameraLight.h"
#include "builtin/control/CameraLightAmbient.h"
#include "builtin/control/CameraLightBloom.h"
#include "builtin/control/MaterialSetting.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/item/EffectItemLayerObject.h"
#include "effect/output/BasicOutput.h"
#include "render/RenderHarness.h"

namespace {

using Effect::CameraControl;
using RenderTest::RenderHarness;

class CameraRenderGpuTest : public RenderTest::RenderGpuTest {
protected:
    // An object of frames 0 … 9 on the layer whose one effect is a new T: the camera
    // control, or a camera filter on a layer below it.
    template <class T> std::shared_ptr<T> addCameraFilter(RenderHarness& h, int layer)
    {
        auto filter = std::make_shared<T>();
        h.change([&](Edit::Scene& scene) {
            auto object = scene.addObject(layer, 0, 9);
            object->effects.push_back(filter);
            Edit::EffectManager::resizeItemValues(*filter, object->sectionCount());
        });
        return filter;
    }
    // The camera control on layer 0 over the whole scene.
    std::shared_ptr<CameraControl> addCamera(RenderHarness& h) { return addCameraFilter<CameraControl>(h, 0); }
    // A camera light of that brightness on the layer.
    template <class T> std::shared_ptr<T> addLight(RenderHarness& h, int layer, float brightness)
    {
        auto light = addCameraFilter<T>(h, layer);
        RenderHarness::set(light->brightness, brightness);
        return light;
    }
    // The centre of the red pixels of the frame, and how many there are.
    static std::pair<float, float> redCentre(const RenderTest::Frame& frame, int& count)
    {
        double sx = 0, sy = 0, weight = 0;
        for (uint32_t y = 0; y < frame.height; ++y)
            for (uint32_t x = 0; x < frame.width; ++x) {
                const auto p = frame.at(x, y);
                const double w = p.r * p.a * (p.g < 0.2f ? 1 : 0);
                sx += w * (x + 0.5);
                sy += w * (y + 0.5);
                weight += w;
            }
        count = static_cast<int>(std::lround(weight));
        if (weight == 0)
            return { -1, -1 };
        return { static_cast<float>(sx / weight), static_cast<float>(sy / weight) };
    }
};

// A 4 × 4 red square at a 3-D position under the camera; its centre on the 200 × 100
// frame is worked out by hand (one unit is one pixel on the plane 1024 in front of the eye).
TEST_F(CameraRenderGpuTest, TheSquareLandsWhereTheCameraProjectsIt)
{
    auto& h = harness(200, 100);
    auto camera = addCamera(h);
    auto square = h.addImage(1, 0, 9, h.solidImage("red", 4, 4, 255, 0, 0));
    auto& output = RenderHarness::outputOf(*square);

    struct Case {
        const char* name;
        float eye[3], target[3];
        float roll;
        float point[3];
        float turn; // the square's Y軸回転, so that it faces the eye
        float px, py;
        int pixels; // red pixels: 16 at the square's own size
    };
    const Case cases[] = {
        { "default camera", { 0, 0, -1024 }, { 0, 0, 0 }, 0, { 40, 20, 0 }, 0, 140, 70, 16 },
        { "eye twice as near", { 0, 0, -512 }, { 0, 0, 0 }, 0, { 20, 10, 0 }, 0, 140, 70, 64 },
        { "square twice as far", { 0, 0, -1024 }, { 0, 0, 0 }, 0, { 80, 40, 1024 }, 0, 140, 70, 4 },
        { "roll 90", { 0, 0, -1024 }, { 0, 0, 0 }, 90, { 40, 20, 0 }, 0, 80, 90, 16 },
        { "from the right", { 1024, 0, 0 }, { 0, 0, 0 }, 0, { 0, 20, 40 }, 90, 140, 70, 16 },
        { "moved eye and target", { 300, -100, -1024 }, { 300, -100, 0 }, 0, { 340, -80, 0 }, 0, 140, 70, 16 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.change([&](Edit::Scene&) {
            RenderHarness::set(camera->x, c.eye[0]);
            RenderHarness::set(camera->y, c.eye[1]);
            RenderHarness::set(camera->z, c.eye[2]);
            // The target of a camera that follows no layer is the target offset itself.
            RenderHarness::set(camera->targetX, c.target[0]);
            RenderHarness::set(camera->targetY, c.target[1]);
            RenderHarness::set(camera->targetZ, c.target[2]);
            RenderHarness::set(camera->roll, c.roll);
            RenderHarness::set(output.x, c.point[0]);
            RenderHarness::set(output.y, c.point[1]);
            RenderHarness::set(output.z, c.point[2]);
            RenderHarness::set(output.rotationY, c.turn);
        });
        const auto frame = h.render(0);
        int count = 0;
        const auto [x, y] = redCentre(frame, count);
        EXPECT_NEAR(x, c.px, 0.5);
        EXPECT_NEAR(y, c.py, 0.5);
        EXPECT_NEAR(count, c.pixels, c.pixels / 4 + 1);
    }
}

// The depth blur keeps sharp what lies at the depth of the object on 焦点レイヤー, which the
// layer-object item follows through the follower the program entry installs: two red
// squares, one at the target's depth and one further back; the one focused keeps its
// pure red pixels, the other is spread.
TEST_F(CameraRenderGpuTest, TheDepthBlurFocusesOnTheObjectOfTheFocusLayer)
{
    Effect::EffectItemLayerObject::setFollower(&CameraControl::followLayerPosition);
    auto& h = harness(200, 100);
    auto camera = addCamera(h);
    auto near = h.addImage(1, 0, 9, h.solidImage("red", 8, 8, 255, 0, 0));
    auto far = h.addImage(2, 0, 9, h.solidImage("red", 8, 8, 255, 0, 0));
    h.change([&](Edit::Scene&) {
        RenderHarness::set(camera->depthBlur, 10);
        RenderHarness::set(RenderHarness::outputOf(*near).x, -40);
        RenderHarness::set(RenderHarness::outputOf(*far).x, 80);
        RenderHarness::set(RenderHarness::outputOf(*far).z, 1024);
    });
    // Pure red pixels left (the near square) and right (the far one) of the middle.
    const auto sharp = [](const RenderTest::Frame& frame, bool left) {
        int count = 0;
        for (uint32_t y = 0; y < frame.height; ++y)
            for (uint32_t x = left ? 0 : frame.width / 2; x < (left ? frame.width / 2 : frame.width); ++x) {
                const auto p = frame.at(x, y);
                count += p.r > 0.95f && p.g < 0.05f && p.a > 0.95f ? 1 : 0;
            }
        return count;
    };
    struct Case {
        const char* name;
        double focusLayer; // counted from 1; 0 focuses on the target
        bool nearSharp;
        bool farSharp;
    };
    const Case cases[] = { { "no focus layer: the target's depth", 0, true, false },
        { "the far square's layer", 3, false, true }, { "the near square's layer", 2, true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.change([&](Edit::Scene&) { RenderHarness::set(camera->focusLayer, c.focusLayer); });
        const auto frame = h.render(0);
        EXPECT_EQ(sharp(frame, true) > 20, c.nearSharp) << sharp(frame, true);
        EXPECT_EQ(sharp(frame, false) > 4, c.farSharp) << sharp(frame, false);
    }
    Effect::EffectItemLayerObject::setFollower({});
}

// A white 40 × 40 surface facing the camera: ambient light scales it, a directional light
// from behind it adds nothing but its unlit share, one from the camera's side adds light.
TEST_F(CameraRenderGpuTest, LightsScaleAKnownSurface)
{
    struct Case {
        const char* name;
        float ambient; // brightness of an ambient light, < 0 for none
        float directional; // brightness of a directional light, < 0 for none
        float longitude;
        float low, high; // the surface's red channel lies within
    };
    const Case cases[] = {
        { "no light leaves it unlit", -1, -1, 0, 0.99f, 1.01f },
        { "ambient 50 halves it", 50, -1, 0, 0.49f, 0.51f },
        { "ambient 100 keeps it", 100, -1, 0, 0.99f, 1.01f },
        { "ambient 0 darkens it", 0, -1, 0, -0.01f, 0.01f },
        { "light 50 from behind: only its unlit half", -1, 50, 180, 0.49f, 0.51f },
        { "light 50 from the camera's side adds light", -1, 50, 0, 0.6f, 2.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& h = harness(80, 60);
        addCamera(h);
        int layer = 1;
        if (c.ambient >= 0)
            addLight<Effect::CameraLightAmbient>(h, layer++, c.ambient);
        if (c.directional >= 0) {
            auto light = addLight<Effect::CameraLight>(h, layer++, c.directional);
            RenderHarness::set(light->longitude, c.longitude);
            light->shadow.value = 0;
        }
        h.addImage(layer, 0, 9, h.solidImage("white", 40, 40, 255, 255, 255));
        const auto frame = h.render(0);
        const auto centre = frame.at(40, 30);
        EXPECT_GE(centre.r, c.low);
        EXPECT_LE(centre.r, c.high);
        EXPECT_NEAR(centre.a, 1, RenderHarness::frameTolerance);
        // Outside the surface the frame stays clear.
        EXPECT_NEAR(frame.at(2, 2).a, 0, RenderHarness::frameTolerance);
    }
}

// A surface lit twice as bright as white glows past its edge under a light bloom; without
// the bloom, or with one of no strength, the frame beside it stays clear.
TEST_F(CameraRenderGpuTest, ALightBloomMakesOverBrightSurfacesGlow)
{
    struct Case {
        const char* name;
        bool bloom;
        float strength, spread;
        bool glows;
    };
    const Case cases[] = {
        { "no bloom", false, 0, 0, false },
        { "bloom", true, 100, 64, true },
        { "bloom of no strength", true, 0, 64, false },
        { "spread below a half", true, 100, 0.4f, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& h = harness(80, 60);
        addCamera(h);
        addLight<Effect::CameraLightAmbient>(h, 1, 200);
        int layer = 2;
        if (c.bloom) {
            auto bloom = addCameraFilter<Effect::CameraLightBloom>(h, layer++);
            RenderHarness::set(bloom->strength, c.strength);
            RenderHarness::set(bloom->spread, c.spread);
        }
        h.addImage(layer, 0, 9, h.solidImage("white", 20, 20, 255, 255, 255));
        const auto frame = h.render(0);
        EXPECT_GT(frame.at(40, 30).r, 1.5f); // lit twice as bright
        const auto beside = frame.at(53, 30); // 3 pixels right of the surface's edge
        if (c.glows)
            EXPECT_GT(beside.r, 0.05f);
        else
            EXPECT_NEAR(beside.r, 0, RenderHarness::frameTolerance);
    }
}

// The material setting on a surface facing a light from the camera's side: its shine sharpens
// the highlight the light adds. Head-on, with the light's unlit half of 0.5, the surface
// takes 0.5 + 0.5 x (0.96 + 0.01 / a2) with a2 = (1 - shine)^4.
TEST_F(CameraRenderGpuTest, TheMaterialsShineSetsTheHighlightOfALitSurface)
{
    struct Case {
        const char* name;
        float glossiness; // < 0: no material setting (a shine of 0.7)
        float expected;
    };
    const Case cases[] = {
        { "a matt surface", 0, 0.985f },
        { "half glossy", 50, 1.06f },
        { "without the setting", -1, 1.5975f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& h = harness(80, 60);
        addCamera(h);
        auto light = addLight<Effect::CameraLight>(h, 1, 50);
        light->shadow.value = 0;
        auto surface = h.addImage(2, 0, 9, h.solidImage("white", 40, 40, 255, 255, 255));
        if (c.glossiness >= 0) {
            auto material = std::make_shared<Effect::MaterialSetting>();
            h.addEffect(*surface, material);
            h.change([&](Edit::Scene&) { RenderHarness::set(material->glossiness, c.glossiness); });
        }
        const auto centre = h.render(0).at(40, 30);
        EXPECT_NEAR(centre.r, c.expected, 0.03f);
        EXPECT_NEAR(centre.a, 1, RenderHarness::frameTolerance);
    }
}

} // namespace
