// Effect base: identity and numbering, copying values between instances, the default
// operations and the media compatibility rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "TestEffects.h"
#include "effect/context/RenderContext.h"
#include "effect/core/EffectEvent.h"

namespace {

using TestEffects::Blur;
using TestEffects::Glow;

// Checks the behaviour all effects inherit, using two small test effects. Ids come from one
// counter that grows with each instance, also across threads, while items are listed in a fixed
// order that copying between instances relies on. The later tests cover the operations a kind may
// leave out, the shared name translator and the rule for which media fit together.
TEST(EffectBase, InstancesOfOneEffectShareTheNameAndGetNewIds)
{
    Blur a, b;
    EXPECT_EQ(a.name, b.name);
    EXPECT_NE(a.id, b.id);
    EXPECT_GT(b.id, a.id);
    EXPECT_GE(a.id, 1);
    EXPECT_EQ(a.effectClass, a.mediaType);
    EXPECT_EQ(a.items.size(), 7u);
    EXPECT_EQ(a.items[0], &a.x);
    EXPECT_EQ(a.items[6], &a.unnamed);
    // The flags are joined with a bitwise or, so the result is 0 only if each of them is 0.
    EXPECT_EQ(a.disable | a.displayHide | a.displayLock | a.filterObjectCapable, 0);
}

TEST(EffectBaseConcurrency, InstancesMadeOnSeveralThreadsNeverShareAnId)
{
    constexpr int threads = 4;
    constexpr int perThread = 2000;
    // The outer list gets its full size before the threads start, and each thread adds only to its
    // own inner list. No lock is needed, and the effect's id counter is the only thing under test.
    std::vector<std::vector<int64_t>> ids(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&ids, t] {
            for (int i = 0; i < perThread; ++i)
                ids[t].push_back(Glow().id);
        });
    for (auto& worker : workers)
        worker.join();
    // A set drops duplicates, so one shared id would make its size less than 4 * 2000 = 8000.
    std::set<int64_t> all;
    for (const auto& list : ids)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(threads * perThread));
}

TEST(EffectBase, SetItemDataCopiesValuesAndHiddenFlagsOnly)
{
    Blur source, target;
    source.x.value = 42;
    source.text.text = L"abc";
    source.check.value = 1;
    source.group.hidden = 1;
    source.x.notifyChange = 1;
    source.y.noSave = 1;
    source.disable = 1;
    // Set on the target beforehand to show that a cleared flag is copied too: the source's 0 has
    // to replace this 1.
    target.check.hidden = 1;
    target.setItemData(source);
    EXPECT_EQ(target.x.value, 42);
    EXPECT_EQ(target.text.text, L"abc");
    EXPECT_EQ(target.check.value, 1);
    EXPECT_EQ(target.group.hidden, 1);
    EXPECT_EQ(target.check.hidden, 0);
    EXPECT_EQ(target.x.notifyChange, 0);
    EXPECT_EQ(target.y.noSave, 0);
    EXPECT_EQ(target.disable, 0);
}

TEST(EffectBase, SetItemDataRefusesAnotherEffectWithoutTouchingTheTarget)
{
    Blur blur;
    Glow glow;
    glow.x.value = 9;
    blur.x.value = 3;
    try {
        blur.setItemData(glow);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("different effect."), std::string::npos);
    }
    EXPECT_EQ(blur.x.value, 3);

    Blur shorter;
    // The name still matches, so the call gets past the check for a different effect and reaches
    // the item count, 6 against 7.
    shorter.items.pop_back();
    try {
        shorter.setItemData(blur);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("different number of items."), std::string::npos);
    }
}

TEST(EffectBase, OperationsAKindDoesNotImplementThrowNamedAfterThemselves)
{
    Blur effect;
    Effect::RenderContext section;
    // Each call must throw an error that names the operation itself, so the place is searched for
    // in the message. ADD_FAILURE notes a missing throw and carries on, so the remaining
    // operations are still checked.
    auto expectNotImplemented = [](const std::function<void()>& call, const char* place) {
        try {
            call();
            ADD_FAILURE() << place;
        } catch (const std::exception& e) {
            std::string text = e.what();
            EXPECT_NE(text.find("not implement."), std::string::npos) << place;
            EXPECT_NE(text.find(place), std::string::npos) << text;
        }
    };
    expectNotImplemented([&] { effect.inputAudio(section); }, "Effect::EffectBase::inputAudio");
    expectNotImplemented([&] { effect.filterAudio(section, std::make_unique<Media::AudioBuffer>()); },
        "Effect::EffectBase::filterAudio");
    expectNotImplemented([&] { effect.getLayerRange(); }, "Effect::EffectBase::getLayerRange");
    expectNotImplemented([&] { effect.getWaveformPosition(section); }, "Effect::EffectBase::getWaveformPosition");

    // The rest do nothing by default.
    effect.preInputVideo(section);
    effect.controlVideo(section);
    effect.addAnchors(section, 640, 480);
    Effect::EffectEvent event;
    event.code = Effect::EffectEvent::itemChanged;
    EXPECT_FALSE(effect.onEvent(event));
    EXPECT_FALSE(effect.isSupportedFile(L"/a.png"));
    EXPECT_EQ(effect.getAudioTrackInfo(0), 0);
    EXPECT_EQ(effect.getWaveform(), nullptr);
    // An output with no default input cannot be put on an empty object.
    EXPECT_EQ(effect.getDefaultInputEffect(), nullptr);
}

TEST(EffectBase, DisplayNameIsTheNameUnlessATranslationIsActive)
{
    Blur effect;
    EXPECT_EQ(effect.getDisplayName(), effect.name);
    // The translator returns a bare pointer that is used after it has returned, so the text must
    // outlive the call.
    static const wchar_t translated[] = L"Blur";
    Effect::EffectBase::setNameTranslator([](const wchar_t* name) -> const wchar_t* {
        // A null result means there is no translation, and the effect then shows its own name, as
        // Glow does below.
        return std::wstring(name) == TestEffects::blurName ? translated : nullptr;
    });
    EXPECT_STREQ(effect.getDisplayName(), L"Blur");
    Glow glow;
    EXPECT_EQ(glow.getDisplayName(), glow.name);
    // The translator belongs to the class and not to an instance, so leaving it set would change
    // the names seen by later tests.
    Effect::EffectBase::setNameTranslator({});
    EXPECT_EQ(effect.getDisplayName(), effect.name);
}

TEST(EffectBase, MediaCompatibility)
{
    struct Case {
        int request;
        int candidate;
        bool fits;
    };
    // Requests 1 to 4 fit a candidate that shares a bit with them: 3 and 1 share bit 1 and fit,
    // while 3 and 4 share none. A request of 0 fits each candidate listed, and 5 fits none, not
    // even 5, although the bits match.
    const Case cases[] = {
        { 1, 3, true },
        { 2, 3, true },
        { 4, 3, false }, // a filter object of video and audio
        { 1, 4, false },
        { 2, 4, false },
        { 4, 4, true }, // camera
        { 1, 1, true },
        { 2, 1, false },
        { 1, 2, false },
        { 3, 1, true },
        { 3, 2, true },
        { 3, 4, false },
        { 0, 1, true },
        { 0, 4, true },
        { 0, 5, true },
        { 5, 5, false },
        { 5, 0, false },
        { 5, 3, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Effect::EffectBase::isMediaCompatible(c.request, c.candidate), c.fits)
            << c.request << " " << c.candidate;
    }
}

} // namespace
