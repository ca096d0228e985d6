// Every deformation, processing and placement filter on a photo-like picture, rendered
// through the render worker: each visibly changes the frame (the divide puts its pieces
// back where they were), and the frames are laid out on one contact sheet PNG for a
// person to look at (<build>/contact-sheets/deformation-filters.png).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ContactSheet.h"
#include "builtin/deformation/DeinterlaceFilter.h"
#include "builtin/deformation/ImageLoop.h"
#include "builtin/deformation/MosaicFilter.h"
#include "builtin/deformation/NoiseFilter.h"
#include "builtin/deformation/NoiseReductionFilter.h"
#include "builtin/deformation/ObjectDivide.h"
#include "builtin/deformation/PolarFilter.h"
#include "builtin/deformation/QuakeFilter.h"
#include "builtin/deformation/RasterFilter.h"
#include "builtin/deformation/ResizeFilter.h"
#include "builtin/deformation/RippleFilter.h"
#include "builtin/deformation/ShapeFilter.h"
#include "builtin/transition/ClipFilter.h"
#include "edit/Object.h"
#include "render/RenderHarness.h"
#include "support/TempFolder.h"

namespace {

using RenderTest::RenderHarness;

// Renders one photo object with a single filter at a time and measures how far the frame moves
// from the unfiltered one. The table pairs a label and a factory with the expected outcome, and
// the test walks it in order: it makes the filter, adds it to the object, renders, takes the
// filter off again, compares the mean difference with a threshold and collects the picture. The
// scene is shared by the cells, so the filter has to be removed before the next is added. The
// sheet is saved after the loop, so a failed expectation still leaves pictures to look at.
struct Cell {
    const char* label;
    std::function<std::shared_ptr<Effect::EffectBase>()> make;
    bool changes = true; // false: the frame must stay the same
};

// Keeps the concrete type, so a factory can reach the filter's own settings before it returns; the
// conversion to a pointer to the base happens in the std::function that holds the factory.
template <class T> std::shared_ptr<T> made() { return std::make_shared<T>(); }

// The list is built on the first call and then shared. It holds factories rather than filters, so
// a filter exists only once the test calls make.
const std::vector<Cell>& cells()
{
    static const std::vector<Cell> list = {
        { "clipping",
            [] {
                auto f = made<Effect::ClipFilter>();
                RenderHarness::set(f->left, 40);
                RenderHarness::set(f->top, 20);
                RenderHarness::set(f->right, 80);
                return f;
            } },
        { "ripple", [] { return made<Effect::RippleFilter>(); } },
        { "raster",
            [] {
                auto f = made<Effect::RasterFilter>();
                RenderHarness::set(f->amplitude, 12);
                RenderHarness::set(f->wavelength, 40);
                return f;
            } },
        { "raster random",
            [] {
                auto f = made<Effect::RasterFilter>();
                RenderHarness::set(f->amplitude, 12);
                RenderHarness::set(f->wavelength, 20);
                f->randomAmplitude.value = 1;
                return f;
            } },
        { "polar", [] { return made<Effect::PolarFilter>(); } },
        { "polar swirl",
            [] {
                auto f = made<Effect::PolarFilter>();
                RenderHarness::set(f->swirl, 1);
                RenderHarness::set(f->centreWidth, 20);
                return f;
            } },
        { "resize 50%",
            [] {
                auto f = made<Effect::ResizeFilter>();
                RenderHarness::set(f->scale, 50);
                return f;
            } },
        { "resize nearest 300%",
            [] {
                auto f = made<Effect::ResizeFilter>();
                RenderHarness::set(f->scale, 300);
                f->noInterpolation.value = 1;
                return f;
            } },
        { "sharpen 300",
            [] {
                auto f = made<Effect::ShapeFilter>();
                RenderHarness::set(f->strength, 300);
                return f;
            } },
        { "noise reduction",
            [] {
                auto f = made<Effect::NoiseReductionFilter>();
                RenderHarness::set(f->range, 4);
                return f;
            } },
        { "deinterlace", [] { return made<Effect::DeinterlaceFilter>(); } },
        { "noise type1", [] { return made<Effect::NoiseFilter>(); } },
        { "noise type4",
            [] {
                auto f = made<Effect::NoiseFilter>();
                // The type counts from 0 while the label counts from 1, so value 3 is the cell
                // labelled type4. Blend 1 darkens the colours by the noise and leaves alpha as it
                // was.
                f->noiseType.value = 3;
                f->blend.value = 1;
                RenderHarness::set(f->cycleX, 0.2);
                RenderHarness::set(f->cycleY, 0.2);
                return f;
            } },
        { "mosaic 12", [] { return made<Effect::MosaicFilter>(); } },
        { "mosaic tiles",
            [] {
                auto f = made<Effect::MosaicFilter>();
                f->tiled.value = 1;
                RenderHarness::set(f->size, 20);
                return f;
            } },
        { "image loop 2x2",
            [] {
                auto f = made<Effect::ImageLoop>();
                RenderHarness::set(f->across, 2);
                RenderHarness::set(f->down, 2);
                RenderHarness::set(f->offsetX, 80);
                return f;
            } },
        { "object divide 8x6", [] { return made<Effect::ObjectDivide>(); }, false },
        { "quake",
            [] {
                auto f = made<Effect::QuakeFilter>();
                RenderHarness::set(f->x, 30);
                RenderHarness::set(f->y, 20);
                // The quake's offset returns to zero at whole periods after the object's start. A
                // period that put the rendered frame on such a boundary would leave the picture
                // unmoved and fail the cell.
                RenderHarness::set(f->period, 4);
                return f;
            } },
    };
    return list;
}

class DeformationContactSheetTest : public RenderTest::RenderGpuTest { };

TEST_F(DeformationContactSheetTest, EveryFilterChangesThePhotoAsItShould)
{
    TestSupport::TempFolder folder { "vetrel2-contact" };
    auto& h = harness(ContactSheet::photoWidth, ContactSheet::photoHeight);
    auto object = h.addImage(0, 0, 100, ContactSheet::photoFile(folder.path()));
    // Rendered before any effect is added, and at the same frame number as the filtered ones, so
    // that a difference comes from the filter and not from the time.
    const RenderTest::Frame original = h.render(15);

    std::vector<std::pair<QImage, std::string>> shown { { ContactSheet::toImage(original), "original" } };

    // Every filter lives to the end: the chain's shaders stay valid while the worker
    // may still have them bound.
    std::vector<std::shared_ptr<Effect::EffectBase>> kept;
    for (size_t i = 0; i < cells().size(); ++i) {
        const Cell& cell = cells()[i];
        SCOPED_TRACE(cell.label);
        auto filter = kept.emplace_back(cell.make());
        // The divide gets its 8 by 6 grid here instead of in its factory. The cast gives null for
        // the other filters, which keep the settings their factories gave them.
        if (auto* divide = dynamic_cast<Effect::ObjectDivide*>(filter.get())) {
            RenderHarness::set(divide->across, 8);
            RenderHarness::set(divide->down, 6);
        }
        h.addEffect(*object, filter);
        const RenderTest::Frame frame = h.render(15);
        // Takes the last effect off, which must be the one just added, or the next cell would
        // render two filters stacked. The edit goes through the harness because the render worker
        // also uses the scene.
        h.change([&](Edit::Scene&) { object->effects.pop_back(); });
        const double difference = ContactSheet::meanDifference(frame, original);
        // The gap between the two limits keeps a borderline result from passing as both: a mean
        // difference of 0.003 fails either kind of cell.
        if (cell.changes)
            EXPECT_GT(difference, 0.004);
        else
            EXPECT_LT(difference, 0.002);
        shown.emplace_back(ContactSheet::toImage(frame), cell.label);
    }
    EXPECT_TRUE(ContactSheet::save("deformation-filters", shown));
}

} // namespace
