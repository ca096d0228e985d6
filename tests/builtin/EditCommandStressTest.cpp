// Edit commands issued on the main thread while reader threads walk the scene the way
// the render workers do: each reader holds a read section for one walk over every slot,
// object, effect and number item. Bounded by a fixed number of commands; run under
// ThreadSanitizer it shows that every command changes the scene only under the lock.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "EditCommandSupport.h"
#include "edit/ReadSection.h"
#include "effect/item/EffectItemNumber.h"

namespace {

using EditCommandStressTest = EditCommandTest::Fixture;

// One walk of the current scene under a read section; returns a sum so nothing is
// optimised away.
double walk(Edit::EditService& service)
{
    Edit::ReadSection read(service);
    double sum = 0;
    const auto& scene = *read.scene();
    for (int32_t layer = 0; layer < scene.layerCount(); ++layer)
        for (const auto& object : scene.getLayerSlot(layer).objects) {
            sum += object->start + object->end + static_cast<double>(object->middlePoints.size());
            sum += object->group ? 1 : 0;
            for (const auto& effect : object->effects)
                for (auto* item : effect->items)
                    if (auto* number = dynamic_cast<Effect::EffectItemNumber*>(item))
                        sum += number->values.empty() ? 0 : number->valueAt(0);
        }
    return sum;
}

TEST_F(EditCommandStressTest, CommandsWhileReadersWalkTheScene)
{
    for (int layer = 0; layer < 4; ++layer)
        add(layer, 0, 99);
    std::atomic<bool> stop { false };
    std::atomic<long> walks { 0 };
    std::vector<std::future<void>> readers;
    for (int i = 0; i < 3; ++i)
        readers.push_back(std::async(std::launch::async, [&] {
            double total = 0;
            while (!stop.load()) {
                total += walk(*service);
                walks.fetch_add(1);
            }
            EXPECT_GE(total, 0);
        }));

    auto edit = command();
    for (int round = 0; round < 40; ++round) {
        auto& s = scene();
        service->clearSelection(false);
        select({ at(0, 0), at(1, 0) });
        edit.splitObject(50);
        edit.copyObject();
        edit.pasteObject(2, 200);
        edit.duplicateObject();
        edit.moveFocusObject(1, 1);
        s.focusObject = at(0, 0);
        edit.zoomFocusObject(1);
        edit.createSection(s.focusObject, 10);
        undo->undo(*service);
        undo->undo(*service);
        undo->redo(*service);
        s.rangeStart = 20;
        s.rangeEnd = 29;
        service->clearSelection(false);
        select({ at(3, 0) });
        edit.cutObject(true);
        edit.clearCache();
        // Back to the four objects of one layer each, as one more undoable step.
        selectEveryObject();
        edit.deleteObject();
        for (int layer = 0; layer < 4; ++layer)
            edit.createObject(L"図形", layer, 0, {});
        ASSERT_TRUE(effects->errors.empty());
    }
    stop = true;
    for (auto& reader : readers)
        ASSERT_EQ(reader.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_GT(walks.load(), 0);
}

} // namespace
