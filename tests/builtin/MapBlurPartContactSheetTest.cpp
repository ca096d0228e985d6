// The motion blur, the displacement map and the partial filter on a photo-like picture,
// rendered through the render worker: each visibly changes the frame, and the frames are
// laid out on one contact sheet PNG for a person to look at
// (<build>/contact-sheets/map-blur-part-filters.png).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ContactSheet.h"
#include "builtin/MaskRenderFixture.h"
#include "builtin/blur/MotionBlurFilter.h"
#include "builtin/common/MediaFileAccess.h"
#include "builtin/control/PartEffect.h"
#include "builtin/deformation/DisplacementFilter.h"
#include "builtin/deformation/MosaicFilter.h"
#include "catalogue/InputSources.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/movement/MovementList.h"
#include "effect/output/BasicOutput.h"
#include "media/FigureList.h"
#include "media/PathData.h"
#include "render/RenderHarness.h"
#include "support/TempFolder.h"

namespace {

using RenderTest::Frame;
using RenderTest::RenderHarness;

class MapBlurPartContactSheetTest : public BuiltinTest::MaskRenderFixture {
protected:
    void SetUp() override
    {
        BuiltinTest::MaskRenderFixture::SetUp();
        if (!IsSkipped())
            maskHarness(ContactSheet::photoWidth, ContactSheet::photoHeight);
    }
};

// A displacement map of the circle figure over the middle of the photo.
std::shared_ptr<Effect::DisplacementFilter> displacement(int32_t method, double amount)
{
    auto f = std::make_shared<Effect::DisplacementFilter>();
    f->source.fromString("円");
    f->method.value = method;
    RenderHarness::set(f->size, 150);
    RenderHarness::set(f->blur, 20);
    RenderHarness::set(f->moveX, amount);
    RenderHarness::set(f->moveY, amount / 2);
    RenderHarness::set(f->zoom, amount);
    RenderHarness::set(f->turn, amount);
    return f;
}

} // namespace

TEST_F(MapBlurPartContactSheetTest, EachFilterChangesThePhotoAsItShould)
{
    TestSupport::TempFolder folder { "vetrel2-contact" };
    auto& h = *harness_;
    auto photo = h.addImage(0, 0, 30, ContactSheet::photoFile(folder.path()));
    const Frame original = h.render(15);
    std::vector<std::pair<QImage, std::string>> shown { { ContactSheet::toImage(original), "original" } };
    const auto add = [&](const Frame& frame, const std::string& label) {
        EXPECT_GT(ContactSheet::meanDifference(frame, original), 0.004) << label;
        shown.emplace_back(ContactSheet::toImage(frame), label);
    };
    // Every filter lives to the end: the chain's shaders stay valid while the worker may
    // still have them bound.
    std::vector<std::shared_ptr<Effect::EffectBase>> kept;

    // The photo moving right, 6 pixels a frame and half out of the frame at frame 15,
    // without and with the blur.
    Effect::EffectItemNumber& x = RenderHarness::outputOf(*photo).x;
    h.change([&](Edit::Scene&) {
        x.movement = Effect::MovementList::find(L"直線移動");
        x.values.assign(2, 0);
        x.setValue(-180, 0);
        x.setValue(0, 1);
    });
    add(h.render(15), "moving");
    struct Blur {
        const char* label;
        double interval;
    };
    for (const Blur& blur : { Blur { "motion blur", 1 }, Blur { "motion blur, interval 3", 3 } }) {
        auto f = std::make_shared<Effect::MotionBlurFilter>();
        kept.push_back(f);
        RenderHarness::set(f->interval, blur.interval);
        h.addEffect(*photo, f);
        add(h.render(15), blur.label);
        h.change([&](Edit::Scene&) { photo->effects.pop_back(); });
    }
    h.change([&](Edit::Scene&) {
        x.values.assign(1, 0);
        x.movement = Effect::MovementList::noMove();
    });

    struct Map {
        const char* label;
        int32_t method;
        double amount;
    };
    const Map maps[] = {
        { "displacement move", Effect::DisplacementFilter::moveDeformation, 30 },
        { "displacement zoom", Effect::DisplacementFilter::zoomDeformation, 60 },
        { "displacement turn", Effect::DisplacementFilter::rotateDeformation, 20 },
    };
    for (const Map& map : maps) {
        auto f = displacement(map.method, map.amount);
        kept.push_back(f);
        h.addEffect(*photo, f);
        add(h.render(15), map.label);
        h.change([&](Edit::Scene&) { photo->effects.pop_back(); });
    }

    // A filter object above the photo: a mosaic only inside a circle, then only outside it.
    auto part = std::make_shared<Effect::PartEffect>();
    auto mosaic = std::make_shared<Effect::MosaicFilter>();
    kept.insert(kept.end(), { part, mosaic });
    std::shared_ptr<Edit::Object> filterObject = h.addFilterObject(1, 0, 30, {});
    h.change([&](Edit::Scene&) {
        filterObject->effects = { part, mosaic };
        Edit::EffectManager::resizeItemValues(*part, filterObject->sectionCount());
        Edit::EffectManager::resizeItemValues(*mosaic, filterObject->sectionCount());
        part->source.fromString("円");
        RenderHarness::set(part->size, 120);
        RenderHarness::set(part->x, -60);
        RenderHarness::set(part->blur, 10);
    });
    add(h.render(15), "partial mosaic in a circle");
    h.change([&](Edit::Scene&) { part->invert.value = true; });
    add(h.render(15), "partial mosaic, inverted");

    EXPECT_TRUE(ContactSheet::save("map-blur-part-filters", shown));
}
