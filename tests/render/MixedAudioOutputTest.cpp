// What reaches the sound device is the mix: frames rendered by the audio render worker,
// submitted to the sound output and written by SDL's disk driver, sample for sample.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "media/XAudio2Service.h"
#include "render/AudioRenderFixture.h"
#include "support/AudioDriver.h"
#include "support/TempFolder.h"

namespace RenderTest {
namespace {

class MixedAudioOutputTest : public AudioRenderFixture { };

TEST_F(MixedAudioOutputTest, TheDiskDriverWritesTheMixedSamples)
{
    addSignal(0, 0, 30, 80, 30);
    addSignal(1, 2, 30, 50, -20);
    std::vector<float> mixed;
    std::vector<std::unique_ptr<System::AlignedBuffer>> blocks;
    for (int frame = 0; frame < 10; ++frame) {
        const Samples samples = render(frame);
        auto block = std::make_unique<System::AlignedBuffer>();
        block->allocMemory(static_cast<uint32_t>(samples.left.size() * 8));
        for (size_t i = 0; i < samples.left.size(); ++i) {
            block->dataAs<float>()[2 * i] = samples.left[i];
            block->dataAs<float>()[2 * i + 1] = samples.right[i];
            mixed.push_back(samples.left[i]);
            mixed.push_back(samples.right[i]);
        }
        blocks.push_back(std::move(block));
    }
    TestSupport::TempFolder folder;
    const std::string file = folder.file("mix.raw");
    {
        TestSupport::AudioDriver driver("disk", file);
        Media::XAudio2Service sound;
        sound.createPlayer(48000);
        ASSERT_TRUE(sound.hasPlayer());
        for (auto& block : blocks)
            sound.submitBuffer(std::move(block));
        sound.play();
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (sound.queuedBlocks() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
            sound.releasePlayedBuffers();
        }
        ASSERT_EQ(sound.queuedBlocks(), 0u);
        sound.release(); // the device thread has written and closed the file
    }
    const std::string bytes = TestSupport::readFile(file);
    std::vector<float> written(bytes.size() / sizeof(float));
    std::memcpy(written.data(), bytes.data(), written.size() * sizeof(float));
    size_t start = 0; // silence is written while the device waits to start
    while (start < written.size() && written[start] == 0.0f)
        ++start;
    ASSERT_GE(written.size(), start + mixed.size());
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_EQ(written[start + i], mixed[i]) << i;
}

} // namespace
} // namespace RenderTest
