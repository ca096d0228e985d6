// The media back end's GPU test fixture.
#include "GpuMediaTest.h"

namespace TestSupport {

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
    VETREL2_REQUIRE_GPU();
    services = std::make_unique<Services>(needsShaderSet());
}

std::shared_ptr<Media::ImageBuffer> workingImage(const std::vector<Pixel>& pixels, uint32_t width, uint32_t height)
{
    auto image = Media::ImageBuffer::create(Media::PixelFormat::rgba16Float, width, height);
    for (uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(image->row(y));
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < 4; ++c)
                row[x * 4 + c] = floatToHalf(pixels[size_t(y) * width + x][c]);
    }
    return image;
}

} // namespace TestSupport
