// The fixture of the wipe tests: the built-in effects registered over private settings,
// the transition masks' hooks installed on that registry, and the built-in transition
// list whose masks they cut.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "builtin/RegistrySetting.h"
#include "builtin/transition/TransitionMasks.h"
#include "foundation/TempDataFolders.h"
#include "media/GpuMediaTest.h"
#include "media/PathData.h"
#include "media/TransitionList.h"

namespace BuiltinTest {

class WipeMaskFixture : public TestSupport::GpuMediaTest {
protected:
    void SetUp() override
    {
        TestSupport::GpuMediaTest::SetUp();
        if (!IsSkipped())
            installMasks();
    }
    void TearDown() override
    {
        list.reset();
        masks.reset();
        effects.reset();
        TestSupport::GpuMediaTest::TearDown();
    }
    bool needsShaderSet() const override { return true; }

    void installMasks()
    {
        effects.emplace();
        EXPECT_TRUE(effects->errors.empty());
        masks = std::make_unique<Effect::TransitionMasks>(*effects->registry);
        list = std::make_unique<Resource::TransitionList>(paths);
    }

    TestSupport::TempDataFolders folders;
    std::optional<RegistrySetting> effects;
    std::unique_ptr<Effect::TransitionMasks> masks;
    std::vector<Resource::PathData> paths = Resource::PathData::createBuiltinPaths();
    std::unique_ptr<Resource::TransitionList> list;
};

} // namespace BuiltinTest
