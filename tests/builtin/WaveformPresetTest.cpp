// The waveform object's presets set its grid as one undoable edit of the focus object.
#include <gtest/gtest.h>

#include "EditCommandSupport.h"
#include "builtin/input/WaveformInput.h"

namespace {

// Adds nothing to the shared edit-command fixture; it only gives these tests their own suite name.
class WaveformPresetTest : public EditCommandTest::Fixture { };

Effect::WaveformInput& waveformOf(const std::shared_ptr<Edit::Object>& object)
{
    // The reference cast throws when the first effect is of another class, so a wrong object fails
    // the test instead of being read.
    return dynamic_cast<Effect::WaveformInput&>(*object->effects.at(0));
}

TEST_F(WaveformPresetTest, EachPresetSetsTheGridAndUndoesWhole)
{
    std::vector<Row> rows;
    const auto& presets = Effect::WaveformInput::presets();
    // One caption per preset, matched by index, so this list has to grow together with the
    // presets.
    const char* const captions[] = { "Type1", "Type2", "Type3", "Type4", "Type5" };
    for (int index = 0; index < int(presets.size()); ++index) {
        // The check below captures p by value and so keeps its own copy of the preset after this
        // iteration ends.
        const auto& p = presets[size_t(index)];
        rows.push_back({ captions[size_t(index)],
            [](Fixture& f) {
                auto object = f.add(0, 0, 50, L"音声波形表示");
                auto& w = waveformOf(object);
                // A grid none of the presets has, so every preset changes something.
                w.horizontalResolution.value = 7;
                w.verticalResolution.value = 9;
                w.horizontalSpace.value = 3;
                w.verticalSpace.value = 4;
                w.spectrum.value = true;
                w.mirror.value = true;
                // Without the focus applyPreset changes nothing, as the last test shows.
                f.scene().focusObject = object;
            },
            [index](Fixture& f, Edit::EditCommand&) {
                // The object is looked up again because the steps of a row share nothing but the
                // fixture.
                auto object = f.at(0, 0);
                Effect::WaveformInput::applyPreset(*f.service, object->effects.at(0), index);
            },
            [p](Fixture& f) {
                const auto& w = waveformOf(f.at(0, 0));
                EXPECT_EQ(w.horizontalResolution.value, p.resolutionX);
                EXPECT_EQ(w.verticalResolution.value, p.resolutionY);
                EXPECT_EQ(w.horizontalSpace.value, p.spaceX);
                EXPECT_EQ(w.verticalSpace.value, p.spaceY);
                EXPECT_EQ(w.spectrum.value, p.spectrum);
                EXPECT_EQ(w.mirror.value, p.mirror);
            } });
    }
    runRows(rows);
}

// A menu answered after the object lost its focus changes nothing.
TEST_F(WaveformPresetTest, AnEffectNoLongerOfTheFocusObjectIsLeftAlone)
{
    auto object = add(0, 0, 50, L"音声波形表示");
    // This object was never made the focus object, so the call has to be refused.
    Effect::WaveformInput::applyPreset(*service, object->effects.at(0), 2);
    EXPECT_EQ(waveformOf(object).horizontalResolution.value, 0);
    // A refused preset must not leave an empty undo step either.
    EXPECT_FALSE(undo->canUndo());
}

} // namespace
