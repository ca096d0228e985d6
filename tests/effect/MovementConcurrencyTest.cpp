// Movements are evaluated by the render workers and the main thread at once, without
// locks: every thread must see the same values and nothing may be written.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "effect/context/RenderContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementList.h"

namespace {

TEST(MovementConcurrency, ParallelEvaluationMatchesSerial)
{
    Effect::EffectItemList items;
    std::vector<std::unique_ptr<Effect::EffectItemNumber>> numbers;
    Effect::ObjectFrames object { 0, 120, { 30, 70 } };
    for (const auto& movement : Effect::MovementList::builtins()) {
        auto item = std::make_unique<Effect::EffectItemNumber>(items, movement->name, 0, -1000, 1000, 0.01);
        item->movement = movement.get();
        item->values = { 0, 5000, -2000, 9000 };
        item->applyMovementDefaults(object);
        item->movementParams = { 1, 2 }; // wrong length on purpose: read as the defaults, never written
        item->timeCurve = { 0.3, 0, 0.3, 1 };
        numbers.push_back(std::move(item));
    }
    auto evaluate = [&](std::vector<double>& out) {
        Effect::RenderContext context;
        context.object = &object;
        context.layerIndex = 1;
        for (int frame = 0; frame <= 120; ++frame) {
            context.frame = frame;
            context.position = object.locate(frame);
            for (const auto& item : numbers)
                out.push_back(item->getValue(context));
        }
    };
    std::vector<double> serial;
    evaluate(serial);
    std::vector<std::vector<double>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&evaluate, &result] { evaluate(result); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result, serial);
    for (const auto& item : numbers)
        EXPECT_EQ(item->movementParams.size(), 2u);
}

} // namespace
