// The drawing resource set: lists over its own paths, textures made once on first use.
#include "media/ResourceSet.h"

#include <gtest/gtest.h>

#include "GpuMediaTest.h"
#include "media/ResourceBuffer.h"
#include "media/ResourceSetProbe.h"

namespace {

class ResourceSetGpu : public TestSupport::GpuMediaTest { };

TEST_F(ResourceSetGpu, ListsUseTheSetsPathsAndTexturesAreShared)
{
    Resource::ResourceSet set;
    ASSERT_EQ(Resource::ResourceSetProbe::getPaths(set).size(), static_cast<size_t>(Resource::PathData::count));
    // Addresses are compared, not contents: an entry pointing at a copy of the path, or at another
    // set's, would fail.
    EXPECT_EQ(set.getFigureList().getEntries()[1].path,
        &Resource::ResourceSetProbe::getPaths(set)[Resource::PathData::circle]);
    EXPECT_EQ(set.getTransitionList().getEntries()[1].path,
        &Resource::ResourceSetProbe::getPaths(set)[Resource::PathData::diamond]);
    const auto random = set.getRandomTexture();
    ASSERT_TRUE(random);
    // The second call must hand back the texture the first one made; a new one with equal content
    // would fail here.
    EXPECT_EQ(random, set.getRandomTexture());
    EXPECT_EQ(random->width, 256u);
    EXPECT_NE(set.getNoiseTexture(), random);
}

} // namespace
