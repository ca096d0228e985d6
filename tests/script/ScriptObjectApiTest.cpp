// Object-script functions that need the running object: point times of a movement
// script, the object's identity fields, the filters that follow a script in its chain,
// and handles a script puts on the focused object's preview.
#include <gtest/gtest.h>

#include <cmath>

#include "builtin/script/ScriptInput.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/RecordingAnchorSink.h"
#include "effect/anchor/AnchorEvent.h"
#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemString.h"
#include "effect/item/EffectItemText.h"
#include "effect/movement/MovementBase.h"
#include "effect/movement/MovementList.h"
#include "effect/script/ScriptFileParser.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Exception.h"
#include "media/MediaGpuFixture.h"
#include "media/ResourceBuffer.h"
#include "render/RenderSection.h"
#include "render/RenderWorkerBase.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptService.h"

namespace {

std::shared_ptr<Effect::ScriptResource> inlineScript(const std::string& text)
{
    auto script = std::make_shared<Effect::ScriptResource>();
    script->name = L"inline";
    script->text = text;
    return script;
}

// A movement script's view of time: an item of three points on an object of frames
// 0 to 60 split at 20, in a 30 fps scene, evaluated at frame 15 with a time record a
// quarter through the object.
class ScriptPointTime : public testing::TestWithParam<const char*> {
protected:
    ScriptPointTime()
    {
        service.registerEngines();
        item.values = { 10 * item.scale, 30 * item.scale, 50 * item.scale };
        item.movement = Effect::MovementList::noMove();
        object.start = 0;
        object.end = 60;
        object.middlePoints = { 20 };
        context.object = &object;
        context.frame = 15;
        context.sceneRate = 30;
        context.sceneScale = 1;
        position.progress = 0.25;
    }
    double value(const std::string& text)
    {
        auto script = inlineScript(text);
        return service.findScriptPlugin(GetParam())
            ->createMovementInstance({ Effect::MovementList::noMove(), &item, &position }, context, script)
            ->executeMovement(text);
    }

    Plugin::ScriptService service;
    Effect::EffectItemList items;
    Effect::EffectItemNumber item { items, L"X", 0, -1000, 1000, 1 };
    Effect::ObjectFrames object;
    Effect::VideoContext context;
    Effect::SectionPosition position;
};

TEST_P(ScriptPointTime, TimesOfPointsAndTimeControl)
{
    struct Case {
        const char* expression;
        double value;
    };
    const Case cases[] = {
        { "obj.getpoint('time')", 0.5 },
        { "obj.getpoint('time', -1)", 0 },
        { "obj.getpoint('time', 0)", 0 },
        { "obj.getpoint('time', 1)", 20.0 / 30 },
        { "obj.getpoint('time', 2)", 2 },
        { "obj.getpoint('time', 7)", 2 },
        { "obj.getpoint('framerate')", 30 },
        { "obj.getpoint('timecontrol', 'value')", 0.25 },
        { "obj.getpoint('timecontrol', 'time')", 0.5 },
        // Frame 15 lies three quarters through the first section.
        { "obj.getpoint('timecontrol', 'index')", 0.75 },
        { "obj.getpoint('timecontrol', 'value', 1.5)", 0.75 },
        { "obj.getpoint('timecontrol', 'value', 9)", 1 },
        { "obj.getpoint('timecontrol', 'value', -3)", 0 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(value(std::string("return ") + c.expression), c.value, 1e-9) << c.expression;

    EXPECT_THROW(value("return obj.getpoint('timecontrol', 'nothing')"), System::Exception);
    // A split point the object no longer has: the frame after its end.
    object.middlePoints.clear();
    EXPECT_NEAR(value("return obj.getpoint('time', 1)"), 61.0 / 30, 1e-9);
    // A scene of 30000/1001 frames per second.
    context.sceneRate = 30000;
    context.sceneScale = 1001;
    EXPECT_NEAR(value("return obj.getpoint('framerate')"), 30000.0 / 1001, 1e-9);
    EXPECT_NEAR(value("return obj.getpoint('time')"), 15 * 1001.0 / 30000, 1e-9);
}

TEST_P(ScriptPointTime, TimeControlNeedsTheTimeRecord)
{
    auto script = inlineScript("return obj.getpoint('timecontrol', 'value')");
    EXPECT_THROW(service.findScriptPlugin(GetParam())
                     ->createMovementInstance({ Effect::MovementList::noMove(), &item, nullptr }, context, script)
                     ->executeMovement(script->text),
        System::Exception);
}

// A part drawn late (a character of a text shown one by one) sees its own time.
TEST_P(ScriptPointTime, APartsDelayComesOffItsTime)
{
    context.time = 15;
    context.frameOffset = 6;
    const std::string text = "mes(obj.frame .. ' ' .. obj.time .. ' ' .. obj.totalframe)";
    auto run = service.findScriptPlugin(GetParam())->createEffectInstance(nullptr, context, inlineScript(text), false);
    run->executeEffect(text);
    EXPECT_EQ(run->message, L"9 0.3 55");

    // Its random numbers are those of its own frame too.
    const std::string random = "mes(tostring(obj.rand(0, 1000000) == obj.rand(0, 1000000, 0, 9)) .. ' '"
                               " .. tostring(obj.rand1() == obj.rand1(0, 9)) .. ' '"
                               " .. tostring(obj.rand1() == obj.rand1(0, 15)))";
    run.reset();
    auto randomRun
        = service.findScriptPlugin(GetParam())->createEffectInstance(nullptr, context, inlineScript(random), false);
    randomRun->executeEffect(random);
    EXPECT_EQ(randomRun->message, L"true true false");
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptPointTime, testing::Values("lua", "luaJIT"));

// A filter after the script in the chain: it counts its runs and moves the object.
class MovingFilter : public Effect::EffectBase {
public:
    MovingFilter()
        : EffectBase(L"moving filter", typeFilter, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<MovingFilter>(); }
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        Effect::RenderContext& section, std::unique_ptr<Media::ResourceBuffer> picture) override
    {
        ++runs;
        Effect::VideoContext::of(section).drawRecord.x += 7;
        return picture;
    }
    int runs = 0;
};

// Scripts run by a custom object's effect on layer 1 of a real scene, in a render section
// made current for that object.
class ScriptObjectRun : public MediaTest::MediaGpuFixture, public testing::WithParamInterface<const char*> {
protected:
    bool needsShaderSet() const override { return false; }
    void SetUp() override
    {
        MediaGpuFixture::SetUp();
        service.registerEngines();
        auto blocks
            = Effect::ScriptFileParser::loadScriptFile(L"" VETREL2_FIXTURES "/script/anchors.obj2", false, false);
        prototype = std::make_shared<Effect::ScriptInput>(blocks[0].name);
        const std::string key = GetParam();
        prototype->mergeDefine(std::move(blocks[0]), L"" VETREL2_FIXTURES "/script", nullptr, &key,
            [&](const std::string* k) { return service.effectEngine(k); });
        effect = std::static_pointer_cast<Effect::ScriptInput>(prototype->createInstance());
        effect->shareResource(*prototype);
        object = scene.addObject(0, 0, 100);
        object->middlePoints = { 50 };
        object->effects = { effect, filter };
        scene.updateLayer();
        section = std::make_unique<Render::RenderSection>(worker, scene, 10, nullptr, nullptr, nullptr, false);
        section->setCurrentObject(object);
        section->buildEffectChain(Render::RenderSection::mediaVideo);
    }
    void TearDown() override
    {
        section.reset();
        MediaGpuFixture::TearDown();
    }

    // Runs a script as the custom object's effect, on a 4 × 2 object image.
    void run(const std::string& text)
    {
        auto script = inlineScript(text);
        auto instance
            = service.findScriptPlugin(GetParam())->createEffectInstance(effect.get(), *section, script, false);
        instance->setResourceBuffer(std::make_unique<Media::ResourceBuffer>(4u, 2u, Media::PixelFormat::rgba16Float));
        instance->executeEffect(text);
    }
    // Runs the fixture script in one of its forms through the effect's own engine.
    void runForm(const std::wstring& form)
    {
        for (Effect::EffectItem* item : effect->items)
            if (auto* text = dynamic_cast<Effect::EffectItemText*>(item))
                text->text = form;
        auto image = std::make_unique<Media::ResourceBuffer>(4u, 2u, Media::PixelFormat::rgba16Float);
        effect->resource()->engine->runEffect(*effect, *section, std::move(image), 0);
    }

    // Collects the anchors the script shows; focus 1 makes the object the preview's focused
    // one, the only one whose anchors show.
    void watchAnchors(uint8_t focus)
    {
        section->anchorList = &anchors;
        section->focusObject = focus;
    }

    Plugin::ScriptService service;
    TestSupport::RecordingAnchorSink anchors;
    std::shared_ptr<Effect::ScriptInput> prototype;
    std::shared_ptr<Effect::ScriptInput> effect;
    std::shared_ptr<MovingFilter> filter = std::make_shared<MovingFilter>();
    Edit::Scene scene { 0, Edit::SceneDefaults {} };
    std::shared_ptr<Edit::Object> object;
    Render::RenderWorkerBase worker;
    std::unique_ptr<Render::RenderSection> section;
};

TEST_P(ScriptObjectRun, IdentityFieldsNameTheObjectAndTheEffect)
{
    run("obj.ox = obj.id obj.oy = obj.effect_id obj.oz = obj.num");
    EXPECT_EQ(section->drawRecord.x, static_cast<float>(object->id));
    EXPECT_EQ(section->drawRecord.y, static_cast<float>(effect->id));
    EXPECT_EQ(section->drawRecord.z, 1);
    // Another object has another id.
    auto other = scene.addObject(2, 0, 100);
    EXPECT_NE(other->id, object->id);
}

TEST_P(ScriptObjectRun, TrackValuesAtOtherTimes)
{
    // Track 0 runs linearly 0 -> 50 -> 100 over the object's frames 0, 50 and 100.
    Effect::EffectItemNumber* x = effect->getTrackItem(0);
    ASSERT_NE(x, nullptr);
    x->movement = Effect::MovementList::builtins()[2].get();
    x->values = { 0, 50 * x->scale, 100 * x->scale };
    effect->getTrackItem(1)->values = { -3 * x->scale };
    struct Case {
        const char* expression;
        double value;
    };
    const Case cases[] = {
        { "obj.getvalue(0)", 10 }, // the running frame
        { "obj.getvalue(0, 20 / obj.framerate)", 20 }, // seconds from the object's start
        { "obj.getvalue(0, 0, -1)", 100 }, // from the object's end
        { "obj.getvalue(0, 5 / obj.framerate, 1)", 55 }, // from the start of section 1
        { "obj.getvalue('1')", -3 }, // a number written as text
        { "select('#', pcall(obj.getvalue, 7)) + (pcall(obj.getvalue, 7) and 10 or 0)", 2 }, // no track 7
    };
    for (const Case& c : cases) {
        run(std::string("obj.ox = ") + c.expression);
        EXPECT_FLOAT_EQ(section->drawRecord.x, static_cast<float>(c.value)) << c.expression;
    }
}

TEST_P(ScriptObjectRun, AFilterObjectsScriptReadsTheObjectItFilters)
{
    auto filterObject = scene.addObject(1, 5, 60);
    filterObject->effects = { std::make_shared<MovingFilter>() };
    scene.updateLayer();
    section->buildEffectChain(Render::RenderSection::mediaVideo);
    ASSERT_EQ(section->chain->size(), 2u);
    section->setCurrentObject(filterObject);
    run("obj.ox = obj.getvalue('frame_s') obj.oy = obj.getvalue('frame_e') obj.oz = obj.getvalue('time') * "
        "obj.framerate");
    EXPECT_EQ(section->drawRecord.x, 0);
    EXPECT_EQ(section->drawRecord.y, 100);
    EXPECT_FLOAT_EQ(section->drawRecord.z, 10);
    // The running context is left as it was.
    EXPECT_EQ(section->currentObject, filterObject);
}

TEST_P(ScriptObjectRun, EffectWithoutArgumentsAppliesTheFollowingFilters)
{
    run("obj.ox = 1 obj.oy = obj.getinfo('filter') and 1 or 0 obj.effect() obj.oz = obj.ox");
    EXPECT_EQ(filter->runs, 1);
    EXPECT_EQ(section->drawRecord.y, 0);
    // The script saw the object as the filter left it.
    EXPECT_EQ(section->drawRecord.z, 8);

    // Inside a filter object's own pass there is no chain after the script to apply.
    section->frameFilterPass = 1;
    run("obj.ox = 1 obj.oy = obj.getinfo('filter') and 1 or 0 obj.effect() obj.oz = obj.ox");
    EXPECT_EQ(filter->runs, 1);
    EXPECT_EQ(section->drawRecord.y, 1);
    EXPECT_EQ(section->drawRecord.z, 1);
}

TEST_P(ScriptObjectRun, AnchorsOnTheFocusedObject)
{
    watchAnchors(1);

    // An empty global table: three handles at the object's origin, six zeros written back.
    runForm(L"named");
    EXPECT_EQ(section->drawRecord.x, 3);
    EXPECT_EQ(section->drawRecord.y, 6);
    const auto points = anchors.find("point");
    ASSERT_EQ(points.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(points[static_cast<size_t>(i)]->item.index, i);
        EXPECT_EQ(points[static_cast<size_t>(i)]->item.effect, effect.get());
        EXPECT_EQ(points[static_cast<size_t>(i)]->item.point.x, 0);
    }
    EXPECT_TRUE(anchors.polylines.empty());

    // A table argument: guide lines only; "loop" closes the path.
    anchors.anchors.clear();
    runForm(L"table");
    EXPECT_EQ(section->drawRecord.x, 3);
    EXPECT_TRUE(anchors.find("point").empty());
    ASSERT_EQ(anchors.polylines.size(), 1u);
    EXPECT_EQ(anchors.polylines[0].size(), 4u);

    // The effect's stored table: handles at its values.
    anchors.polylines.clear();
    runForm(L"stored");
    EXPECT_EQ(section->drawRecord.x, 2);
    const auto stored = anchors.find("point");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1]->item.point.x, 30);
    EXPECT_EQ(stored[1]->item.point.y, 40);
    EXPECT_EQ(anchors.polylines.size(), 1u);

    // "track": tracks 0 and 1, one handle per point of the object; a track of one value
    // holds it at every point.
    anchors.anchors.clear();
    anchors.polylines.clear();
    Effect::EffectItemNumber* x = effect->getTrackItem(0);
    Effect::EffectItemNumber* y = effect->getTrackItem(1);
    ASSERT_TRUE(x && y);
    x->values = { 5 * x->scale, 15 * x->scale, 25 * x->scale };
    y->values = { -5 * y->scale };
    runForm(L"track");
    EXPECT_EQ(section->drawRecord.x, 3);
    const auto tracks = anchors.find("point");
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[1]->item.point.x, 15);
    EXPECT_EQ(tracks[1]->item.point.y, -5);
    EXPECT_EQ(tracks[2]->item.point.x, 25);
    EXPECT_EQ(tracks[2]->item.scriptName, "track");
    EXPECT_EQ(anchors.polylines.size(), 3u); // "star": each point to the centre
}

TEST_P(ScriptObjectRun, DraggingAScriptPointMovesItsValues)
{
    watchAnchors(1);
    runForm(L"stored");
    const auto points = anchors.find("point");
    ASSERT_EQ(points.size(), 2u);
    Anchor::AnchorItem second = points[1]->item;
    EXPECT_EQ(second.scriptName, "pts");
    EXPECT_EQ(second.scriptValueCount, 4);
    EXPECT_NE(second.flags & Anchor::AnchorItem::flagScriptPoint2D, 0u);

    Anchor::AnchorEvent drag;
    drag.kind = Anchor::AnchorEvent::kindDrag;
    drag.object = object.get();
    drag.list = &anchors;
    drag.anchor = &second;
    anchors.nextLocal = { 35.5f, 38, 0, 1 };
    EXPECT_TRUE(effect->anchorEvent(drag));
    EXPECT_EQ(effect->getTableValues("pts"), (std::vector<float> { 10, 20, 35.5f, 38 }));
    auto* table = dynamic_cast<Effect::EffectItemString*>(effect->findItem("@local pts"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text, L"10.00,20.00,35.50,38.00");

    // An anchor whose list holds too few numbers for its index changes nothing.
    table->text = L"1,2";
    second.scriptValueCount = 2;
    anchors.nextLocal = { 0, 0, 0, 1 };
    EXPECT_TRUE(effect->anchorEvent(drag));
    EXPECT_EQ(table->text, L"1,2");
    // The list ends at the first piece that is not a number.
    table->text = L"1, 2,3,word,4,5";
    EXPECT_EQ(effect->getTableValues("pts"), (std::vector<float> { 1, 2, 3 }));

    // A track point: the tracks' values at that point move by the drag.
    Effect::EffectItemNumber* x = effect->getTrackItem(0);
    Effect::EffectItemNumber* y = effect->getTrackItem(1);
    x->values = { 0, 0, 0 };
    y->values = { 0, 0, 0 };
    Anchor::AnchorItem track;
    track.index = 1;
    track.flags = Anchor::AnchorItem::flagScriptPoint2D;
    track.scriptName = "track";
    track.current = { 1, 2, 0, 1 };
    drag.anchor = &track;
    anchors.nextLocal = { 4, -2, 0, 1 };
    EXPECT_TRUE(effect->anchorEvent(drag));
    EXPECT_EQ(x->valueAt(1), 3);
    EXPECT_EQ(y->valueAt(1), -4);
    EXPECT_EQ(x->valueAt(0), 0);
    // Other events are not the script's.
    drag.kind = Anchor::AnchorEvent::kindSelect;
    EXPECT_FALSE(effect->anchorEvent(drag));
}

TEST_P(ScriptObjectRun, NoAnchorsOffThePreviewButTheCountStands)
{
    watchAnchors(0);
    runForm(L"named");
    EXPECT_EQ(section->drawRecord.x, 3);
    EXPECT_EQ(section->drawRecord.y, 0);
    section->focusObject = 1;
    section->layerLocked = 1;
    runForm(L"stored");
    EXPECT_EQ(section->drawRecord.x, 2);
    EXPECT_TRUE(anchors.anchors.empty());
    EXPECT_TRUE(anchors.polylines.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptObjectRun, testing::Values("lua", "luaJIT"));

} // namespace
