// The slider setting dialog: it shows the pane's two slider options, refuses a
// sensitivity out of range, gives back what was chosen on OK and nothing on Cancel.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "support/DialogRunner.h"
#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemListBox.h"
#include "ui/dialogs/SliderSettingDialog.h"

namespace {

using namespace TestSupport;

TEST(SliderSettingDialogTest, OkGivesBackTheChosenBasisAndSensitivity)
{
    Dialog::SliderSettingDialog dialog(1, 100);
    int shownMode = -1;
    QString shownRatio;
    QStringList choices;
    whenOpen([&](QWidget& open) {
        auto* box = qobject_cast<QComboBox*>(dialog.basis->control);
        ASSERT_NE(box, nullptr);
        shownMode = box->currentIndex();
        for (int i = 0; i < box->count(); ++i)
            choices << box->itemText(i);
        shownRatio = qobject_cast<QLineEdit*>(dialog.sensitivity->control)->text();
        for (const char* refused : { "0", "1001" }) {
            typeInto(dialog.sensitivity->control, refused);
            expectRefusedOnOk(open);
        }
        choose(dialog.basis->control, 2);
        typeInto(dialog.sensitivity->control, QStringLiteral("1000"));
        pressOk(open);
    });
    int mode = 1;
    int ratio = 100;
    ASSERT_TRUE(dialog.ask(mode, ratio));
    EXPECT_EQ(shownMode, 1);
    EXPECT_EQ(shownRatio, QStringLiteral("100"));
    EXPECT_EQ(choices, (QStringList { "固定の移動量", "数値の範囲とスクリーンの幅", "数値の範囲とスライダーの幅" }));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(ratio, 1000);
}

TEST(SliderSettingDialogTest, CancelLeavesBothValues)
{
    Dialog::SliderSettingDialog dialog(0, 5);
    whenOpen([&](QWidget& open) {
        choose(dialog.basis->control, 1);
        typeInto(dialog.sensitivity->control, QStringLiteral("7"));
        cancel(open);
    });
    int mode = 0;
    int ratio = 5;
    EXPECT_FALSE(dialog.ask(mode, ratio));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(ratio, 5);
}

// A settings file edited by hand may hold values the dialog does not offer: they show as
// the nearest valid ones rather than an empty list or a value OK would refuse.
TEST(SliderSettingDialogTest, OutOfRangeSettingsShowAsTheNearestValidOnes)
{
    Dialog::SliderSettingDialog dialog(7, 0);
    EXPECT_EQ(dialog.basis->selected, 2);
    EXPECT_EQ(dialog.sensitivity->value, 1);
}

} // namespace
