// Copies, read-backs and identities of textures as the layers above media use them, on
// the headless device (skipped without one).
#include "media/TextureAccess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GpuMediaTest.h"
#include "foundation/Exception.h"
#include "media/ResourceBuffer.h"

using Media::PixelFormat;
using Media::ResourceBuffer;
using TestSupport::Pixel;

class TextureAccessGpu : public TestSupport::GpuMediaTest { };

namespace {

// A 3 × 2 picture of distinct premultiplied colours that half floats and 8 bits both hold.
const std::vector<Pixel> picture = { { 1, 0, 0, 1 }, { 0, 0.5f, 0, 0.5f }, { 0, 0, 0, 0 }, { 0.25f, 0.25f, 0.25f, 1 },
    { 0, 0, 1, 1 }, { 0.5f, 0.5f, 0.5f, 0.5f } };

// Each call uploads the picture into a new buffer, so two calls give textures equal in content but
// separate in identity, which the serial test needs.
std::unique_ptr<ResourceBuffer> uploaded()
{
    auto buffer = std::make_unique<ResourceBuffer>();
    buffer->uploadImageBuffer(*TestSupport::workingImage(picture, 3, 2));
    return buffer;
}

// Read-back half floats against the first pixels of the picture, exactly.
void expectPicture(const std::vector<uint16_t>& halves)
{
    // The loop ends with the read-back, not with the picture, so a part can be checked too. Four
    // halves make one pixel: i = 5 is pixel 1, component 1, which is 0.5.
    for (size_t i = 0; i < halves.size(); ++i)
        EXPECT_EQ(TestSupport::halfToFloat(halves[i]), picture[i / 4][i % 4]) << "component " << i;
}

} // namespace

TEST_F(TextureAccessGpu, CopiesAndReadsTheTexelsAsTheyAre)
{
    const auto source = uploaded();
    ResourceBuffer copy(3, 2);
    Media::copyTexture("TextureAccessTest::copy", copy.getTexture(), source->getTexture());
    std::vector<uint16_t> halves(3 * 2 * 4);
    Media::readTexture("TextureAccessTest::read", copy.getTexture(), halves.data());
    expectPicture(halves);

    std::vector<uint8_t> bytes(3 * 2 * 4);
    Media::readTextureRgba8("TextureAccessTest::read", copy.getTexture(), bytes.data());
    // Half a step of tolerance allows for rounding: 0.25 * 255 = 63.75 may come back as 64, and
    // 0.5 * 255 = 127.5 as 127 or 128.
    for (size_t i = 0; i < bytes.size(); ++i)
        EXPECT_NEAR(bytes[i], picture[i / 4][i % 4] * 255, 0.5) << "component " << i;

    // A smaller target takes the top-left part.
    ResourceBuffer corner(2, 1);
    Media::copyTexture("TextureAccessTest::copy", corner.getTexture(), source->getTexture());
    // The two texels start the picture's first row, so they line up with its first two entries.
    // This holds only for a target one row high: a second row would begin at picture[3], not
    // picture[2].
    std::vector<uint16_t> cornerHalves(2 * 1 * 4);
    Media::readTexture("TextureAccessTest::read", corner.getTexture(), cornerHalves.data());
    expectPicture(cornerHalves);
}

TEST_F(TextureAccessGpu, ACopyTheGpuRefusesFailsAtItsPlace)
{
    const auto source = uploaded();
    ResourceBuffer narrow(3, 2, PixelFormat::r32Float); // 4-byte texels against 8-byte ones
    try {
        Media::copyTexture("TextureAccessTest::refused", narrow.getTexture(), source->getTexture());
        FAIL() << "a copy between texels of different sizes was accepted";
    } catch (const System::Exception& error) {
        // The place name given to the call must be in the message, since that tells which copy was
        // refused.
        EXPECT_NE(std::string(error.what()).find("TextureAccessTest::refused"), std::string::npos) << error.what();
    }
}

TEST_F(TextureAccessGpu, SerialsTellTexturesApartAndNoneIsZero)
{
    const auto first = uploaded();
    const auto second = uploaded();
    EXPECT_NE(Media::textureSerial(first->getTexture()), 0u);
    EXPECT_NE(Media::textureSerial(first->getTexture()), Media::textureSerial(second->getTexture()));
    EXPECT_NE(Media::textureName(first->getTexture()), 0u);
    // Null gives zero instead of failing, so a real texture must not have that value.
    EXPECT_EQ(Media::textureSerial(nullptr), 0u);
    EXPECT_EQ(Media::textureName(nullptr), 0u);
}
