// The seed shifts the noise field rather than choosing another one, so two seeds show
// the same grain at different places. The field is drawn apart from the image, so a frame
// whose field inputs match a recent one's reuses it and only multiplies it in.
// Working-format images take the product as a compute pass (see PixelRows.hlsli).
#include "builtin/deformation/NoiseFilter.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/FixedTextures.h"
#include "builtin/common/RandomSequence.h"
#include "builtin/deformation/ElapsedTime.h"
#include "foundation/Singleton.h"
#include "media/DrawPass.h"
#include "media/NoiseTexture.h"
#include "media/SamplerStateList.h"
#include "media/TextureAccess.h"

namespace Effect {

namespace {
constexpr int blendAlpha = 0; // "アルファ値と乗算"
constexpr int layeredType = 3; // "Type4" reads the second table
constexpr int octaves = 6;
constexpr uint32_t block = Resource::NoiseTexture::size + 1; // one more row and column for the wrap

// The lattice of every octave blended between its two depth layers, one block per octave
// as the field shader reads it: the depth of octave k is the same for every pixel.
std::vector<float> octaveBlocks(float depth, float depthStep)
{
    static const std::vector<float> table = Resource::NoiseTexture::noiseValues();
    constexpr int side = static_cast<int>(Resource::NoiseTexture::size);
    std::vector<float> blocks(size_t(block) * block * octaves);
    float z = depth;
    for (int k = 0; k < octaves; ++k) {
        const float base = std::floor(z);
        const auto shift = static_cast<int>(base) * 79;
        const auto w = static_cast<float>((1 - std::cos(std::numbers::pi * double(z - base))) / 2);
        float* out = blocks.data() + size_t(k) * block * block;
        for (int y = 0; y < int(block); ++y) {
            const float* near = table.data() + ((y + shift) & (side - 1)) * side;
            const float* far = table.data() + ((y + shift + 79) & (side - 1)) * side;
            for (int x = 0; x < int(block); ++x) {
                const float a = near[(x + shift) & (side - 1)], b = far[(x + shift + 79) & (side - 1)];
                *out++ = a + w * (b - a);
            }
        }
        z = z * 0.5f + depthStep;
    }
    return blocks;
}

template <class... Values> RecentImages::Key keyOf(const Values&... values)
{
    RecentImages::Key key;
    (key.insert(key.end(), reinterpret_cast<const uint8_t*>(&values),
         reinterpret_cast<const uint8_t*>(&values) + sizeof values),
        ...);
    return key;
}
} // namespace

NoiseFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::NoiseFilter::CommonResource::CommonResource",
        { { field, "NoiseField" }, { noise, "Noise" }, { noiseRows, "NoiseRows" } });
}

std::shared_ptr<EffectItemSelect::SharedList> NoiseFilter::blendList()
{
    static const auto list = EffectItemSelect::SharedList::of({ { 0, L"アルファ値と乗算" }, { 1, L"明るさと乗算" } });
    return list;
}

std::shared_ptr<EffectItemSelect::SharedList> NoiseFilter::typeList()
{
    static const auto list = EffectItemSelect::SharedList::of(
        { { 0, L"Type1" }, { 1, L"Type2" }, { 2, L"Type3" }, { 3, L"Type4" }, { 4, L"Type5" }, { 5, L"Type6" } });
    return list;
}

NoiseFilter::NoiseFilter()
    : ImageFilter(L"ノイズ", L"加工", FilterObject::accepted)
{
}

NoiseFilter::Constants NoiseFilter::constantsFor(RenderContext& section, uint32_t width, uint32_t height) const
{
    const double v = strength.getValue(section) * 0.01, t = threshold.getValue(section) * 0.01;
    const double elapsed = ElapsedTime::seconds(section);
    const double px = cycleX.getValue(section), py = cycleY.getValue(section);
    RandomSequence sequence(0, seed.value);
    const double r1 = sequence.next(), r2 = sequence.next();
    Constants c {};
    c.step[0] = 0.02734375f;
    c.step[1] = 0.06640625f;
    c.step[2] = 0.12109375f;
    c.type = noiseType.value;
    c.level = static_cast<float>(v);
    c.limit = static_cast<float>(t);
    c.limitRatio = t < 1 ? static_cast<float>(1 / (1 - t)) : 0;
    c.cycle[0] = static_cast<float>(px);
    c.cycle[1] = static_cast<float>(py);
    c.accelerate = static_cast<float>(changeSpeed.getValue(section) * elapsed * 3);
    c.offset[0] = static_cast<float>(speedX.getValue(section) * elapsed * 30 + 256 * r1 - width * px / 2);
    c.offset[1] = static_cast<float>(speedY.getValue(section) * elapsed * 30 + 256 * r2 - height * py / 2);
    c.brightnessOnly = blend.value == blendAlpha ? 0 : 1;
    return c;
}

NoiseFilter::Image NoiseFilter::filterImage(RenderContext& section, Image image)
{
    const double v = strength.getValue(section) * 0.01;
    if (v <= 0)
        return image;
    Constants c = constantsFor(section, image->width, image->height);
    if (v >= 2 || c.limit >= 1) {
        // Everything is cut: a noise of 0 everywhere, whatever the type.
        c.type = -1;
        c.level = 1;
    }
    auto field = fieldFor(c, image->width, image->height);
    if (FilterPass::computable(*image))
        return FilterPass::computeRows("Effect::NoiseFilter::filterVideo", commonResource->noiseRows, *image,
            image->width, image->height, Media::constantBytes(c), 8, { field->getTexture() });
    return FilterPass::drawWith("Effect::NoiseFilter::filterVideo", commonResource->noise, *image, image->width,
        image->height, Media::constantBytes(c), { field->getTexture() });
}

std::shared_ptr<const Media::ResourceBuffer> NoiseFilter::fieldFor(const Constants& c, uint32_t width, uint32_t height)
{
    constexpr const char* place = "Effect::NoiseFilter::fieldFor";
    std::shared_ptr<const Media::ResourceBuffer> table;
    if (c.type == layeredType || c.type < 0) {
        table = FixedTextures::random();
    } else {
        const auto blocksKey = keyOf(c.accelerate, c.step[2]);
        table = commonResource->octaveBlocks.find(blocksKey);
        if (!table) {
            auto made = std::make_shared<Media::ResourceBuffer>(block, block * octaves, Media::PixelFormat::r32Float);
            made->createTexture2D(octaveBlocks(c.accelerate, c.step[2]).data());
            commonResource->octaveBlocks.keep(blocksKey, made);
            table = std::move(made);
        }
    }
    // Everything the shader reads but the level and the blend, which only the last pass uses.
    const auto key = keyOf(c.step, c.type, c.offset, c.cycle, c.accelerate, c.limit, c.limitRatio, width, height,
        Media::textureSerial(table->getTexture()));
    if (auto found = commonResource->fields.find(key))
        return found;
    std::shared_ptr<Media::ResourceBuffer> field
        = Media::ResourceBuffer::createForOverwrite(width, height, Media::PixelFormat::r32Float);
    auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
    Media::runDrawPass({
        .place = place,
        .target = field->getTexture(),
        .textures = { { 0, table->getTexture() } },
        .constantValues = { { 0, Media::constantBytes(c) } },
        // The octave blocks carry their own wrap, and a clamped read costs less than a wrapped one.
        .sampler = samplers.get(c.type == layeredType ? Shader::linearWrap : Shader::linearClamp),
        .pixelShader = &commonResource->field,
    });
    commonResource->fields.keep(key, field);
    return field;
}

} // namespace Effect
