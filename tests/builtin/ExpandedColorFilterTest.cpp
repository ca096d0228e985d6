// The expanded colour settings: the picture passes untouched, the colour bytes are
// rounded and clamped, and each colour item finds its partner by position in the object.
#include "builtin/color/ExpandedColorFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "builtin/basic/BasicInvert.h"
#include "effect/context/VideoContext.h"
#include "effect/output/BasicOutput.h"
#include "media/GpuMediaTest.h"
#include "media/ResourceBuffer.h"

namespace {

using Bytes = std::array<uint8_t, 3>;

// An effect of a given kind with two colour items and a number between them; no
// built-in effect with colour items exists yet to stand in for it.
class TwoColours : public Effect::EffectBase {
public:
    // The kind is a constructor argument so that one class can stand in for an input or a filter;
    // the partner search treats the two differently.
    explicit TwoColours(uint8_t kind)
        : EffectBase(L"TwoColours", kind, mediaVideo, mediaVideo, L"")
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<TwoColours>(type); }

    // Members are built in declaration order, so first is colour item 0 and second is colour item
    // 1. The number between them must not count: with two partners behind the effect, second takes
    // partner 1, not partner 2.
    Effect::EffectItemColor first { items, L"first", 10, 20, 30 };
    Effect::EffectItemNumber between { items, L"between", 0, 0, 1, 1 };
    Effect::EffectItemColor second { items, L"second", 40, 50, 60, true, Effect::EffectItem::typeColorOptional };
};

// Sets the three components at point 0 as plain doubles, so a test can hand getColor fractions and
// values outside 0 to 255.
std::shared_ptr<Effect::ExpandedColorFilter> expanded(double r, double g, double b)
{
    auto effect = std::make_shared<Effect::ExpandedColorFilter>();
    effect->red.setValue(r, 0);
    effect->green.setValue(g, 0);
    effect->blue.setValue(b, 0);
    return effect;
}

// The context holds only a pointer to frames. Frames is declared first, so it is destroyed last
// and the pointer stays valid for the life of the context.
class ExpandedColorFilterTest : public ::testing::Test {
protected:
    ExpandedColorFilterTest() { context.object = &frames; }
    Effect::ObjectFrames frames;
    Effect::VideoContext context;
};

// A buffer needs the device, even an empty one.
class ExpandedColorFilterGpuTest : public TestSupport::GpuMediaTest {
protected:
    ExpandedColorFilterGpuTest() { context.object = &frames; }
    Effect::ObjectFrames frames;
    Effect::VideoContext context;
};

TEST_F(ExpandedColorFilterGpuTest, PictureComesBackItself)
{
    Effect::ExpandedColorFilter filter;
    auto image = std::make_unique<Media::ResourceBuffer>(4, 4);
    // The address has to be read before the move, which leaves image empty. Equal addresses prove
    // that the very same buffer came back, not an equal copy.
    const Media::ResourceBuffer* original = image.get();
    EXPECT_EQ(filter.filterVideo(context, std::move(image)).get(), original);
}

TEST_F(ExpandedColorFilterTest, ColourBytesAreRoundedHalvesAwayAndClamped)
{
    Effect::ExpandedColorFilter filter;
    EXPECT_EQ(filter.getColor(context), (Bytes { 255, 255, 255 })) << "defaults";
    // Values outside the items' range reach getColor through curves and scripts.
    EXPECT_EQ(expanded(0.5, 254.4, 300)->getColor(context), (Bytes { 1, 254, 255 }));
    // The low end clamps, -3 to 0, as 300 above clamps to 255. The halves 127.5 and 0.5 become 128
    // and 1; rounding halves to even would turn 0.5 into 0, so that value tells the two rules
    // apart.
    EXPECT_EQ(expanded(-3, 127.5, 0.49)->getColor(context), (Bytes { 0, 128, 0 }));
}

// A colour item with index n takes the n-th expanded colour setting in the unbroken run behind its
// effect, and keeps its own colour if the run is shorter.
TEST_F(ExpandedColorFilterTest, ColourItemsTakeThePartnersBehindTheirEffect)
{
    auto input = std::make_shared<TwoColours>(Effect::EffectBase::typeInput);
    auto output = std::make_shared<Effect::VideoOutput>();
    auto filter = std::make_shared<TwoColours>(Effect::EffectBase::typeFilter);
    auto invert = std::make_shared<Effect::BasicInvert>();
    // Every setting has its own colour, so the bytes that come back tell which partner was picked.
    auto a = expanded(1, 2, 3);
    auto b = expanded(4, 5, 6);
    auto off = expanded(7, 8, 9);
    off->disable = 1;
    using List = std::vector<std::shared_ptr<Effect::EffectBase>>;
    struct Case {
        const char* name;
        List effects;
        const Effect::EffectItemColor* item;
        Bytes expected;
    };
    // In { input, output, filter, a, b } the run behind filter is a, b, so its second item, index
    // 1, gets b's 4, 5, 6. With a alone, index 1 lies past the run and the item keeps 40, 50, 60.
    const Case cases[] = {
        { "first item, single partner", { input, output, filter, a }, &filter->first, { 1, 2, 3 } },
        { "second item, single partner keeps its own", { input, output, filter, a }, &filter->second, { 40, 50, 60 } },
        { "second item, second of the run", { input, output, filter, a, b }, &filter->second, { 4, 5, 6 } },
        { "switched-off partner still counts", { input, output, filter, off, b }, &filter->second, { 4, 5, 6 } },
        { "switched-off partner gives its colour", { input, output, filter, off }, &filter->first, { 7, 8, 9 } },
        { "input steps over its output", { input, output, a, filter }, &input->first, { 1, 2, 3 } },
        { "other filter ends the input's run", { input, output, invert, a }, &input->first, { 10, 20, 30 } },
        { "run ends at another kind", { input, output, filter, invert, a }, &filter->first, { 10, 20, 30 } },
        { "nothing behind", { input, output, filter }, &filter->first, { 10, 20, 30 } },
        { "item of no effect in the object", { input, output, a }, &filter->first, { 10, 20, 30 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call names only the item, so the owning effect has to be found in the list; an item
        // whose effect is not there falls back to its own colour.
        EXPECT_EQ(Effect::ExpandedColorFilter::resolveItemColor(c.effects, context, *c.item), c.expected);
    }
}

TEST_F(ExpandedColorFilterTest, RenderTimeColourFollowsTheSectionFlag)
{
    auto filter = std::make_shared<TwoColours>(Effect::EffectBase::typeFilter);
    auto setting = expanded(1, 2, 3);
    const std::vector<std::shared_ptr<Effect::EffectBase>> effects { filter, setting };
    // The context borrows this local vector, so it must outlive the getColor calls below.
    context.objectEffects = &effects;
    Effect::ExpandedColorFilter::installResolver();
    struct Case {
        uint8_t flag;
        std::array<float, 4> expected;
    };
    // Flag 0 gives the item's own colour although a setting stands right behind it; flag 1 gives
    // the setting's. The floats are compared exactly, so the bytes must be divided by 255 in
    // single precision.
    const Case cases[] = {
        { 0, { 10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1 } },
        { 1, { 1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 1 } },
    };
    for (const auto& c : cases) {
        // A uint8_t would be streamed as a character, so the cast makes the trace show 0 or 1.
        SCOPED_TRACE(static_cast<int>(c.flag));
        context.extendedColor = c.flag;
        EXPECT_EQ(filter->first.getColor(context), c.expected);
    }
    // The resolver is static and would stay in place for later tests, so an empty one is put back.
    Effect::EffectItemColor::setExpandedColorResolver({});
}

} // namespace
