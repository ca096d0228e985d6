// getaudio on both engines: the kinds, the channel suffixes and the table forms, and the
// wait for the mixed audio, which must not keep the script lock from other threads.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "effect/context/VideoContext.h"
#include "effect/script/ScriptResource.h"
#include "media/AudioBlockBuffer.h"
#include "script/MemoryBudget.h"
#include "script/ScriptAudioSource.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptService.h"

namespace {

// Four stereo samples: left 0.25, right 0.125 (pcm values 12288 summed), then silence.
std::shared_ptr<Media::AudioBlockBuffer> testBlock()
{
    auto block = std::make_shared<Media::AudioBlockBuffer>();
    block->resize(4, 2);
    block->clear();
    block->left()[0] = 0.25f;
    block->right()[0] = 0.125f;
    return block;
}

class ScriptAudio : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { service.registerEngines(); }
    void TearDown() override { Plugin::ScriptAudioSource::install(nullptr, nullptr); }

    // Runs text as an effect script; its results are what it wrote to ox, oy and oz.
    Effect::DrawRecord run(const std::string& text)
    {
        auto script = std::make_shared<Effect::ScriptResource>();
        script->name = L"audio";
        script->folder = L"/sounds";
        Effect::VideoContext context;
        auto instance = service.findScriptPlugin(GetParam())->createEffectInstance(nullptr, context, script, false);
        instance->executeEffect(text);
        return context.drawRecord;
    }

    Plugin::ScriptService service;
};

TEST_P(ScriptAudio, KindsAndTables)
{
    std::wstring asked;
    Plugin::ScriptAudioSource::install(nullptr, [&](Effect::VideoContext&, const std::wstring& path) {
        asked = path;
        if (path.ends_with(L"missing.wav"))
            return Plugin::ScriptAudioSource::Audio {};
        return Plugin::ScriptAudioSource::Audio { testBlock(), 48000 };
    });
    struct Row {
        const char* call;
        float count, rate, first;
    };
    const Row rows[] = {
        { "n, r, t = obj.getaudio(nil, 'a.wav', 'pcm')", 4, 48000, 12288 },
        { "n, r, t = obj.getaudio(nil, 'a.wav', 'pcm', 2)", 2, 48000, 12288 },
        { "n, r, t = obj.getaudio(nil, 'a.wav', 'pcm.l')", 4, 48000, 8192 },
        { "n, r, t = obj.getaudio(nil, 'a.wav', 'pcm.r')", 4, 48000, 4096 },
        { "t = {} n, r = obj.getaudio(t, 'a.wav', 'pcm', 3)", 3, 48000, 12288 },
        { "n, r, t = obj.getaudio(nil, 'a.wav', 'spectrum', 16)", 16, 48000, -1 },
        { "n, r, t = obj.getaudio(nil, 'a.wav', 'spectrum', 5000)", 1024, 48000, -1 },
        { "n = obj.getaudio(nil, 'a.wav', 'pcm', 0) r = 0 t = {-2}", -2, 0, -2 },
        { "n = obj.getaudio(nil, 'missing.wav', 'pcm') r = 0 t = {-2}", -2, 0, -2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        const Effect::DrawRecord result = run(std::string(row.call)
            + "\nobj.ox = n or -2 obj.oy = r obj.oz = t[1] if #t ~= obj.ox and n then obj.oz = -3 end"
              " if n and t[1] >= 0 and r > 0 and "
            + std::to_string(row.first) + " < 0 then obj.oz = -1 end");
        EXPECT_EQ(result.x, row.count);
        EXPECT_EQ(result.y, row.rate);
        EXPECT_EQ(result.z, row.first);
    }
    // A relative name lies in the script's folder; an absolute one stands as it is.
    run("obj.getaudio(nil, 'a.wav', 'pcm')");
    EXPECT_EQ(asked, L"/sounds/a.wav");
    run("obj.getaudio(nil, '/music/b.wav', 'pcm')");
    EXPECT_EQ(asked, L"/music/b.wav");
    // The clearing of a channel works on a copy: the source block is left as it was.
    const auto shared = testBlock();
    Plugin::ScriptAudioSource::install(nullptr, [&](Effect::VideoContext&, const std::wstring&) {
        return Plugin::ScriptAudioSource::Audio { shared, 1 };
    });
    run("obj.getaudio(nil, 'a.wav', 'pcm.r')");
    EXPECT_EQ(shared->left()[0], 0.25f);
}

// The audio render worker may have to run a script for the frame before the mixed audio is
// in: the waiting run lets go of the script lock, and is the current run again afterwards.
TEST_P(ScriptAudio, MixedAudioWaitLetsOtherThreadsRunScripts)
{
    Plugin::ScriptAudioSource::install(
        [&](Effect::VideoContext&) {
            auto worker = std::async(std::launch::async, [&] { return run("obj.ox = 7").x; });
            EXPECT_EQ(worker.get(), 7.0f);
            return Plugin::ScriptAudioSource::Audio { testBlock(), 44100 };
        },
        nullptr);
    const Effect::DrawRecord result
        = run("n, r, t = obj.getaudio(nil, 'audiobuffer', 'pcm')\nobj.ox = n obj.oy = r obj.oz = obj.rand(1, 9, 5, 0)");
    EXPECT_EQ(result.x, 4.0f);
    EXPECT_EQ(result.y, 44100.0f);
    EXPECT_GE(result.z, 1.0f);
}

// A table larger than the script's memory ends the call with the engine's error, which the
// script may catch; the audio the call held is let go all the same.
TEST_P(ScriptAudio, TableTooLargeForTheScriptFailsAndHoldsNoAudio)
{
    auto large = std::make_shared<Media::AudioBlockBuffer>();
    large->resize(1 << 21, 2);
    large->clear();
    Plugin::ScriptAudioSource::install(nullptr, [&](Effect::VideoContext&, const std::wstring&) {
        return Plugin::ScriptAudioSource::Audio { large, 48000 };
    });
    Plugin::MemoryBudget::setLimit(std::size_t(16) << 20);
    const Effect::DrawRecord result = run("local ok, e = pcall(obj.getaudio, nil, 'a.wav', 'pcm', 2^22)\n"
                                          "obj.ox = ok and 1 or 0 obj.oy = e:find('not enough memory') and 1 or 0");
    Plugin::MemoryBudget::setLimit(std::size_t(512) << 20);
    EXPECT_EQ(result.x, 0.0f);
    EXPECT_EQ(result.y, 1.0f);
    Plugin::ScriptAudioSource::install(nullptr, nullptr);
    EXPECT_EQ(large.use_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptAudio, testing::Values("lua", "luaJIT"));

} // namespace
