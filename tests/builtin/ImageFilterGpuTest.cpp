// The failures of the image filters name the filter's own class at filterVideo, the place
// the fault reports show, whichever base the class sits on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/FilterGpuFixture.h"
#include "builtin/blur/BokehFilter.h"
#include "builtin/decoration/DropShadowFilter.h"

namespace {

class ImageFilterGpuTest : public TestSupport::FilterGpuFixture { };

TEST_F(ImageFilterGpuTest, AFailureNamesTheFilterClassAtFilterVideo)
{
    struct Case {
        const char* place;
        std::function<std::unique_ptr<Effect::EffectBase>()> make;
    };
    const std::vector<Case> cases {
        { "Effect::BokehFilter::filterVideo", [] { return std::make_unique<Effect::BokehFilter>(); } },
        { "Effect::DropShadowFilter::filterVideo", [] { return std::make_unique<Effect::DropShadowFilter>(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        auto filter = c.make();
        auto picture = image(pattern(4, 4), 4, 4);
        // Without the shader set the filter cannot draw, and says where it stopped.
        picture->shaderSet = nullptr;
        try {
            filter->filterVideo(context, std::move(picture));
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(std::string("[Place]\n") + c.place), std::string::npos) << text;
        }
    }
}

} // namespace
