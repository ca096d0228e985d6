// The audio outputs' gains: volume, balance, the enclosing group's and an extra pair.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "builtin/output/AudioOutput.h"
#include "effect/context/AudioContext.h"
#include "effect/output/MovieOutput.h"

namespace {
// Eight samples with a constant level per channel, so each output sample shows the gain directly
// and none depends on its position.
std::unique_ptr<Media::AudioBuffer> block(float left, float right)
{
    auto audio = std::make_unique<Media::AudioBuffer>();
    audio->resize(8, 2);
    for (int i = 0; i < 8; ++i) {
        audio->left()[i] = left;
        audio->right()[i] = right;
    }
    return audio;
}
} // namespace

// Runs the same rows through both output classes, which must apply the gains alike. Balance only
// lowers the opposite side: at 100 the right stays at 0.25 instead of rising.
TEST(AudioOutputs, VolumeBalanceAndGroupGainsScaleTheMix)
{
    struct Case {
        const char* name;
        double volume, balance;
        std::function<void(Effect::AudioContext&)> setUp;
        float left, right; // of a source 0.5 / 0.25 mixed into silence
    };
    const Case cases[] = {
        { "unchanged", 100, 0, [](Effect::AudioContext&) {}, 0.5f, 0.25f },
        { "balance 100 silences the left", 100, 100, [](Effect::AudioContext&) {}, 0, 0.25f },
        { "balance -50 halves the right", 100, -50, [](Effect::AudioContext&) {}, 0.5f, 0.125f },
        { "volume 200 doubles both", 200, 0, [](Effect::AudioContext&) {}, 1, 0.5f },
        { "group gains", 100, 0,
            [](Effect::AudioContext& c) {
                c.inGroup = true;
                // Group gains multiply each channel separately: 0.5 * 0.5 = 0.25 on the left and
                // 0.25 * 2 = 0.5 on the right.
                c.groupLeftGain = 0.5f;
                c.groupRightGain = 2;
            },
            0.25f, 0.5f },
        { "extra gains and the object's own", 100, 0,
            [](Effect::AudioContext& c) {
                // The object's own gain halves the left while the extra pair mutes the right. The
                // extra left gain is not set, so 0.25 also requires its default to be 1.
                c.leftGain = 0.5f;
                c.hasExtraGain = true;
                c.extraRightGain = 0;
            },
            0.25f, 0 },
    };
    for (int movie = 0; movie <= 1; ++movie)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (movie ? " (movie)" : ""));
            Effect::ObjectFrames frames;
            Effect::AudioContext context;
            // The context holds a plain pointer, so the frames are declared first and outlive it.
            context.object = &frames;
            c.setUp(context);
            std::unique_ptr<Effect::EffectBase> output;
            if (movie) {
                // Volume and balance are set through the concrete type, before the pointer is
                // moved into the base pointer that both passes share.
                auto m = std::make_unique<Effect::MovieOutput>();
                m->volume.setValue(c.volume, 0);
                m->balance.setValue(c.balance, 0);
                output = std::move(m);
            } else {
                auto a = std::make_unique<Effect::AudioOutput>();
                a->volume.setValue(c.volume, 0);
                a->balance.setValue(c.balance, 0);
                output = std::move(a);
            }
            Media::AudioBuffer mix;
            mix.resize(8, 2);
            // The output adds to what the mix already holds, so it has to start silent for the
            // result to equal source times gain.
            mix.clear();
            auto audio = block(0.5f, 0.25f);
            output->outputAudio(context, mix, audio);
            for (int i = 0; i < 8; ++i) {
                EXPECT_FLOAT_EQ(mix.left()[i], c.left) << i;
                EXPECT_FLOAT_EQ(mix.right()[i], c.right) << i;
            }
        }
}
