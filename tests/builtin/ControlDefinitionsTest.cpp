// The control effects as the registry defines them: type, media, kind and category, and
// every item in file order with the text a new instance writes for it; the scene
// change's list of kinds; the filter object kept out of every menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RegistrySetting.h"
#include "builtin/control/GroupAudioControl.h"
#include "builtin/transition/SceneChange.h"
#include "effect/item/EffectItem.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"

namespace {

using Effect::EffectBase;

// One expected effect. The kind is compared with effectClass, and the items are compared by
// position, so their order in the table matters as much as their text.
struct Definition {
    const wchar_t* name;
    uint8_t type, media, kind;
    const wchar_t* category;
    std::vector<std::pair<const wchar_t*, const char*>> items; // name, saved text
};

TEST(ControlDefinitions, ItemsInFileOrderWithTheirDefaults)
{
    TestSupport::TempDataFolders folders;
    BuiltinTest::RegistrySetting effects;
    // Saved text is compared exactly, decimals included: "0", "0.00" and "100.000" are different
    // defaults. The time control's position is the one entry that starts out with two values, 0
    // and 100, together with a movement.
    const Definition definitions[] = {
        { L"部分フィルタ", EffectBase::typeControl, EffectBase::mediaVideo, 1, L"画面効果",
            { { L"X", "0" }, { L"Y", "0" }, { L"Group", "1" }, { L"回転", "0.00" }, { L"サイズ", "100" },
                { L"縦横比", "0.00" }, { L"ぼかし", "0" }, { L"マスクの種類", "円" },
                { L"シーンの長さを合わせる", "0" }, { L"マスクの反転", "0" } } },
        { L"グループ制御", EffectBase::typeControl, EffectBase::mediaVideo, 1, L"オブジェクト制御",
            { { L"X", "0.00" }, { L"Y", "0.00" }, { L"Z", "0.00" }, { L"Group", "1" }, { L"X軸回転", "0.00" },
                { L"Y軸回転", "0.00" }, { L"Z軸回転", "0.00" }, { L"拡大率", "100.000" },
                { L"対象レイヤー数", "0" } } },
        { L"グループ制御(音声)", EffectBase::typeControl, EffectBase::mediaAudio, 2, L"オブジェクト制御",
            { { L"音量", "100.00" }, { L"左右", "0.00" }, { L"対象レイヤー数", "0" } } },
        { L"時間制御(オブジェクト)", EffectBase::typeControl, EffectBase::mediaVideoAudio, 5, L"オブジェクト制御",
            { { L"位置", "0.000,100.000,直線移動(時間制御),0" }, { L"繰り返し", "1" }, { L"コマ落ち", "1" },
                { L"対象レイヤー数", "0" } } },
        { L"シーンチェンジ", EffectBase::typeControl, EffectBase::mediaVideo, EffectBase::classSceneChange,
            L"シーンチェンジ",
            { { L"種類", "クロスフェード" }, { L"角度", "0" }, { L"分割数", "5" }, { L"ぼかし", "2" },
                { L"縦方向", "0" }, { L"反転", "0" }, { L"縦横比固定", "1" } } },
        { L"フィルタオブジェクト", EffectBase::typeControl, EffectBase::mediaVideoAudio, 3, L"", {} },
    };
    for (const Definition& d : definitions) {
        SCOPED_TRACE(System::toNarrow(d.name));
        auto effect = effects.registry->createEffect(d.name);
        // Stops here on an unknown name, since the lines below dereference the effect.
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->type, d.type);
        EXPECT_EQ(effect->mediaType, d.media);
        EXPECT_EQ(effect->effectClass, d.kind);
        EXPECT_EQ(std::wstring(effect->category), d.category);
        // An assertion rather than an expectation: the loop below indexes the table by the
        // effect's item count and would run past its end if the effect had more items.
        ASSERT_EQ(effect->items.size(), d.items.size());
        size_t i = 0;
        for (const Effect::EffectItem* item : effect->items) {
            EXPECT_EQ(item->name, d.items[i].first);
            EXPECT_EQ(item->toString(), d.items[i].second) << System::toNarrow(item->name);
            ++i;
        }
    }
    // Listed in no menu, yet there for the timeline's own command.
    EXPECT_TRUE(effects.registry->findEffect(L"フィルタオブジェクト")->isListExcluded());
}

TEST(ControlDefinitions, TheSceneChangeKindsAreTheThirteenChangesThenTheWipes)
{
    TestSupport::TempDataFolders folders;
    BuiltinTest::RegistrySetting effects;
    // The cast to the concrete type gives access to the kind item and its list; a different class
    // under this name yields null and ends the test.
    auto change = std::dynamic_pointer_cast<Effect::SceneChange>(effects.registry->createEffect(L"シーンチェンジ"));
    ASSERT_TRUE(change);
    const auto& choices = change->kind.list->choices;
    const wchar_t* const names[] = { L"クロスフェード", L"暗転", L"ホワイトアウト", L"スライス", L"ランダムライン",
        L"スライド", L"押し出し", L"スワップ", L"縮小回転", L"回転", L"キューブ回転", L"放射ブラー", L"ぼかし" };
    for (int value = 0; value < 13; ++value) {
        // Checked before the lookup, as at() throws on a missing key.
        ASSERT_TRUE(choices.count(value));
        EXPECT_EQ(std::wstring(choices.at(value)), names[value]);
    }
    // Keys 0 to 12 were found above, so a larger size means at least one choice beyond them.
    EXPECT_GT(choices.size(), 13u); // the built-in wipe patterns follow
    // The kind is stored as its text.
    change->kind.fromString("スライド");
    EXPECT_EQ(change->kind.value, 5);
}

TEST(ControlDefinitions, AudioGroupGainsFollowVolumeAndBalance)
{
    struct Case {
        double volume, balance;
        float left, right;
    };
    // The expected pairs follow one rule: volume / 100 on both sides, then the side the balance
    // turns away from is multiplied by 1 - |balance| / 100. Volume 50 with balance 50 gives 0.5 on
    // the right and 0.5 × 0.5 = 0.25 on the left. Volume 200 gives 2, so gains are not held to 1.
    const Case cases[]
        = { { 100, 0, 1, 1 }, { 50, 50, 0.25f, 0.5f }, { 50, -50, 0.5f, 0.25f }, { 200, 100, 0, 2 }, { 0, -30, 0, 0 } };
    for (const Case& c : cases) {
        // No case expects -1, so an output the function leaves unwritten shows up as a failure.
        float left = -1, right = -1;
        Effect::GroupAudioControl::gains(c.volume, c.balance, left, right);
        EXPECT_FLOAT_EQ(left, c.left) << c.volume << " " << c.balance;
        EXPECT_FLOAT_EQ(right, c.right) << c.volume << " " << c.balance;
    }
}

} // namespace
