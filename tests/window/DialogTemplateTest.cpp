// Code-built dialogs: the column layout arithmetic, placement, the title limit, the
// shared validation, and (offscreen) a dialog refused with its tooltip and then
// submitted through its OK button, Enter and an extra button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

#include "window/ToolTips.h"
#include "window/dialog/DialogTemplate.h"

namespace {

using Dialog::DialogLayout;
using Dialog::DialogRect;
using Dialog::DialogTemplate;

Dialog::DialogMetrics metrics()
{
    Dialog::DialogMetrics m;
    m.lineHeight = 20;
    m.textWidth = [](const std::wstring& text) { return 10 * int(text.size()); };
    return m;
}

// An item that asks for its own width and height.
class TallItem : public Dialog::DialogItem {
public:
    explicit TallItem(int h) { height = h; }
    // Asks for enough width to decide the dialog's own: 400 here leads to the 452 expected below,
    // against 324 for a lone text item.
    void measure(const Dialog::DialogMetrics&) override { minimumWidth = 400; }
};

TEST(DialogLayoutArithmetic, OneLineDialogHasNoOkButtonAndOpensAtThePoint)
{
    DialogTemplate dialog(L"name");
    // addText supplies a label, which is cleared here so that no label column is laid out.
    dialog.addText(L"a", true)->label.clear();
    DialogLayout layout = DialogLayout::compute(dialog, metrics(), false);
    EXPECT_FALSE(layout.okButton);
    EXPECT_FALSE(layout.centred);
    EXPECT_FALSE(layout.enterDisabled) << "Enter submits a one-line dialog";
    EXPECT_EQ(layout.clientWidth, 324);
    // An item adds its height plus 6 to a fixed 18, so a single line gives 44. The item's width of
    // 288 is the client width less 36.
    EXPECT_EQ(layout.clientHeight, 18 + 20 + 6);
    EXPECT_EQ(layout.items[0], (DialogRect { 12, 12, 288, 20 }));
    int x = 0, y = 0;
    // Opening at x = 700 would end at 1024, past the owner's 800, so x is pulled back to 476; y
    // stays, since 100 + 44 fits in 600.
    DialogLayout::place(false, { 0, 0, 800, 600 }, 700, 100, 324, 44, x, y);
    EXPECT_EQ(x, 800 - 324) << "kept inside the owner's right edge";
    EXPECT_EQ(y, 100);
}

TEST(DialogLayoutArithmetic, TwoItemsGetAnOkButtonLabelsAndCentring)
{
    struct Case {
        bool enterSetting;
        int buttonMode;
        bool ok, enterDisabled;
    };
    // In mode 0 the OK button is present and enterSetting decides whether Enter works. Mode 3 has
    // no button and keeps Enter off despite the setting; mode 2 has no button and leaves Enter on.
    const Case cases[]
        = { { false, 0, true, true }, { true, 0, true, false }, { true, 3, false, true }, { true, 2, false, false } };
    for (const Case& c : cases) {
        DialogTemplate dialog(L"settings");
        dialog.buttonMode = c.buttonMode;
        dialog.addText(L"a", false); // labelled 名前
        dialog.addItem(std::make_unique<TallItem>(60));
        DialogLayout layout = DialogLayout::compute(dialog, metrics(), c.enterSetting);
        SCOPED_TRACE(c.buttonMode);
        EXPECT_EQ(layout.okButton, c.ok);
        EXPECT_EQ(layout.enterDisabled, c.enterDisabled);
        // The two-character label measures 20, and 8 more separate it from the item.
        int labelColumn = 20 + 8;
        EXPECT_EQ(layout.clientWidth, 400 + 24 + labelColumn);
        EXPECT_EQ(layout.labels[0], (DialogRect { 12, 12, labelColumn, 20 }));
        // The labelled item starts at 40 and is 388 wide; the unlabelled one starts at 12 and is
        // 416 wide. Both end at 428, which is 24 short of the 452 client width.
        EXPECT_EQ(layout.items[0], (DialogRect { 12 + labelColumn, 12, 452 - 40 - 24, 20 }));
        EXPECT_EQ(layout.items[1], (DialogRect { 12, 38, 452 - 36, 60 }));
        // The items take 110 in all. The OK button starts at that height, and its row adds 12 +
        // 20, giving 142.
        int total = 18 + 26 + 66;
        EXPECT_EQ(layout.clientHeight, c.ok ? total + 12 + 20 : total);
        if (c.ok) {
            EXPECT_EQ(layout.ok, (DialogRect { 452 - 80 - 12, 110, 80, 20 }));
        }
    }
    int x = 0, y = 0;
    // Centring ignores the given point 0, 0: x is 100 + (800 - 400) / 2 and y is 100 + (600 - 200)
    // / 2, both 300.
    DialogLayout::place(true, { 100, 100, 800, 600 }, 0, 0, 400, 200, x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 300);
}

TEST(DialogLayoutArithmetic, FooterAndExtraButtonsShareTheRow)
{
    DialogTemplate dialog(L"presets");
    dialog.footerText = L"footer";
    dialog.addText(L"a", false)->label.clear();
    dialog.addButton(L"add", {});
    dialog.addButton(L"remove", {}, 120);
    EXPECT_EQ(dialog.extraButtons[1].id, 10001);
    DialogLayout layout = DialogLayout::compute(dialog, metrics(), false);
    // The row is laid out from the left with gaps of 12: the six-character footer covers 12 to 72,
    // the first button 84 to 164, and the second starts at 176 with the width it asked for.
    EXPECT_EQ(layout.footer, (DialogRect { 12, 44, 60, 20 }));
    EXPECT_EQ(layout.extraButtons[0], (DialogRect { 84, 44, 80, 20 }));
    EXPECT_EQ(layout.extraButtons[1], (DialogRect { 176, 44, 120, 20 }));
    EXPECT_EQ(layout.clientHeight, 44 + 12 + 20);
}

TEST(DialogLayoutArithmetic, LongTitlesAreCut)
{
    DialogTemplate dialog(std::wstring(70, L'x'));
    EXPECT_EQ(dialog.shownTitle().size(), 63u);
}

TEST(DialogValidation, NumbersAndFileNames)
{
    int i = 0;
    auto error = Dialog::DialogItem::validateInt(L"12", i, 0, 10);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, L"値が不正です");
    EXPECT_EQ(error->detail, L"(0 - 10)");
    EXPECT_EQ(i, 12) << "stored even out of range";
    // Leading space is skipped and the text after the digits is ignored, so this reads as 7.
    EXPECT_FALSE(Dialog::DialogItem::validateInt(L" 7px", i, 0, 10));
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(Dialog::DialogItem::validateInt(L"", i, 0, 10));
    // Larger than a 32-bit int can hold; it has to come back as an error, not wrap round to some
    // value in the range.
    EXPECT_TRUE(Dialog::DialogItem::validateInt(L"99999999999", i, 0, 10));
    double d = 0;
    EXPECT_FALSE(Dialog::DialogItem::validateDouble(L" 1.5 ", d, 0, 2));
    EXPECT_DOUBLE_EQ(d, 1.5);
    // Comparisons with NaN are false, so a check that only looked for values below the minimum or
    // above the maximum would accept it.
    EXPECT_TRUE(Dialog::DialogItem::validateDouble(L"nan", d, 0, 2)) << "no value compares inside a range";
    auto range = Dialog::DialogItem::validateDouble(L"x", d, 0.5, 2);
    ASSERT_TRUE(range);
    // The bounds are printed without padding zeros: 0.5 and 2, not 2.000000.
    EXPECT_EQ(range->detail, L"(0.5 - 2)");
    // An empty name passes, so a caller that needs one has to demand it separately, as a required
    // text item does.
    EXPECT_FALSE(Dialog::DialogItem::validateFileName(L""));
    EXPECT_FALSE(Dialog::DialogItem::validateFileName(L"scene 1"));
    for (const wchar_t* bad : { L"a/b", L"a.b", L"100%", L"a=b" }) {
        auto name = Dialog::DialogItem::validateFileName(bad);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->message, L"使用できない文字が含まれています");
    }
}

// The base class throws from both operations, so an item type that is submitted or updated without
// overriding them is noticed at once.
TEST(DialogItems, ItemsWithoutTheirOwnOperationsFail)
{
    Dialog::DialogItem item;
    EXPECT_THROW(item.submit(), std::exception);
    EXPECT_THROW(item.update(), std::exception);
}

// Runs step once the dialog is up.
void whenOpen(std::function<void(QWidget&)> step)
{
    // The step is copied into the timer's closure because it runs after whenOpen has returned.
    // Locals that the step itself captures by reference must live until create is done.
    QTimer::singleShot(0, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        step(*modal);
    });
}

// Buttons carry their id as the Qt object name, so the number is looked up as text; the result is
// null when the dialog has no such button.
QPushButton* button(QWidget& dialog, int id) { return dialog.findChild<QPushButton*>(QString::number(id)); }

TEST(DialogRun, ARequiredItemLeftEmptyIsRefusedThenSubmitted)
{
    DialogTemplate dialog(L"scene");
    Dialog::DialogItemText* name = dialog.addText(L"", true);
    Dialog::DialogItemText* note = dialog.addText(L"keep", false);
    bool refused = false;
    std::wstring tip;
    whenOpen([&](QWidget& shown) {
        QPushButton* ok = button(shown, DialogTemplate::okId);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        // Visibility and tooltip are noted while the dialog is up, because neither could be read
        // this way after create returns.
        refused = shown.isVisible();
        tip = Window::ToolTips::isShown() ? L"shown" : L"";
        auto edits = shown.findChildren<QLineEdit*>();
        // One edit per text item, in the order they were added, so edits[0] belongs to the
        // required name.
        ASSERT_EQ(edits.size(), 2);
        QTest::keyClicks(edits[0], QStringLiteral("Scene 2"));
        QTest::keyClick(edits[0], Qt::Key_Return); // Enter is off with an OK button
        if (shown.isVisible())
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog.create(0));
    EXPECT_TRUE(refused) << "the dialog stays open";
    EXPECT_EQ(tip, L"shown") << "the required item says why";
    EXPECT_EQ(name->text, L"Scene 2");
    EXPECT_EQ(note->text, L"keep");
}

// A dialog that counts the changes its items report.
class CountingDialog : public DialogTemplate {
public:
    using DialogTemplate::DialogTemplate;
    // Overrides the dialog's change hook, so the count covers reports from whichever item changed.
    void onItemChanged(Dialog::DialogItem&) override { ++changes; }
    int changes = 0;
};

TEST(DialogRun, EnterSubmitsAOneLineDialogAndEscCancels)
{
    CountingDialog dialog(L"name");
    Dialog::DialogItemText* name = dialog.addText(L"old", true);
    std::vector<int> keys;
    name->onKey = [&](Dialog::DialogItemText&, int key) {
        keys.push_back(key);
        // With false returned, the typed text still reaches the edit and Enter still submits, as
        // the checks below show.
        return false;
    };
    whenOpen([](QWidget& shown) {
        auto* edit = shown.findChild<QLineEdit*>();
        // With the old text selected, the first character replaces it in one change; n, e and w
        // therefore make 3.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("new"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(dialog.create(0));
    EXPECT_EQ(name->text, L"new");
    EXPECT_FALSE(keys.empty()) << "keys reach the item's typed hook";
    EXPECT_EQ(dialog.changes, 3) << "each typed character is a change the dialog hears of";

    int extra = 0;
    // The same dialog object is run a second time, now with an extra button. Clicking it runs the
    // callback and leaves the dialog open, so Escape is what ends it and create returns false.
    dialog.addButton(L"extra", [&] { ++extra; });
    whenOpen([](QWidget& shown) {
        QTest::mouseClick(button(shown, DialogTemplate::firstExtraId), Qt::LeftButton);
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.create(0));
    EXPECT_EQ(extra, 1);
}

} // namespace
