// The scene, frame-buffer and previous-object inputs rendered through the real scene
// walk: a nested scene as an object at its play speed, scenes that contain themselves
// ending with a warning, and the frame and previous object taken as pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "builtin/input/BufferInputs.h"
#include "builtin/input/ImageFileInput.h"
#include "builtin/input/SceneInput.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/output/BasicOutput.h"
#include "render/RenderHarness.h"
#include "support/LogCapture.h"

namespace {

using RenderTest::Frame;
using RenderTest::RenderHarness;
using TestSupport::Rgba;

// The frame and the nested scenes share this size, so an object at x offset d has its centre at
// pixel 32 + d, on row 32.
constexpr int size = 64;

// Alpha is compared like the colours, so the opaque black and the transparent none count as
// different.
bool near(const Rgba& a, const Rgba& b)
{
    for (size_t c = 0; c < 4; ++c)
        if (std::fabs(a[c] - b[c]) > RenderHarness::frameTolerance)
            return false;
    return true;
}

const Rgba red { 1, 0, 0, 1 };
const Rgba green { 0, 1, 0, 1 };
const Rgba black { 0, 0, 0, 1 };
const Rgba none { 0, 0, 0, 0 };

class SceneInputsRenderTest : public RenderTest::RenderGpuTest {
protected:
    void SetUp() override
    {
        RenderTest::RenderGpuTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be checked again
        // before the harness is touched.
        if (IsSkipped())
            return;
        blackHarness(size, size);
        // Scene 1: the same size, transparent, made the way the scene list makes one.
        harness_->edit().updateScene(1);
        {
            // The block ends the update section before the edit service is switched back to scene
            // 0.
            Edit::UpdateSection section(harness_->edit());
            Edit::Scene& nested = *harness_->edit().findScene(1);
            nested.width = size;
            nested.height = size;
            nested.background = { 0, 0, 0, 0 };
        }
        harness_->edit().updateScene(0);
    }

    Edit::Scene& nested() { return *harness_->edit().findScene(1); }

    // An object of the input and the standard drawing in the scene, placed at x.
    std::shared_ptr<Edit::Object> place(
        Edit::Scene& scene, int layer, int start, int end, std::shared_ptr<Effect::EffectBase> input, double x = 0)
    {
        std::shared_ptr<Edit::Object> object;
        // The callback ignores the scene it is handed and edits the one given to place, so nested
        // scenes are filled the same way as the outer one. The item values are sized once both
        // effects are in the list and before x is set; the layer is updated last.
        harness_->change([&](Edit::Scene&) {
            object = scene.addObject(layer, start, end);
            object->effects.push_back(std::move(input));
            object->effects.push_back(std::make_shared<Effect::VideoOutput>());
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
            RenderHarness::set(RenderHarness::outputOf(*object).x, x);
            scene.updateLayer();
        });
        return object;
    }

    std::shared_ptr<Effect::EffectBase> square(const std::string& name, int r, int g, int b, int w)
    {
        auto input = std::make_shared<Effect::ImageFileInput>();
        input->assignFile(harness_->solidImage(name, w, w, r, g, b));
        return input;
    }

    // The speed is a percentage: at 100 the nested scene advances frame for frame with the scene
    // that holds it.
    std::shared_ptr<Effect::SceneInput> sceneOf(int number, double speed = 100)
    {
        auto input = std::make_shared<Effect::SceneInput>();
        input->scene.value = number;
        RenderHarness::set(input->speed, speed);
        return input;
    }
};

TEST_F(SceneInputsRenderTest, ANestedSceneIsDrawnAsAnObjectAtItsPlaySpeed)
{
    // The nested scene: a red square left of the centre for frames 0 … 4, then a green one.
    place(nested(), 0, 0, 4, square("red", 255, 0, 0, 8), -10);
    place(nested(), 0, 5, 9, square("green", 0, 255, 0, 8), -10);
    auto object = place(harness_->scene(), 0, 0, 20, sceneOf(1), 10);
    // The object keeps the effect alive, so the reference stays good for the whole test and each
    // case only changes the speed.
    auto& input = dynamic_cast<Effect::SceneInput&>(*object->effects.front());
    struct Case {
        double speed;
        int frame;
        Rgba expected;
    };
    // The nested frame is the outer frame times speed / 100. At 200 % frame 2 shows nested frame
    // 4, the last red one, and frame 3 shows 6, a green one; at 50 % frame 8 gives 4 and frame 10
    // gives 5, the first green one.
    const Case cases[] = { { 100, 0, red }, { 100, 3, red }, { 100, 6, green }, { 200, 2, red }, { 200, 3, green },
        { 50, 8, red }, { 50, 10, green } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + "% at " + std::to_string(c.frame));
        harness_->change([&](Edit::Scene&) { RenderHarness::set(input.speed, c.speed); });
        const Frame frame = harness_->render(c.frame);
        // The nested square sits at −10 in its scene and the object at +10 in this one.
        EXPECT_TRUE(near(frame.at(size / 2, size / 2), c.expected));
        // Pixel 22 is where the square would land if the object's own offset were lost. Black
        // there is the outer background seen through the transparent nested scene.
        EXPECT_TRUE(near(frame.at(size / 2 - 10, size / 2), black));
    }
}

TEST_F(SceneInputsRenderTest, ScenesThatContainThemselvesEndWithAWarningAndStillDeliverTheFrame)
{
    harness_->edit().updateScene(2);
    {
        Edit::UpdateSection section(harness_->edit());
        Edit::Scene& other = *harness_->edit().findScene(2);
        other.width = size;
        other.height = size;
        other.background = { 0, 0, 0, 0 };
    }
    harness_->edit().updateScene(0);
    Edit::Scene& second = *harness_->edit().findScene(2);
    struct Case {
        const char* name;
        bool mutual;
        Rgba right; // what the scene object at +16 in scene 1 shows
    };
    // In the mutual case scene 2 sits at +16 with its green square in the middle, hence green at
    // pixel 48. In the other case a copy of scene 1 at +16 would have its red square at 16 − 16 =
    // 0; only a copy inside that copy would reach pixel 48, so black shows that the nesting
    // stopped before it.
    for (const Case c : { Case { "itself", false, black }, Case { "each other", true, green } }) {
        SCOPED_TRACE(c.name);
        // The scenes outlive a case and place only adds objects, so all three are emptied first.
        harness_->change([&](Edit::Scene& s) {
            s.clearAll();
            nested().clearAll();
            second.clearAll();
        });
        TestSupport::LogCapture logs;
        place(harness_->scene(), 0, 0, 10, sceneOf(1));
        place(nested(), 0, 0, 10, square("red", 255, 0, 0, 8), -16);
        if (c.mutual) {
            place(nested(), 1, 0, 10, sceneOf(2), 16);
            place(second, 0, 0, 10, square("green", 0, 255, 0, 8));
            place(second, 1, 0, 10, sceneOf(1));
        } else {
            place(nested(), 1, 0, 10, sceneOf(1), 16);
        }
        const Frame frame = harness_->render(0);
        ASSERT_EQ(frame.width, static_cast<uint32_t>(size));
        EXPECT_TRUE(near(frame.at(size / 2 - 16, size / 2), red));
        EXPECT_TRUE(near(frame.at(size / 2 + 16, size / 2), c.right));
        EXPECT_TRUE(logs.contains("WARN", "recursive scene."));
    }
}

TEST_F(SceneInputsRenderTest, TheFrameBufferAndThePreviousObjectArePictures)
{
    struct Case {
        const char* name;
        bool previous, clear;
        Rgba left, right;
    };
    // Left is pixel 16, where the square itself stands, and right is pixel 48, where its copy
    // lands. With clearing the original goes but the copy stays, so the picture must be taken
    // before the buffer is emptied.
    const Case cases[] = {
        { "frame buffer kept", false, false, red, red },
        { "frame buffer cleared", false, true, none, red },
        { "previous object", true, false, red, red },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness_->change([](Edit::Scene& s) {
            s.clearAll();
            // A transparent background lets an emptied pixel read as none.
            s.background = { 0, 0, 0, 0 };
        });
        // The square lies on the layer below the input, so that it is already drawn when the input
        // takes its picture.
        place(harness_->scene(), 0, 0, 10, square("red", 255, 0, 0, 8), -16);
        std::shared_ptr<Effect::EffectBase> input;
        // The previous object's picture holds the square in its middle, without the square's
        // offset, so moving it by 16 is enough to reach pixel 48.
        if (c.previous) {
            input = std::make_shared<Effect::BeforeObjectInput>();
        } else {
            auto frameBuffer = std::make_shared<Effect::FrameBufferInput>();
            frameBuffer->clearBuffer.value = c.clear;
            input = frameBuffer;
        }
        // The frame buffer is the whole frame: moved by 32 its left square lands at +16.
        place(harness_->scene(), 1, 0, 10, input, c.previous ? 16 : 32);
        const Frame frame = harness_->render(0);
        EXPECT_TRUE(near(frame.at(size / 2 - 16, size / 2), c.left));
        EXPECT_TRUE(near(frame.at(size / 2 + 16, size / 2), c.right));
    }
}

} // namespace
