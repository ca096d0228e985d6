// The fixture of the render tests that draw text: the GPU render test with the fonts the
// program starts with (English names, the CJK face as the default).
#pragma once

#include <memory>

#include "foundation/Singleton.h"
#include "media/FontManager.h"
#include "render/RenderHarness.h"

namespace BuiltinTest {

class TextRenderFixture : public RenderTest::RenderGpuTest {
protected:
    void SetUp() override
    {
        RenderTest::RenderGpuTest::SetUp();
        if (!IsSkipped())
            fonts = std::make_unique<System::Singleton<Media::FontManager>::Hold>("en-US", L"Noto Sans CJK JP");
    }
    void TearDown() override
    {
        RenderTest::RenderGpuTest::TearDown();
        fonts.reset();
    }

    std::unique_ptr<System::Singleton<Media::FontManager>::Hold> fonts;
};

} // namespace BuiltinTest
