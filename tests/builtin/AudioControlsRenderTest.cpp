// The sound of the timeline's own audio controls, mixed by the real audio render worker and
// checked sample by sample: the audio group's volume and balance over the layers it
// covers, nested groups, and the audio-buffer input that takes (and may clear) the mix so far.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "builtin/control/GroupAudioControl.h"
#include "builtin/input/BufferInputs.h"
#include "builtin/output/AudioOutput.h"
#include "render/AudioAssertions.h"
#include "render/AudioRenderFixture.h"

namespace RenderTest {
namespace {

class AudioControlsRenderTest : public AudioRenderFixture {
public:
    // The audio group on a layer, over range layers below it (0: all of them).
    std::shared_ptr<Effect::GroupAudioControl> addGroup(int layer, int range, double volume, double balance)
    {
        auto group = std::make_shared<Effect::GroupAudioControl>();
        addControl(layer, 0, 10, group);
        change([&](Edit::Scene&) {
            group->layerRange.value = range;
            group->volume.setValue(volume, 0);
            group->balance.setValue(balance, 0);
        });
        return group;
    }
    // An object of the audio-buffer input played at volume.
    void addAudioBuffer(int layer, bool clear, double volume)
    {
        change([&](Edit::Scene& s) {
            auto object = s.addObject(layer, 0, 10);
            auto input = std::make_shared<Effect::AudioBufferInput>();
            addEffect(*object, input);
            input->clearBuffer.value = clear;
            auto output = std::make_shared<Effect::AudioOutput>();
            addEffect(*object, output);
            output->volume.setValue(volume, 0);
        });
    }
};

struct Case {
    const char* name;
    std::function<void(AudioControlsRenderTest&)> build;
    std::vector<Source> sources;
};

TEST_F(AudioControlsRenderTest, GroupsAndTheAudioBufferMixAsTheirItemsSay)
{
    const Case cases[] = {
        { "a group to the right lowers the left side of the layer it covers only",
            [](auto& t) {
                t.addGroup(0, 1, 50, 50);
                t.addSignal(1, 0, 10);
                t.addSignal(2, 1, 10);
            },
            { { 0, 0.25f, 0.5f }, { 1, 1.0f, 1.0f } } },
        { "a group to the left lowers the right side",
            [](auto& t) {
                t.addGroup(0, 0, 50, -50);
                t.addSignal(1, 0, 10);
            },
            { { 0, 0.5f, 0.25f } } },
        { "nested groups multiply their gains",
            [](auto& t) {
                t.addGroup(0, 0, 50, 0);
                t.addGroup(1, 1, 200, -50);
                t.addSignal(2, 0, 10);
                t.addSignal(3, 0, 10);
            },
            { { 0, 1.0f, 0.5f }, { 0, 0.5f, 0.5f } } },
        { "the audio buffer takes the mix and clears it",
            [](auto& t) {
                t.addSignal(0, 0, 10);
                t.addAudioBuffer(1, true, 50);
            },
            { { 0, 0.5f, 0.5f } } },
        { "the audio buffer kept adds the mix again",
            [](auto& t) {
                t.addSignal(0, 0, 10);
                t.addAudioBuffer(1, false, 50);
            },
            { { 0, 1.5f, 1.5f } } },
        { "an audio buffer inside a group takes the group's mix",
            [](auto& t) {
                t.addGroup(0, 0, 50, 0);
                t.addSignal(1, 0, 10);
                t.addAudioBuffer(2, true, 100);
            },
            { { 0, 0.25f, 0.25f } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        change([](Edit::Scene& s) { s.clearAll(); });
        c.build(*this);
        for (int frame : { 1, 4 })
            expectMix(render(frame), frame, c.sources, timing());
    }
}

} // namespace
} // namespace RenderTest
