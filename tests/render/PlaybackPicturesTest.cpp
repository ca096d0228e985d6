// The player's pictures are used again once their last holder lets them go, a few kept
// spare, also when the last holder lets go after the pictures' owner has gone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "media/LockedImage.h"
#include "render/PlaybackPictures.h"
#include "render/PlaybackPicturesProbe.h"

namespace {

using Render::PlaybackPictures;
using Render::PlaybackPicturesProbe;

TEST(PlaybackPicturesTest, APictureLetGoIsTakenAgainWithItsPixels)
{
    PlaybackPictures pictures;
    std::shared_ptr<Media::LockedImage> first = pictures.take();
    first->image.resize(4, 2, 16);
    Media::LockedImage* const place = first.get();
    // Still held (a pane shows it): the next frame gets another picture.
    std::shared_ptr<Media::LockedImage> second = pictures.take();
    EXPECT_NE(second.get(), place);
    first.reset();
    EXPECT_EQ(PlaybackPicturesProbe::spareCount(pictures), 1u);
    const std::shared_ptr<Media::LockedImage> again = pictures.take();
    EXPECT_EQ(again.get(), place);
    EXPECT_EQ(again->image.width, 4u);
    EXPECT_EQ(PlaybackPicturesProbe::spareCount(pictures), 0u);
    EXPECT_EQ(PlaybackPicturesProbe::madeCount(pictures), 2u); // the first and the second; the third was the first
}

TEST(PlaybackPicturesTest, OnlyAFewSparePicturesAreKept)
{
    PlaybackPictures pictures;
    std::vector<std::shared_ptr<Media::LockedImage>> held;
    for (size_t i = 0; i < PlaybackPictures::maxSpare + 3; ++i)
        held.push_back(pictures.take());
    held.clear(); // the queue emptied at a stop
    EXPECT_EQ(PlaybackPicturesProbe::spareCount(pictures), PlaybackPictures::maxSpare);
}

TEST(PlaybackPicturesTest, APictureOutlivingItsOwnerIsFreedWhenLetGo)
{
    std::shared_ptr<Media::LockedImage> shown;
    {
        PlaybackPictures pictures;
        shown = pictures.take();
    }
    shown->image.resize(2, 2, 8);
    shown.reset(); // a sanitized build reports a leak or a use after free here
    SUCCEED();
}

} // namespace
