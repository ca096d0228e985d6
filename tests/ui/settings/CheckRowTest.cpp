// The check and check-button rows: a press on the box, the label or the button toggles
// the item as one undo step; buttons share a row by their fractions; a check item that
// is not shown has no row.
#include "ui/settings/SettingPaneFixture.h"

#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemCheckButton.h"
#include "ui/settings/EffectItemCheckButtonControl.h"
#include "ui/settings/EffectItemCheckControl.h"
#include "window/control/CheckButtonControl.h"
#include "window/control/CheckTextButtonControl.h"

namespace {

using Component::EffectItemCheckButtonControl;
using Component::EffectItemCheckControl;

// A filter with two buttons that share one row and a check that is not shown.
class TwoToggles : public Effect::EffectBase {
public:
    TwoToggles()
        : EffectBase(L"テスト切替", typeFilter, mediaVideo, mediaVideo, L"テスト")
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<TwoToggles>(); }

    Effect::EffectItemCheckButton left { items, L"左", false, 0.0f, 0.5f };
    Effect::EffectItemCheckButton right { items, L"右", true, 0.5f, 1.0f };
    Effect::EffectItemCheck hidden { items, L"隠れ", false, false };
};

class CheckRow : public SettingPaneTest::PaneFixture {
protected:
    static bool value(const std::shared_ptr<Edit::Object>& object, size_t effect, size_t item)
    {
        return object->effects[effect]->items[item]->to<Effect::EffectItemCheck>().value != 0;
    }
};

TEST_F(CheckRow, ThePressOnTheBoxOrTheLabelTogglesOnceAsOneStep)
{
    auto object = focusFigure({ L"反転" });
    oneStep([&] {
        auto& row = this->row<EffectItemCheckControl>(1, L"上下反転");
        const auto [x, y] = centre(row.checkBox->visibleRect);
        click(x, y);
    });
    EXPECT_TRUE(value(object, 2, 0));
    oneStep([&] {
        auto& row = this->row<EffectItemCheckControl>(1, L"左右反転");
        // On the label text, right of the box.
        click(row.checkBox->fullRect.x + row.checkBox->fullRect.w + 20, row.fullRect.y + row.fullRect.h / 2);
    });
    EXPECT_TRUE(value(object, 2, 1));
    EXPECT_TRUE(this->row<EffectItemCheckControl>(1, L"左右反転").checkBox->on);
}

TEST_F(CheckRow, ButtonsShareTheRowByTheirFractions)
{
    ASSERT_TRUE(effects->registry->registerEffect<TwoToggles>());
    auto object = focusFigure({ L"テスト切替" });
    auto& pane = this->pane();
    auto& left = row<EffectItemCheckButtonControl>(1, L"左");
    auto& right = row<EffectItemCheckButtonControl>(1, L"右");
    const auto& block = *pane.blocks[1];
    EXPECT_EQ(block.rows.size(), 2u) << "the check that is not shown has no row";
    EXPECT_EQ(left.fullRect.y, right.fullRect.y);
    EXPECT_EQ(left.fullRect.x, block.fullRect.x);
    EXPECT_EQ(right.fullRect.x, block.fullRect.x + block.fullRect.w / 2);
    EXPECT_EQ(right.fullRect.x + right.fullRect.w, block.fullRect.x + block.fullRect.w);
    // The button starting the row is indented by the margin; the next one starts flush.
    EXPECT_EQ(left.button->fullRect.x, left.fullRect.x + pane.marginWidth);
    EXPECT_EQ(right.button->fullRect.x, right.fullRect.x);
    EXPECT_EQ(block.fullRect.h, block.headerAreaHeight() + left.fullRect.h);

    oneStep([&] {
        auto& button = *row<EffectItemCheckButtonControl>(1, L"右").button;
        const auto [x, y] = centre(button.visibleRect);
        click(x, y);
    });
    EXPECT_FALSE(value(object, 2, 1));
    EXPECT_FALSE(value(object, 2, 0));
}

} // namespace
