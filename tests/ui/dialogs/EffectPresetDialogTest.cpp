// The effect preset dialog: rows for the chosen range, ticks kept in the target list
// across range changes, and names that could leave the presets folder refused.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>

#include "support/DialogRunner.h"
#include "ui/dialogs/EffectPresetDialog.h"
#include "ui/dialogs/ShellPresetDialogs.h"

namespace {

using namespace TestSupport;

// The first entry stands for the effect itself and the second for a filter after it. The number
// beside a parameter is its tick, and the colour is the one that starts without.
Effect::EffectPresetTargetList targets(bool withFollowing)
{
    Effect::EffectPresetTargetList list;
    list.entries.push_back({ L"ぼかし", true, { { L"範囲", 1 }, { L"縦横比", 1 } } });
    if (withFollowing)
        list.entries.push_back({ L"縁取り", false, { { L"サイズ", 1 }, { L"色", 0 } } });
    return list;
}

// Turns each row into its name and a mark, "x" for ticked and "-" for not, so that a whole table
// compares as one list. Name and tick both come from column 0.
QStringList rowsOf(QTableView& view)
{
    QStringList rows;
    for (int i = 0; i < view.model()->rowCount(); ++i)
        rows << view.model()->index(i, 0).data().toString() + "/"
                + (view.model()->index(i, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "x" : "-");
    return rows;
}

void clickCheckBox(QTableView& view, int row)
{
    QRect cell = view.visualRect(view.model()->index(row, 0));
    // The click lands 5 pixels from the cell's left edge, where the check box is; the middle of
    // the cell would miss it. visualRect gives viewport coordinates, so the viewport has to
    // receive the click.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 5, cell.center().y()));
}

TEST(EffectPresetDialog, RangeSwitchShowsTheFollowingFiltersWithTheirTicks)
{
    auto list = targets(true);
    Dialog::EffectPresetDialog dialog(L"プリセットを作成 - ぼかし");
    std::wstring name, label;
    bool following = false;
    QStringList selfOnly, withFollowing, backToSelf;
    whenOpen([&](QWidget& open) {
        auto* view = open.findChild<QTableView*>();
        selfOnly = rowsOf(*view);
        choose(dialog.items[2]->control, 1);
        withFollowing = rowsOf(*view);
        // Rows count across both entries: 0 and 1 belong to the effect, 2 and 3 to the following
        // filter. Row 3 therefore exists only while the wider range is chosen.
        clickCheckBox(*view, 3); // tick the colour of the following filter
        clickCheckBox(*view, 1); // untick the ratio
        choose(dialog.items[2]->control, 0);
        backToSelf = rowsOf(*view);
        expectRefusedOnOk(open); // no name yet
        typeInto(dialog.items[0]->control, QStringLiteral("soft"));
        // The name is valid by now, so the dot in the label is what gets refused.
        typeInto(dialog.items[1]->control, QStringLiteral("a.b"));
        expectRefusedOnOk(open);
        typeInto(dialog.items[1]->control, QStringLiteral("group"));
        choose(dialog.items[2]->control, 1);
        pressOk(open);
    });
    ASSERT_TRUE(dialog.build(name, label, following, list, { L"group", L"other" }));
    EXPECT_EQ(selfOnly, (QStringList { "範囲/x", "縦横比/x" }));
    EXPECT_EQ(withFollowing, (QStringList { "範囲/x", "縦横比/x", "サイズ/x", "色/-" }));
    EXPECT_EQ(backToSelf, (QStringList { "範囲/x", "縦横比/-" }));
    EXPECT_EQ(name, L"soft");
    EXPECT_EQ(label, L"group");
    EXPECT_TRUE(following);
    // Rows 1 and 3 map back to the second parameter of each entry. The colour was ticked, then
    // hidden by the range change, and still ends as 1.
    EXPECT_EQ(list.entries[0].items[1].save, 0) << "an unticked parameter stays out of the preset";
    EXPECT_EQ(list.entries[1].items[1].save, 1) << "ticks survive the range switch";
}

TEST(EffectPresetDialog, WithoutFollowingFiltersBothRangesShowTheSameRows)
{
    auto list = targets(false);
    Dialog::EffectPresetDialog dialog(L"プリセットを作成");
    std::wstring name = L"keep", label;
    bool following = false;
    QStringList before, after;
    whenOpen([&](QWidget& open) {
        auto* view = open.findChild<QTableView*>();
        before = rowsOf(*view);
        // The range is changed before Cancel, so following staying false shows that the choice is
        // not handed back either.
        choose(dialog.items[2]->control, 1);
        after = rowsOf(*view);
        typeInto(dialog.items[0]->control, QStringLiteral("changed"));
        cancel(open);
    });
    EXPECT_FALSE(dialog.build(name, label, following, list, {}));
    EXPECT_EQ(before, after);
    EXPECT_EQ(name, L"keep") << "Cancel keeps the name";
    EXPECT_FALSE(following);
}

TEST(EffectPresetDialog, ThroughThePresetSeam)
{
    std::vector<std::wstring> asked;
    // The second argument answers questions to the user; here it records the text and agrees.
    Dialog::ShellPresetDialogs dialogs(
        {},
        [&](const std::wstring& text) {
            asked.push_back(text);
            return true;
        },
        nullptr);
    auto list = targets(false);
    Effect::PresetDialogs::Values values;
    whenOpen([&](QWidget& open) {
        // The first line edit is the name. A path that climbs out of the folder is refused, and a
        // plain name then passes in the same dialog.
        typeInto(open.findChildren<QLineEdit*>()[0], QStringLiteral("../../escape"));
        expectRefusedOnOk(open);
        typeInto(open.findChildren<QLineEdit*>()[0], QStringLiteral("fine"));
        pressOk(open);
    });
    ASSERT_TRUE(dialogs.editPreset(L"プリセットを作成 - ぼかし", {}, values, list));
    EXPECT_EQ(values.name, L"fine");
    EXPECT_TRUE(dialogs.askOkCancel(L"同名のプリセットが存在しています\n変更しますか？"));
    // The single recorded question is the direct one above, so editing the preset asked nothing
    // through this function.
    EXPECT_EQ(asked.size(), 1u);
}

} // namespace
