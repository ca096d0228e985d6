// A script movement runs in a state its engine keeps, so its globals live on from one
// frame's value to the next: a project that uses one renders its frames on one render
// worker, in order, as for a script effect.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "builtin/basic/BasicMove.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/context/RenderContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementList.h"
#include "effect/script/ScriptMovement.h"
#include "render/RenderHarness.h"
#include "render/RenderWorkerPool.h"
#include "script/ScriptService.h"

namespace {

// Counts its runs in a global.
constexpr const char* counting = "\nrunCount = (runCount or 0) + 1\nreturn runCount";

// Searches the built-in list by display name and returns null when no entry carries it. The list
// keeps ownership of the movement, so callers hold a plain pointer.
const Effect::MovementBase* linearMove()
{
    for (const auto& movement : Effect::MovementList::builtins())
        if (std::wstring(movement->name) == L"直線移動")
            return movement.get();
    return nullptr;
}

// Runs a counting script twice on each engine through the movement's own getValue(); the count can
// rise only if the engine kept the global between the calls.
TEST(ScriptMovementState, GlobalsLiveOnFromOneValueToTheNextOnBothEngines)
{
    Plugin::ScriptService service;
    service.registerEngines();
    // Captures the service by reference, so the service has to outlive the movements that get
    // their engine through it.
    const auto finder = [&](const std::string* key) { return service.movementEngine(key); };
    Effect::EffectItemList items;
    Effect::EffectItemNumber item(items, L"X", 0, -1000, 1000, 1);
    Effect::RenderContext context;
    context.frame = 3;
    for (const char* key : { "lua", "luaJIT" }) {
        SCOPED_TRACE(key);
        Effect::ScriptMovement movement(L"Counter", std::string("--script:") + key + counting, L"");
        movement.makeScriptParams(nullptr, nullptr, finder);
        EXPECT_TRUE(movement.dependsOnRenderOrder());
        // The same frame twice gives two values: the second run saw the first one's global.
        const double first = movement.getValue(item, {}, context);
        // Compares with the first result rather than with 1, so only the step between the runs
        // counts. The frame stays 3 for both, so the rise cannot come from time.
        EXPECT_EQ(movement.getValue(item, {}, context), first + 1);
    }
    EXPECT_FALSE(linearMove()->dependsOnRenderOrder());
}

class ScriptMovementWorkers : public RenderTest::RenderGpuTest { };

// Each case requests 16 frames from a pool of four and notes which threads prepared them and in
// which order they were handed over. The enabled script movement must use one thread and the other
// cases four, while the order is 0 to 15 in all of them.
TEST_F(ScriptMovementWorkers, AProjectUsingOneRendersOnOneWorkerInOrder)
{
    Plugin::ScriptService service;
    service.registerEngines();
    Effect::ScriptMovement script(L"Counter", std::string("--script:lua") + counting, L"");
    script.makeScriptParams(nullptr, nullptr, [&](const std::string* key) { return service.movementEngine(key); });

    auto& h = harness(32, 18);
    struct Case {
        const char* name;
        const Effect::MovementBase* movement;
        bool disabled;
        bool inOrder;
        size_t threads;
    };
    const Case cases[] = {
        { "a built-in movement", linearMove(), false, false, 4 },
        { "a script movement", &script, false, true, 1 },
        { "a script movement on a switched-off effect", &script, true, false, 4 },
    };
    const std::wstring picture = h.solidImage("red", 8, 8, 255, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.change([](Edit::Scene& s) { s.clearAll(); });
        auto object = h.addImage(0, 0, 15, picture);
        auto move = std::make_shared<Effect::BasicMove>();
        h.addEffect(*object, move);
        h.change([&](Edit::Scene&) {
            move->x.movement = c.movement;
            // Makes room for a start and an end value; index 1 can be set only after this.
            move->x.resizeValues(2);
            move->x.setValue(-10, 0);
            move->x.setValue(10, 1);
            move->disable = c.disabled ? 1 : 0;
        });
        EXPECT_EQ(Render::RenderWorkerPool::projectRendersInOrder(h.edit()), c.inOrder);

        // The hand-over is prepared on the object worker that drew the frame.
        std::mutex mutex;
        std::set<std::thread::id> threads;
        std::vector<int> handed;
        {
            // The pool has a scope of its own, so it is gone before the results are read without
            // the lock.
            Render::RenderWorkerPool pool(h.worker(), h.worker().settings(), 4);
            for (int frame = 0; frame < 16; ++frame)
                pool.requestFrame(Render::RenderTaskType::other, 0, frame,
                    [&](int32_t at, Media::RenderBuffer&) -> Render::OrderedHandOver::HandOver {
                        {
                            // With four workers this callback can run on several threads at once,
                            // so the set needs the lock.
                            std::lock_guard lock(mutex);
                            threads.insert(std::this_thread::get_id());
                        }
                        // Copies the frame number because the hand-over runs after this call has
                        // returned. It appends without the lock, which relies on hand-overs
                        // running one at a time.
                        return [&, at] { handed.push_back(at); };
                    });
            pool.flush();
        }
        EXPECT_EQ(threads.size(), c.threads);
        // Stops on a wrong count, since the loop below indexes 16 entries.
        ASSERT_EQ(handed.size(), 16u);
        for (int frame = 0; frame < 16; ++frame)
            EXPECT_EQ(handed[static_cast<size_t>(frame)], frame);
    }
}

} // namespace
