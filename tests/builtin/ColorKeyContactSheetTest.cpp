// The colour and key filters on a photo-like picture, rendered through the render worker:
// each visibly changes the frame, and the frames are laid out on one contact sheet PNG for
// a person to look at (<build>/contact-sheets/colour-key-filters.png).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ColourItem.h"
#include "ContactSheet.h"
#include "builtin/color/ChromaKeyFilter.h"
#include "builtin/color/ColorChangeFilter.h"
#include "builtin/color/ColorFilter.h"
#include "builtin/color/ColorKeyFilter.h"
#include "builtin/color/LuminanceKeyFilter.h"
#include "builtin/color/MonochromeFilter.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "render/RenderHarness.h"
#include "support/TempFolder.h"

namespace {

using RenderTest::Frame;
using RenderTest::RenderHarness;

class ColorKeyContactSheetTest : public RenderTest::RenderGpuTest { };

// The photo's sky and hills, the colours the keys and the colour range conversion take.
constexpr std::array<uint8_t, 3> sky { 110, 160, 230 }, hills { 80, 135, 50 };

} // namespace

TEST_F(ColorKeyContactSheetTest, EachFilterChangesThePhotoAsItShould)
{
    TestSupport::TempFolder folder { "vetrel2-contact" };
    auto& h = harness(ContactSheet::photoWidth, ContactSheet::photoHeight);
    auto photo = h.addImage(0, 0, 30, ContactSheet::photoFile(folder.path()));
    const Frame original = h.render(15);
    std::vector<std::pair<QImage, std::string>> shown { { ContactSheet::toImage(original), "original" } };
    // Every filter lives to the end: the chain's shaders stay valid while the worker may
    // still have them bound.
    std::vector<std::shared_ptr<Effect::EffectBase>> kept;
    const auto show = [&](std::shared_ptr<Effect::EffectBase> filter, const std::string& label) {
        kept.push_back(filter);
        h.addEffect(*photo, filter);
        const Frame frame = h.render(15);
        EXPECT_GT(ContactSheet::meanDifference(frame, original), 0.004) << label;
        shown.emplace_back(ContactSheet::toImage(frame), label);
        h.change([&](Edit::Scene&) { photo->effects.pop_back(); });
    };

    auto correction = std::make_shared<Effect::ColorFilter>();
    RenderHarness::set(correction->brightness, 120);
    RenderHarness::set(correction->hue, 60);
    RenderHarness::set(correction->saturation, 150);
    show(correction, "colour correction");

    auto monochrome = std::make_shared<Effect::MonochromeFilter>();
    BuiltinTest::setColour(monochrome->color, 255, 200, 120);
    show(monochrome, "monochrome, sepia");

    auto luminance = std::make_shared<Effect::LuminanceKeyFilter>();
    RenderHarness::set(luminance->reference, 2400);
    show(luminance, "luminance key");

    auto colourKey = std::make_shared<Effect::ColorKeyFilter>();
    BuiltinTest::setColour(colourKey->key, sky);
    show(colourKey, "colour key, sky");

    for (int edge : { 0, 1 }) {
        auto chroma = std::make_shared<Effect::ChromaKeyFilter>();
        BuiltinTest::setColour(chroma->key, hills);
        RenderHarness::set(chroma->edge, edge);
        show(chroma, "chroma key, hills, edge " + std::to_string(edge));
    }

    auto change = std::make_shared<Effect::ColorChangeFilter>();
    BuiltinTest::setColour(change->before, sky);
    BuiltinTest::setColour(change->after, 240, 120, 40);
    show(change, "colour range, sky to orange");

    EXPECT_TRUE(ContactSheet::save("colour-key-filters", shown));
}
