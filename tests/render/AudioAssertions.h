// Sample-by-sample checks of rendered audio against the stand-in signal of each object.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "render/AudioFrameTiming.h"
#include "render/AudioRenderFixture.h"
#include "render/TestAudioEffects.h"

namespace RenderTest {

// One object heard in a frame: its first frame and the gains it is mixed with.
struct Source {
    int startFrame;
    float left;
    float right;
};

// The frame holds exactly its samples, each the gained sum of the sources' signals.
inline void expectMix(
    const Samples& samples, int frame, const std::vector<Source>& sources, const Render::AudioFrameTiming& timing)
{
    const int32_t count = timing.count(frame);
    ASSERT_EQ(samples.left.size(), static_cast<size_t>(count));
    ASSERT_EQ(samples.right.size(), static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        float left = 0.0f;
        float right = 0.0f;
        for (const Source& s : sources) {
            const float signal = testSignal(timing.start(frame) - timing.start(s.startFrame) + i);
            left += s.left * signal;
            right += s.right * -0.5f * signal;
        }
        ASSERT_NEAR(samples.left[i], left, 1e-5f) << "sample " << i;
        ASSERT_NEAR(samples.right[i], right, 1e-5f) << "sample " << i;
    }
}

} // namespace RenderTest
