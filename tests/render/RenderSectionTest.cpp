// The render section without drawing: time fields, effect chains, filter walks, the
// recursion keys of the worker base and the view matrices with layers, groups and cameras.
#include "render/RenderSection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "media/MediaGpuFixture.h"
#include "media/ResourceBuffer.h"
#include "render/RenderWorkerBase.h"
#include "render/RenderWorkerBaseProbe.h"
#include "render/TestEffects.h"
#include "support/LogCapture.h"

namespace RenderTest {
namespace {

using Render::RenderSection;

// A scene of stand-in effects and a worker base to render it with.
class SceneBuilder {
protected:
    std::shared_ptr<Edit::Object> input(int layer, int start, int end, const wchar_t* name = L"")
    {
        auto object = scene.addObject(layer, start, end);
        object->name = name;
        object->effects.push_back(std::make_shared<RecordingInput>(log));
        object->effects.push_back(std::make_shared<Effect::VideoOutput>());
        return object;
    }
    std::shared_ptr<Edit::Object> filterObject(int layer, int start, int end, std::shared_ptr<CountingFilter> filter)
    {
        auto object = scene.addObject(layer, start, end);
        object->effects.push_back(std::move(filter));
        return object;
    }
    RenderSection section(int frame)
    {
        scene.updateLayer();
        return RenderSection(worker, scene, frame, nullptr, nullptr, nullptr, false);
    }

    Edit::Scene scene { 0, Edit::SceneDefaults {} };
    Render::RenderWorkerBase worker;
    std::shared_ptr<DrawLog> log = std::make_shared<DrawLog>();
};

class RenderSectionTest : public testing::Test, protected SceneBuilder { };
// Tests that hand pictures along the chain need the media services.
class RenderSectionPictureTest : public MediaTest::MediaGpuFixture, protected SceneBuilder { };

TEST_F(RenderSectionTest, TimeFieldsFollowTheSectionsOfTheObject)
{
    struct Row {
        int start, end;
        std::vector<int> offsets;
        int frame;
        double time;
        int index, count;
        double offset;
        int length;
        double progress;
    };
    const Row rows[] = {
        { 10, 10, {}, 10, 10, 0, 1, 0, 1, 0 }, // a length of 0 counts as 1
        { 0, 99, { 30, 60 }, 45, 45, 1, 3, 15, 30, 45.0 / 99 }, // the middle section
        { 0, 99, { 30, 60 }, 60, 60.5, 2, 3, 0.5, 39, 60.5 / 99 },
        { 0, 99, { 30, 60 }, 0, 0, 0, 3, 0, 30, 0 },
    };
    for (const Row& row : rows) {
        Edit::Object object;
        object.start = row.start;
        object.end = row.end;
        object.middlePoints = row.offsets;
        RenderSection s = section(row.frame);
        s.updateObjectTime(object, row.frame, row.time);
        SCOPED_TRACE(row.frame);
        EXPECT_EQ(s.position.sectionIndex, row.index);
        EXPECT_EQ(s.position.sectionCount, row.count);
        EXPECT_DOUBLE_EQ(s.position.offset, row.offset);
        EXPECT_EQ(s.position.sectionLength, row.length);
        EXPECT_DOUBLE_EQ(s.position.progress, row.progress);
    }
}

TEST_F(RenderSectionTest, TheChainTakesFollowingFilterObjectsUntilAnInputOrControlObject)
{
    auto object = input(0, 0, 10, L"object");
    auto filter = filterObject(2, 0, 10, std::make_shared<CountingFilter>()); // layer 1 stays empty
    input(3, 0, 10);
    auto after = filterObject(4, 0, 10, std::make_shared<CountingFilter>());
    auto hidden = filterObject(6, 0, 10, std::make_shared<CountingFilter>());
    RenderSection s = section(5);
    s.setCurrentObject(object);
    s.buildEffectChain(RenderSection::mediaVideo);
    ASSERT_EQ(s.chain->size(), 2u);
    EXPECT_EQ((*s.chain)[1], filter);

    // A filter object whose effects are all disabled neither joins nor ends the chain; a
    // hidden layer is skipped entirely.
    scene.expandLayer(3).objects.clear();
    scene.markObjectRemoved(*object); // any mark makes the tidy pass run
    filter->effects[0]->disable = 1;
    scene.expandLayer(5).layer->hide = 1;
    RenderSection t = section(5);
    t.setCurrentObject(object);
    t.buildEffectChain(RenderSection::mediaVideo);
    ASSERT_EQ(t.chain->size(), 3u);
    EXPECT_EQ((*t.chain)[1], after);
    EXPECT_EQ((*t.chain)[2], hidden);

    // Outside the frame range, or in a frame-filter pass, the object stands alone.
    RenderSection u = section(11);
    u.setCurrentObject(object);
    u.buildEffectChain(RenderSection::mediaVideo);
    EXPECT_EQ(u.chain->size(), 1u);
    RenderSection v = section(5);
    v.frameFilterPass = 1;
    v.setCurrentObject(object);
    v.buildEffectChain(RenderSection::mediaVideo);
    EXPECT_EQ(v.chain->size(), 1u);
}

TEST_F(RenderSectionPictureTest, FiltersRunInChainOrderAndADroppedPictureEndsTheWalk)
{
    auto object = input(0, 0, 10);
    auto own = std::make_shared<CountingFilter>();
    object->effects.push_back(own);
    auto first = std::make_shared<CountingFilter>();
    auto second = std::make_shared<CountingFilter>();
    filterObject(1, 0, 10, first);
    filterObject(2, 0, 10, second);
    RenderSection s = section(3);
    s.setCurrentObject(object);
    s.buildEffectChain(RenderSection::mediaVideo);

    // Starting after the last filter leaves the picture as it was.
    auto picture = std::make_unique<Media::ResourceBuffer>();
    Media::ResourceBuffer* const given = picture.get();
    picture = s.applyFilters(std::move(picture), second.get());
    EXPECT_EQ(picture.get(), given);
    EXPECT_EQ(own->calls + first->calls + second->calls, 0);

    picture = s.applyFilters(std::move(picture), nullptr);
    EXPECT_EQ(picture.get(), given);
    EXPECT_EQ(own->calls, 1);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(s.currentObject, object); // pointed back at the object it started with

    first->drop = true;
    EXPECT_FALSE(s.applyFilters(std::move(picture), nullptr));
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(s.currentObject, object);
}

TEST_F(RenderSectionTest, AScenePassIsRefusedInsideItselfButANestedPassIsAllowedOnce)
{
    TestSupport::LogCapture logs;
    RenderSection outer = section(0);
    ASSERT_FALSE(outer.refused());
    {
        Render::RenderWorkerBase::KeyGuard outerGuard(worker, outer.key());
        RenderSection inner(worker, scene, 0, nullptr, nullptr, nullptr, false);
        EXPECT_TRUE(inner.refused());
        EXPECT_TRUE(logs.contains("WARN", "recursive scene. index=0 num=1"));

        RenderSection nested(worker, scene, 0, nullptr, nullptr, nullptr, true);
        ASSERT_FALSE(nested.refused());
        Render::RenderWorkerBase::KeyGuard nestedGuard(worker, nested.key());
        RenderSection nestedAgain(worker, scene, 0, nullptr, nullptr, nullptr, true);
        EXPECT_TRUE(nestedAgain.refused());
        EXPECT_EQ(Render::RenderWorkerBaseProbe::recursionKeyCount(worker), 2u);
    }
    EXPECT_EQ(Render::RenderWorkerBaseProbe::recursionKeyCount(worker), 0u); // the guards removed their keys
    EXPECT_FALSE(section(0).refused());
}

TEST_F(RenderSectionTest, GroupControlsWithFiltersJoinTheChainInnermostFirst)
{
    auto outer = scene.addObject(0, 0, 10);
    outer->name = L"outer";
    outer->effects = { std::make_shared<TestControl>(L"グループ制御", 0), std::make_shared<CountingFilter>() };
    auto inner = scene.addObject(1, 0, 10);
    inner->effects = { std::make_shared<TestControl>(L"グループ制御", 0) }; // only its control: not added
    auto object = input(2, 0, 10);
    RenderSection s = section(5);
    (*s.groupParents)[outer.get()] = -1;
    (*s.groupParents)[inner.get()] = 0;
    s.drawRecord.group = inner;
    s.setCurrentObject(object);
    s.buildEffectChain(RenderSection::mediaVideo);
    s.addGroupControls();
    ASSERT_EQ(s.chain->size(), 2u);
    EXPECT_EQ((*s.chain)[1], outer);
}

// Clip-space position of a view's origin (or another local point) through the full matrix.
Effect::Float4 clip(const RenderSection& s, const Effect::DrawRecord& view, Effect::Float4 local = { 0, 0, 0, 1 })
{
    return s.getFullMatrix(view).transform(local);
}

TEST_F(RenderSectionTest, ViewMatricesPlaceObjectsOnTheScreen)
{
    RenderSection s = section(0); // 1920 × 1080, no target: the scene's size
    Effect::DrawRecord view;
    view.x = 100;
    view.y = 50;
    const Effect::Float4 p = clip(s, view);
    EXPECT_NEAR(p.x, 106.67f, 0.01f);
    EXPECT_NEAR(p.y, -94.81f, 0.01f);
    EXPECT_NEAR(p.z, 51.2f, 0.001f);
    EXPECT_NEAR(p.w, 1024.0f, 0.001f);

    // Turning by 90° about Z takes the local x axis to screen y (downward).
    view.rz = 90;
    const Effect::Float4 turned = s.getObjectMatrix(view).transform({ 1, 0, 0, 1 });
    EXPECT_NEAR(turned.x, 100.0f, 1e-4f);
    EXPECT_NEAR(turned.y, 51.0f, 1e-4f);

    // A layer offset of 10 pixels on a 1000-pixel-wide scene moves the object by 0.02 in NDC x.
    s.sceneWidth = 1000;
    view = {};
    const Effect::Float4 plain = clip(s, view);
    view.layerMatrix = std::make_shared<Effect::Matrix4>(Effect::Matrix4::translation(2.0f * 10 / 1000, 0, 0));
    const Effect::Float4 offset = clip(s, view);
    EXPECT_NEAR(offset.x / offset.w - plain.x / plain.w, 0.02f, 1e-5f);

    // Under a camera the camera's matrix is the view matrix: layer offsets do not apply.
    auto camera = scene.addObject(0, 0, 10);
    auto control = std::make_shared<TestControl>(L"カメラ制御", 0);
    control->view = Effect::Matrix4::scaling(2, 2, 2);
    camera->effects = { control };
    view.camera = camera;
    const Effect::Float4 seen = clip(s, view, { 1, 1, 1, 1 });
    EXPECT_FLOAT_EQ(seen.x, 2);
    EXPECT_FLOAT_EQ(seen.y, 2);
    EXPECT_FLOAT_EQ(seen.z, 2);

    // A group's world matrix follows the object's own.
    view.camera.reset();
    view.layerMatrix.reset();
    auto group = scene.addObject(1, 0, 10);
    auto groupControl = std::make_shared<TestControl>(L"グループ制御", 0);
    groupControl->world = Effect::Matrix4::translation(5, 0, 0);
    group->effects = { groupControl };
    view.group = group;
    EXPECT_FLOAT_EQ(s.getObjectMatrix(view).transform({ 0, 0, 0, 1 }).x, 5);
}

TEST_F(RenderSectionTest, TheGroupOriginIsRelativeToTheParentGroupAndTheFocusGoesToTheCamera)
{
    const auto controlObject = [&](int layer, std::shared_ptr<TestControl> control) {
        auto object = scene.addObject(layer, 0, 10);
        object->effects = { control };
        return object;
    };
    auto outerControl = std::make_shared<TestControl>(L"グループ制御", 0);
    outerControl->world = Effect::Matrix4::translation(2, 0, 0);
    auto innerControl = std::make_shared<TestControl>(L"グループ制御", 0);
    innerControl->world = Effect::Matrix4::translation(5, 0, 0);
    innerControl->isGroup = true;
    innerControl->groupOrigin = { 1, 2, 3, 1 };
    auto cameraControl = std::make_shared<TestControl>(L"カメラ制御", 0);
    RenderSection s = section(0);
    Effect::Float4 origin;
    Effect::Matrix4 matrix;
    EXPECT_FALSE(s.getGroupOrigin(origin, matrix)); // outside a group
    s.parentGroup = controlObject(0, outerControl);
    s.drawRecord.group = controlObject(1, innerControl);
    s.drawRecord.camera = controlObject(2, cameraControl);
    ASSERT_TRUE(s.getGroupOrigin(origin, matrix));
    EXPECT_FLOAT_EQ(origin.y, 2);
    EXPECT_FLOAT_EQ(matrix.transform({ 0, 0, 0, 1 }).x, 3);

    s.setCameraFocusPosition({ 1, 0, 0, 1 });
    EXPECT_FLOAT_EQ(cameraControl->focus.x, 6); // carried through the group's world matrix
}

} // namespace
} // namespace RenderTest
