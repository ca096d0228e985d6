// The edits the object setting pane makes without a window: the value commit of a row
// (copied to the other selected objects), cut, copy and paste of effects through the
// pane's clipboard with the media rule, and the default settings of an effect. Each
// edit is undone and redone with the project compared as its file bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "builtin/EditCommandSupport.h"
#include "effect/define/EffectDefine.h"
#include "effect/item/EffectItemCheck.h"
#include "foundation/FileName.h"
#include "ui/settings/EffectEditing.h"
#include "ui/settings/ItemValueCommit.h"

namespace {

using Component::EffectEditing;
using Component::ItemValueCommit;
using EffectPointer = std::shared_ptr<Effect::EffectBase>;

// Drives the edits of the settings pane on objects built by the shared fixture, with no window.
// Most tests build objects with figure(), set item values directly, run the edit through
// undoRedo() and then read names or values back. An object from figure() starts with 図形 and 標準描画,
// so its first added filter sits at index 2. Direct setValue calls belong to no undo step and have
// to come before undoRedo() takes its first snapshot. That helper leaves the edit redone, so one
// further undo reverts it.
class EffectEditingTest : public EditCommandTest::Fixture {
protected:
    // A figure object with the given filters, made outside any undo step.
    std::shared_ptr<Edit::Object> figure(int32_t layer, std::initializer_list<const wchar_t*> filters)
    {
        auto object = add(layer, 0, 29);
        addFilters(*object, filters);
        return object;
    }
    // Returns a reference into the effect's own item list, so writing through it changes the
    // effect itself. An unknown name throws, which fails the test at once.
    static Effect::EffectItem& item(const EffectPointer& effect, const wchar_t* name)
    {
        for (auto* entry : effect->items)
            if (entry->name == name)
                return *entry;
        throw std::runtime_error("no such item");
    }
    static std::vector<std::wstring> names(const Edit::Object& object)
    {
        std::vector<std::wstring> list;
        for (const auto& effect : object.effects)
            list.emplace_back(effect->name);
        return list;
    }
    // Runs edit, then checks that one undo brings the project back and one redo
    // brings the edit back, byte for byte.
    void undoRedo(const std::function<void()>& edit)
    {
        const std::string before = serialise(true);
        edit();
        const std::string after = serialise(true);
        // An edit that changed nothing would pass both comparisons below trivially, so it is
        // refused here. A failure leaves only this helper; the calling test goes on.
        ASSERT_NE(after, before);
        undo->undo(*service);
        expectSame(serialise(true), before, "after undo");
        undo->redo(*service);
        expectSame(serialise(true), after, "after redo");
    }
    // The section ends when this function returns, so it is closed before undoRedo() takes its
    // second snapshot. The first callback narrows an item to the check type and gives null for
    // other kinds; the second writes 1 or 0 into the item it is handed.
    void setCheck(
        const std::shared_ptr<Edit::Object>& target, const EffectPointer& effect, const wchar_t* name, bool value)
    {
        Edit::UpdateSection section(*service);
        ItemValueCommit::setItemValue(
            section, target, effect, item(effect, name),
            [](const Effect::EffectItem& other) { return dynamic_cast<const Effect::EffectItemCheck*>(&other); },
            [value](Effect::EffectItem& target) { target.to<Effect::EffectItemCheck>().value = value ? 1 : 0; });
    }
    static bool checked(const std::shared_ptr<Edit::Object>& object, size_t effect, const wchar_t* name)
    {
        return item(object->effects.at(effect), name).to<Effect::EffectItemCheck>().value != 0;
    }
};

TEST_F(EffectEditingTest, CommitCopiesToTheSameItemOfTheOtherSelectedObjects)
{
    auto first = figure(0, { L"反転" });
    auto second = figure(1, { L"反転" });
    auto third = figure(2, { L"反転" });
    auto otherFilter = figure(3, { L"ぼかし" });
    select({ first, second, third, otherFilter });
    // The commit names only first; second and third follow because they are selected and hold the
    // same filter. otherFilter is selected too, but its filter is of another kind.
    undoRedo([&] { setCheck(first, first->effects[2], L"上下反転", true); });
    for (const auto& object : { first, second, third })
        EXPECT_TRUE(checked(object, 2, L"上下反転"));
    EXPECT_FALSE(checked(first, 2, L"左右反転"));
    EXPECT_EQ(otherFilter->effects[2]->name, std::wstring(L"ぼかし"));
    // One step restores all three.
    undo->undo(*service);
    for (const auto& object : { first, second, third })
        EXPECT_FALSE(checked(object, 2, L"上下反転"));
}

TEST_F(EffectEditingTest, ForEachSameItemReachesTheSameNumberOfEachSelectedObject)
{
    auto first = figure(0, { L"ぼかし" });
    auto second = figure(1, { L"ぼかし" });
    auto other = figure(2, { L"透明度" });
    select({ first, second, other });
    std::vector<Edit::Object*> reached;
    Edit::UpdateSection section(*service);
    ItemValueCommit::forEachSameItem(section, first, first->effects[2],
        item(first->effects[2], L"範囲").to<Effect::EffectItemNumber>(),
        [&](const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& number) {
            reached.push_back(object.get());
            EXPECT_EQ(number.name, L"範囲");
        });
    // The object passed in is visited as well; other is left out because its filter is 透明度.
    EXPECT_EQ(reached, (std::vector<Edit::Object*> { first.get(), second.get() }));
}

TEST_F(EffectEditingTest, MediaRule)
{
    struct Case {
        int m;
        int k;
        bool fits;
    };
    // The rows agree with one rule: a filter fits when its number is 0 or shares a bit with the
    // object's. So 3 on 2 fits (3 & 2 = 2), while 4 on 3 does not (4 & 3 = 0).
    const Case cases[] = {
        { 1, 1, true },
        { 2, 1, false },
        { 3, 1, true },
        { 0, 1, true },
        { 3, 2, true },
        { 1, 2, false },
        { 1, 3, true },
        { 2, 3, true },
        { 4, 3, false },
        { 4, 4, true },
        { 1, 4, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectEditing::fitsMedia(c.m, c.k), c.fits) << "filter " << c.m << " on object " << c.k;
}

TEST_F(EffectEditingTest, CopyKeepsTheValuesOfItsTimeAndCopyAfterThoseOfThePaste)
{
    auto source = figure(0, { L"ぼかし", L"透明度" });
    auto target = figure(1, {});
    EffectEditing editing(*service);
    auto& range = item(source->effects[2], L"範囲").to<Effect::EffectItemNumber>();
    range.setValue(7, 0);
    editing.copyEffect(source, source->effects[2]);
    EXPECT_FALSE(undo->canUndo()); // copying changes nothing
    // Changes the live filter after the copy; the paste must still give 7, which shows that
    // copyEffect took the values when it was called.
    range.setValue(9, 0);
    undoRedo([&] { editing.pasteEffect(target, nullptr); });
    EXPECT_EQ(number(target, 2, L"範囲"), 7);

    // Here the clipboard follows the live effects instead: range is 9 at this call and 11 at the
    // paste, and 11 is what arrives.
    editing.copyAfterEffect(source, { source->effects[2], source->effects[3] });
    range.setValue(11, 0);
    auto later = figure(2, {});
    undoRedo([&] { editing.pasteEffect(later, nullptr); });
    // Without an insertion point the entries are appended from the last to the first.
    EXPECT_EQ(names(*later), (std::vector<std::wstring> { L"図形", L"標準描画", L"透明度", L"ぼかし" }));
    EXPECT_EQ(number(later, 3, L"範囲"), 11) << "the live effect's value at the time of the paste";
}

TEST_F(EffectEditingTest, PasteTakesOnlyFittingFiltersAndKeepsClipboardOrderAtTheInsertionPoint)
{
    auto sound = add(0, 0, 29, L"音声ファイル");
    addFilters(*sound, { L"音量調整" });
    auto video = figure(1, { L"ぼかし", L"反転" });
    auto target = figure(2, { L"透明度" });
    EffectEditing editing(*service);
    // Filled directly to mix media: the sound filter in front has to be dropped without disturbing
    // the order of the two filters behind it.
    editing.clipboard = { EffectEditing::copyOf(*sound->effects[2]), EffectEditing::copyOf(*video->effects[2]),
        EffectEditing::copyOf(*video->effects[3]) };
    undoRedo([&] { editing.pasteEffect(target, target->effects[2]); });
    EXPECT_EQ(names(*target), (std::vector<std::wstring> { L"図形", L"標準描画", L"ぼかし", L"反転", L"透明度" }));

    // Nothing fits: no step, so the redo history survives.
    undo->undo(*service);
    // Without a redo entry at this point, the check after the next paste would prove nothing.
    ASSERT_TRUE(undo->canRedo());
    editing.clipboard = { EffectEditing::copyOf(*sound->effects[2]) };
    editing.pasteEffect(target, nullptr);
    EXPECT_TRUE(undo->canRedo());
}

TEST_F(EffectEditingTest, CutLastFilterAndUndoRestoresItInPlace)
{
    auto object = figure(0, { L"ぼかし", L"透明度" });
    item(object->effects[3], L"透明度").to<Effect::EffectItemNumber>().setValue(40, 0);
    EffectEditing editing(*service);
    undoRedo([&] { editing.cutEffect(object, object->effects[3]); });
    EXPECT_EQ(names(*object), (std::vector<std::wstring> { L"図形", L"標準描画", L"ぼかし" }));
    ASSERT_EQ(editing.clipboard.size(), 1u);
    undo->undo(*service);
    EXPECT_EQ(number(object, 3, L"透明度"), 40);

    // The undo above has put 透明度 back at index 3, so both filters are there to be cut in one step.
    undoRedo([&] { editing.cutAfterEffect(object, { object->effects[2], object->effects[3] }); });
    EXPECT_EQ(names(*object), (std::vector<std::wstring> { L"図形", L"標準描画" }));
}

TEST_F(EffectEditingTest, DefaultsAreSavedLoadedAndRestored)
{
    auto object = figure(0, { L"ぼかし" });
    auto& blur = object->effects[2];
    auto& range = item(blur, L"範囲").to<Effect::EffectItemNumber>();
    EffectEditing editing(*service);

    range.setValue(30, 0);
    // 30 has to differ from the declared default of 5, or the reset would change nothing and
    // undoRedo() would stop at its first assertion.
    undoRedo([&] { editing.setDefaultSetting(object, blur, nullptr); });
    EXPECT_EQ(number(object, 2, L"範囲"), 5);

    // "Make the current settings the defaults": the file is written, and a reset reads it.
    range.setValue(12, 0);
    EffectEditing::saveDefaultSetting(*blur, nullptr);
    auto& define = Effect::EffectDefine::find(L"ぼかし");
    const std::filesystem::path file(System::toNarrow(define.getDefaultEffectFilePath()));
    EXPECT_TRUE(std::filesystem::exists(file));
    // 99 is neither the saved 12 nor the declared 5, so the value after the reset shows both that
    // it took place and which source it read.
    range.setValue(99, 0);
    editing.setDefaultSetting(object, blur, nullptr);
    EXPECT_EQ(number(object, 2, L"範囲"), 12);

    // Back to the standard defaults: the file goes, a reset gives the declared values.
    range.setValue(99, 0);
    EffectEditing::restoreStandardDefault(*blur);
    EXPECT_FALSE(std::filesystem::exists(file));
    editing.setDefaultSetting(object, blur, nullptr);
    EXPECT_EQ(number(object, 2, L"範囲"), 5);
}

TEST_F(EffectEditingTest, ResetOfAnInputPutsItsOwnOutputBack)
{
    auto object = figure(0, {});
    // 基本出力 takes the place of 標準描画 instead of following it, so the object holds one input and one
    // output.
    addFilters(*object, { L"基本出力" });
    ASSERT_EQ(names(*object), (std::vector<std::wstring> { L"図形", L"基本出力" }));
    item(object->effects[0], L"サイズ").to<Effect::EffectItemNumber>().setValue(300, 0);
    EffectEditing editing(*service);
    EffectPointer output;
    // The third argument is the input's present output, and the call returns the effect that
    // replaces it. The swap to 標準描画 and the change of サイズ from 300 to 100 form a single undo step.
    undoRedo([&] { output = editing.setDefaultSetting(object, object->effects[0], object->effects[1]); });
    EXPECT_EQ(names(*object), (std::vector<std::wstring> { L"図形", L"標準描画" }));
    // Compared after the undo and redo, so redo has to put back the very effect the call returned,
    // not an equal copy.
    EXPECT_EQ(output, object->effects[1]);
    EXPECT_EQ(number(object, 0, L"サイズ"), 100);
}

} // namespace
