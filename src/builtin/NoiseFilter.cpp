// The seed shifts the noise field rather than choosing another one, so two seeds show
// the same grain at different places.
#include "builtin/NoiseFilter.h"

#include "builtin/BuiltinShaders.h"
#include "builtin/ElapsedTime.h"
#include "builtin/FilterPass.h"
#include "builtin/FixedTextures.h"
#include "builtin/RandomSequence.h"
#include "foundation/Singleton.h"
#include "media/SamplerStateList.h"

namespace Effect {

namespace {
// Overlays moving noise on a picture, applied to its alpha or to its brightness. constantsFor
// turns the items, the elapsed time and the seed into the shader's constants, and filterVideo
// corrects them for the case where no noise is left. It then picks the noise table that suits the
// type and draws one pass with a wrapping sampler. The shader sits in a common resource that is
// shared or created on first use.
constexpr int blendAlpha = 0; // "アルファ値と乗算"
constexpr int layeredType = 3; // "Type4" reads the second table
// An index into the shared sampler list. The noise field moves without end, so coordinates beyond
// the table's edge have to wrap round.
constexpr int linearWrap = 2;
} // namespace

NoiseFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(noise, "Noise", "Effect::NoiseFilter::CommonResource::CommonResource");
}

// Built once and shared by the callers. Number 0 must stay the alpha choice, because constantsFor
// compares against blendAlpha.
std::shared_ptr<EffectItemSelect::SharedList> NoiseFilter::blendList()
{
    static const std::shared_ptr<EffectItemSelect::SharedList> list = [] {
        auto made = std::make_shared<EffectItemSelect::SharedList>();
        made->insert(0, L"アルファ値と乗算");
        made->insert(1, L"明るさと乗算");
        return made;
    }();
    return list;
}

// The numbers go to the shader as the noise type, and 3 also selects the other table through
// layeredType. Reordering the entries would therefore change more than the labels.
std::shared_ptr<EffectItemSelect::SharedList> NoiseFilter::typeList()
{
    static const std::shared_ptr<EffectItemSelect::SharedList> list = [] {
        auto made = std::make_shared<EffectItemSelect::SharedList>();
        made->insert(0, L"Type1");
        made->insert(1, L"Type2");
        made->insert(2, L"Type3");
        made->insert(3, L"Type4");
        made->insert(4, L"Type5");
        made->insert(5, L"Type6");
        return made;
    }();
    return list;
}

NoiseFilter::NoiseFilter()
    : EffectBase(L"ノイズ", typeFilter, mediaVideo, mediaVideo, L"加工")
{
    filterObjectCapable = 1;
}

std::shared_ptr<EffectBase> NoiseFilter::createInstance() { return std::make_shared<NoiseFilter>(); }

void NoiseFilter::createCommonResource() { commonResource = std::make_shared<CommonResource>(); }

void NoiseFilter::shareResource(EffectBase& prototype)
{
    commonResource = dynamic_cast<NoiseFilter&>(prototype).commonResource;
}

// Depends on the section's time and the picture's size, so it is worked out anew for each call of
// filterVideo.
NoiseFilter::Constants NoiseFilter::constantsFor(RenderContext& section, uint32_t width, uint32_t height) const
{
    const double v = strength.getValue(section) * 0.01, t = threshold.getValue(section) * 0.01;
    const double elapsed = ElapsedTime::seconds(section);
    const double px = cycleX.getValue(section), py = cycleY.getValue(section);
    RandomSequence sequence(0, seed.value);
    // Two separate draws in a fixed order: the first shifts the field horizontally, the second
    // vertically. Swapping them would move the grain of existing seeds.
    const double r1 = sequence.next(), r2 = sequence.next();
    Constants c {};
    c.step[0] = 0.02734375f;
    c.step[1] = 0.06640625f;
    c.step[2] = 0.12109375f;
    c.type = noiseType.value;
    c.level = static_cast<float>(v);
    c.limit = static_cast<float>(t);
    // Stretches what lies above the threshold back to the full range: a threshold of 50 gives t =
    // 0.5 and a ratio of 2. From t = 1 on, the division would fail or change sign, so the ratio is
    // 0.
    c.limitRatio = t < 1 ? static_cast<float>(1 / (1 - t)) : 0;
    c.cycle[0] = static_cast<float>(px);
    c.cycle[1] = static_cast<float>(py);
    c.accelerate = static_cast<float>(changeSpeed.getValue(section) * elapsed * 3);
    // Three parts: the movement, the seed's shift and half the picture's extent in cycle units. A
    // speed of 2 after 1.5 s moves by 2 * 1.5 * 30 = 90; a width of 640 with a cycle of 0.5 takes
    // off 160.
    c.offset[0] = static_cast<float>(speedX.getValue(section) * elapsed * 30 + 256 * r1 - width * px / 2);
    c.offset[1] = static_cast<float>(speedY.getValue(section) * elapsed * 30 + 256 * r2 - height * py / 2);
    c.brightnessOnly = blend.value == blendAlpha ? 0 : 1;
    return c;
}

std::unique_ptr<Media::ResourceBuffer> NoiseFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    const double v = strength.getValue(section) * 0.01;
    // Tested before the resource is created, so a strength of 0 or less costs no shader load and
    // no pass.
    if (v <= 0 || !image || !image->getTexture())
        return image;
    {
        std::lock_guard<std::recursive_mutex> hold(resourceLock());
        if (!commonResource)
            createCommonResource();
    }
    Constants c = constantsFor(section, image->width, image->height);
    // Reached from a strength of 200 or a threshold of 100 upwards. It overrides the constants
    // already filled in, so it has to follow constantsFor.
    if (v >= 2 || c.limit >= 1) {
        // Everything is cut: a noise of 0 everywhere, whatever the type.
        c.type = -1;
        c.level = 1;
    }
    // Chosen after the override above, so type -1 gets the ordinary table even if the item says
    // Type4.
    auto table = c.type == layeredType ? FixedTextures::random() : FixedTextures::noise();
    auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
    return FilterPass::drawWith("Effect::NoiseFilter::filterVideo", commonResource->noise, *image, image->width,
        image->height, Media::constantBytes(c), { table->getTexture() }, samplers.get(linearWrap));
}

} // namespace Effect
