// GPU test helpers.
#include "GpuImageCheck.h"

#include <QImage>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"

namespace TestSupport {

// Sets up the media services for GPU tests and carries pixels between float arrays and GPU
// textures. SetUp skips the test without a device and otherwise builds the services, the Direct3D
// service ahead of the state lists and the optional shader set. A test fills an image with
// workingImage, gets its result back with readPixels and hands that to imageNear, which saves a
// picture when they differ. The half-float functions serve both directions, since the working
// format stores 16-bit channels.
GpuMediaTest::Services::Services(bool withShaderSet)
{
    systemConf.loadMemory("[Config]\r\n"
                          "PixelFormat=10\r\n"
                          "MaskFormat=65\r\n"
                          "ShadowBufferSize=64\r\n"
                          "[YUV2RGB]\r\n"
                          "0=BT.601,0,1,0,1.402,1,-0.344136,-0.714136,1,1.772,0\r\n"
                          "1=BT.709,720,1,0,1.5748,1,-0.187324,-0.468124,1,1.8556,0\r\n"
                          "[RGB2YUV]\r\n"
                          "0=BT.601,0,0.299,0.587,0.114,-0.168736,-0.331264,0.5,0.5,-0.418688,-0.081312\r\n"
                          "1=BT.709,720,0.2126,0.7152,0.0722,-0.114572,-0.385428,0.5,0.5,-0.454153,-0.045847\r\n");
    direct3D = std::make_unique<System::Singleton<Media::Direct3DService>::Hold>(systemConf, nullptr);
    samplers = std::make_unique<System::Singleton<Shader::SamplerStateList>::Hold>();
    blends = std::make_unique<System::Singleton<Shader::BlendStateList>::Hold>();
    rasterizers = std::make_unique<System::Singleton<Shader::RasterizerStateList>::Hold>();
    if (withShaderSet)
        shaderSet = std::make_unique<System::Singleton<Shader::ShaderSet>::Hold>();
}

// Released in reverse order of creation, the service last.
GpuMediaTest::Services::~Services()
{
    shaderSet.reset();
    rasterizers.reset();
    blends.reset();
    samplers.reset();
    direct3D.reset();
}

void GpuMediaTest::SetUp()
{
    std::string reason;
    if (!gpuAvailable(reason))
        GTEST_SKIP() << "no GPU device: " << reason;
    // Reached just when a device exists, because the skip above returns from SetUp. In a skipped
    // test the pointer stays null.
    services = std::make_unique<Services>(needsShaderSet());
}

bool gpuAvailable(std::string& reason) { return Platform::Gpu::Device::available(&reason); }

// Splits the half into 1 sign, 5 exponent and 10 mantissa bits and rebuilds the number with ldexp.
// For 0x3C00 the exponent is 15 and the mantissa 0, so the result is 1024 × 2^-10 = 1.
float halfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half >> 15) << 31;
    const uint32_t exponent = (half >> 10) & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    float value;
    // Zero and the subnormal numbers have no implied leading bit, so the mantissa counts steps of
    // 2^-24: 0x0001 gives 2^-24.
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(float(mantissa | 0x400), int(exponent) - 25);
    // Applying the sign last keeps negative zero and negative infinity as well.
    return sign ? -value : value;
}

uint16_t floatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000;
    // Moves the exponent from the float's bias of 127 to the half's 15: for 1.0 the field 127
    // becomes 15. Results of 0 or less, and of 31 or more, do not fit a normal half and are
    // handled apart.
    const int exponent = int((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent <= 0) {
        // Values below 2^-25 are less than half of the smallest half-float step, so just their
        // sign remains.
        if (exponent < -10)
            return uint16_t(sign);
        // A subnormal half stores no implied bit, so it is made explicit before shifting. For
        // 2^-24 the exponent is -9 and the shift 23, which leaves 0x0001.
        mantissa |= 0x800000;
        const uint32_t shift = uint32_t(14 - exponent);
        uint32_t half = mantissa >> shift;
        // The highest dropped bit decides the rounding. A carry out of 0x3FF gives 0x400, which is
        // already the correct code for the smallest normal half.
        if ((mantissa >> (shift - 1)) & 1)
            ++half;
        return uint16_t(sign | half);
    }
    // From 65536 on, the magnitude is too large for a half and becomes infinity with the sign
    // kept.
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00);
    uint32_t half = sign | uint32_t(exponent) << 10 | mantissa >> 13;
    // The carry may run into the exponent, and the bit layout makes that correct: 65535 starts as
    // 0x7BFF and rounds up to 0x7C00, infinity.
    if (mantissa & 0x1000)
        ++half; // to nearest (ties away from zero)
    return uint16_t(half);
}

std::shared_ptr<Media::ImageBuffer> workingImage(const std::vector<Pixel>& pixels, uint32_t width, uint32_t height)
{
    auto image = Media::ImageBuffer::create(Media::PixelFormat::rgba16Float, width, height);
    for (uint32_t y = 0; y < height; ++y) {
        // The row address is asked for on each line, so the copy does not assume that rows follow
        // each other without padding.
        auto* row = reinterpret_cast<uint16_t*>(image->row(y));
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < 4; ++c)
                row[x * 4 + c] = floatToHalf(pixels[size_t(y) * width + x][c]);
    }
    return image;
}

std::vector<Pixel> readPixels(const std::shared_ptr<Platform::Gpu::Texture>& texture)
{
    using Platform::Gpu::Format;
    auto& context = Platform::Gpu::Context::current();
    const size_t count = size_t(texture->width()) * texture->height();
    // The zeros matter for one- and two-channel formats, whose loops below write just the channels
    // they have. Alpha therefore reads 0 there, not 1.
    std::vector<Pixel> pixels(count, Pixel { 0, 0, 0, 0 });
    switch (texture->format()) {
    case Format::RGBA16F: {
        std::vector<uint16_t> raw(count * 4);
        context.read(texture, raw.data());
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < 4; ++c)
                pixels[i][c] = halfToFloat(raw[i * 4 + c]);
        break;
    }
    case Format::R32F:
    case Format::RG32F: {
        // The raw data holds just the stored channels, so the buffer size and the index step both
        // depend on this count.
        const size_t channels = texture->format() == Format::R32F ? 1 : 2;
        std::vector<float> raw(count * channels);
        context.read(texture, raw.data());
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < channels; ++c)
                pixels[i][c] = raw[i * channels + c];
        break;
    }
    default: {
        // Everything else through the layer's 8-bit read-back.
        std::vector<uint8_t> raw(count * 4);
        context.readRgba8(texture, raw.data());
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < 4; ++c)
                pixels[i][c] = float(raw[i * 4 + c]) / 255.0f;
        break;
    }
    }
    return pixels;
}

::testing::AssertionResult imageNear(const std::vector<Pixel>& actual, const std::vector<Pixel>& expected,
    uint32_t width, uint32_t height, float tolerance, const std::string& name)
{
    // The loops below index both arrays by width and height, so a wrong size has to end the
    // comparison here.
    if (actual.size() != expected.size() || actual.size() != size_t(width) * height)
        return ::testing::AssertionFailure()
            << name << ": " << actual.size() << " pixels, expected " << expected.size();
    std::ostringstream first;
    size_t differing = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const Pixel& a = actual[size_t(y) * width + x];
            const Pixel& e = expected[size_t(y) * width + x];
            // The negated comparison makes a NaN count as a difference, which a plain greater-than
            // test would let through. The break counts a pixel once, however many of its channels
            // differ.
            for (size_t c = 0; c < 4; ++c)
                if (!(std::fabs(a[c] - e[c]) <= tolerance)) {
                    if (differing++ == 0)
                        first << "first at (" << x << ", " << y << ") channel " << c << ": " << a[c] << " expected "
                              << e[c];
                    break;
                }
        }
    if (differing == 0)
        return ::testing::AssertionSuccess();

    // The channels are saved as they are, without dividing by alpha, so a premultiplied result
    // looks darker in the file where it is translucent.
    QImage picture(int(width), int(height), QImage::Format_RGBA8888);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const Pixel& a = actual[size_t(y) * width + x];
            uint8_t* p = picture.scanLine(int(y)) + x * 4;
            for (size_t c = 0; c < 4; ++c)
                p[c] = uint8_t(std::lround(std::clamp(a[c], 0.0f, 1.0f) * 255.0f));
        }
    const auto folder = std::filesystem::path(::testing::TempDir()) / "vetrel2-gpu-actual";
    std::filesystem::create_directories(folder);
    // The file is named after the check alone, so a later failure under the same name replaces the
    // picture.
    const auto file = folder / (name + "-actual.png");
    picture.save(QString::fromStdString(file.string()), "png");
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ beyond " << tolerance << ", "
                                         << first.str() << "; actual image written to " << file.string();
}

} // namespace TestSupport
