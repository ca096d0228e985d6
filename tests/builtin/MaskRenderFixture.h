// The fixture of the render tests whose masks and maps read the built-in figures, and
// their pictures through the harness's caches.
#pragma once

#include "builtin/InstalledFigures.h"
#include "builtin/common/MediaFileAccess.h"
#include "render/RenderHarness.h"

namespace BuiltinTest {

class MaskRenderFixture : public RenderTest::RenderGpuTest {
protected:
    // The harness of a width × height scene, the media items reading through its caches.
    RenderTest::RenderHarness& maskHarness(int width, int height)
    {
        auto& made = harness(width, height);
        Effect::MediaFileAccess::install(made.caches());
        return made;
    }
    void TearDown() override
    {
        Effect::MediaFileAccess::remove();
        RenderTest::RenderGpuTest::TearDown();
    }

    InstalledFigures figures;
};

} // namespace BuiltinTest
