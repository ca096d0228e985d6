// The name, label and integer items and their small dialogs, and the edit commands'
// dialogs, opened offscreen, filled and submitted through the real edit service.
#include <gtest/gtest.h>

#include <memory>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "foundation/StringHelper.h"
#include "support/DialogRunner.h"
#include "support/TempFolder.h"
#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemNumber.h"
#include "ui/dialogs/FrameLengthDialog.h"
#include "ui/dialogs/InputIntegerDialog.h"
#include "ui/dialogs/InputNameLabelDialog.h"
#include "ui/dialogs/ShellCommandDialogs.h"

namespace {

using namespace TestSupport;

// The index follows the order in which findChildren walks the object tree, so a line edit inserted
// ahead of the others shifts every index the tests pass in. Past the last line edit the result is
// null.
QLineEdit* edit(QWidget& dialog, int index)
{
    auto edits = dialog.findChildren<QLineEdit*>();
    return index < edits.size() ? edits[index] : nullptr;
}

TEST(NameLabelDialog, EmptyAndFileNameCharactersAreRefusedThenOkWritesBack)
{
    Dialog::InputNameLabelDialog dialog(L"パレットを追加");
    std::wstring name;
    std::wstring label = L"old";
    std::vector<bool> refusals;
    // The steps are registered before show(), because show() returns only once the dialog has
    // closed. They capture the test's locals by reference and fill them while the dialog is open.
    whenOpen([&](QWidget& shown) {
        auto& items = dialog.items;
        expectRefusedOnOk(shown); // empty name: required
        typeInto(items[0]->control, QStringLiteral("my.palette"));
        // The dot is what makes this name unacceptable: "mine" passes further down.
        expectRefusedOnOk(shown);
        typeInto(items[0]->control, QStringLiteral("mine"));
        // The name is valid by now, so the refusal that follows can only come from the slash in
        // the label.
        typeInto(items[1]->control, QStringLiteral("a/b"));
        expectRefusedOnOk(shown);
        // Clearing the label removes the last obstacle and also proves that, unlike the name, the
        // label may be empty. The old label "old" must then be overwritten with an empty string.
        typeInto(items[1]->control, QString());
        pressOk(shown);
        EXPECT_FALSE(shown.isVisible());
    });
    ASSERT_TRUE(dialog.show(name, label, { L"warm", L"cold" }));
    EXPECT_EQ(name, L"mine");
    EXPECT_EQ(label, L"") << "an empty label is accepted";
}

TEST(NameLabelDialog, CancelWritesNothing)
{
    Dialog::InputNameLabelDialog dialog(L"パレットを追加");
    // Both strings start with recognisable text, so a write on the cancelled path would show up in
    // the comparisons below.
    std::wstring name = L"keep";
    std::wstring label = L"label";
    whenOpen([&](QWidget& shown) {
        typeInto(dialog.items[0]->control, QStringLiteral("changed"));
        cancel(shown);
    });
    EXPECT_FALSE(dialog.show(name, label, {}));
    EXPECT_EQ(name, L"keep");
    EXPECT_EQ(label, L"label");
}

TEST(IntegerItem, LimitsAndTheMinusSign)
{
    // The value is compared only when the case is accepted; for a refused one the 0 is just a
    // filler.
    struct Case {
        int minimum, maximum;
        const char* typed;
        bool accepted;
        int value;
    };
    // What a user can type: the field takes a minus sign only for a negative range.
    const Case cases[] = { { 0, 360, "361", false, 0 }, { 0, 360, "-1", true, 1 }, { 0, 360, "360", true, 360 },
        { -10, 10, "-5", true, -5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets its own dialog starting at 7, so neither text nor a refusal carries over
        // from the case before.
        Dialog::InputIntegerDialog dialog(L"角度", L"基準角度", 7, c.minimum, c.maximum);
        bool minusKept = false;
        whenOpen([&](QWidget& shown) {
            typeInto(dialog.item->control, QString::fromLatin1(c.typed));
            // Read before Enter, while the field still holds exactly what survived the typing.
            // With the range 0 to 360, "-1" loses its sign and becomes "1", which is why that case
            // is accepted with the value 1.
            minusKept = edit(shown, 0)->text().startsWith('-');
            QTest::keyClick(edit(shown, 0), Qt::Key_Return); // one line: Enter submits
            // An accepted value has closed the dialog by now. A refused one leaves it open with a
            // tooltip, and it must be cancelled here or ask() would not return.
            if (shown.isVisible()) {
                EXPECT_TRUE(Window::ToolTips::isShown());
                cancel(shown);
            }
        });
        auto value = dialog.ask();
        EXPECT_EQ(value.has_value(), c.accepted);
        if (value) {
            EXPECT_EQ(*value, c.value);
        }
        // The sign should remain only if it was typed and the range allows it: true for "-5" in
        // -10 to 10, false for "-1" in 0 to 360, and false for the texts without a sign.
        EXPECT_EQ(minusKept, dialog.item->acceptsMinus() && c.typed[0] == '-');
    }
}

TEST(NumberItem, ShowsItsValueWithoutTrailingZerosAndRefusesOutOfRange)
{
    for (double value : { 12.5, 3.0 }) {
        Dialog::DialogTemplate dialog(L"値");
        // The dialog takes over the item through the unique_ptr, and the returned pointer is only
        // borrowed. It may be used as long as the dialog exists, which covers the check of the
        // value after create().
        auto* number = dialog.addItem(std::make_unique<Dialog::DialogItemNumber>(L"値", value, 0, 100));
        dialog.addItem(std::make_unique<Dialog::DialogItemInteger>(L"整数", 1, 0, 10));
        QString shownText;
        whenOpen([&](QWidget& shown) {
            // Taken before anything is typed, so it holds the initial formatting: 12.5 appears as
            // "12.5" and 3.0 as "3".
            shownText = edit(shown, 0)->text();
            typeInto(number->control, QStringLiteral("101"));
            expectRefusedOnOk(shown);
            typeInto(number->control, QStringLiteral("99.5"));
            pressOk(shown);
        });
        EXPECT_TRUE(dialog.create(0));
        EXPECT_EQ(shownText, value == 12.5 ? QStringLiteral("12.5") : QStringLiteral("3"));
        EXPECT_DOUBLE_EQ(number->value, 99.5);
    }
}

// The edit commands open the shell's dialogs through the edit service.
class CommandDialogsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        undo = std::make_unique<Undo::UndoService>(nullptr);
        // The service gets a plain pointer to the undo service. The undo member is declared ahead
        // of the service member, so it is created first and destroyed last.
        service = std::make_unique<Edit::EditService>(nullptr, undo.get(), nullptr,
            Edit::EditService::Folders {
                System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) });
        // 30000 over 1001 is about 29.97 frames per second. The uneven rate makes rounding
        // visible: 10 seconds are 299.7 frames.
        service->currentScene()->videoRate = 30000;
        service->currentScene()->videoScale = 1001;
        service->currentScene()->lastFrame = 1000; // a scene long enough to move in
    }
    Edit::EditCommand command() { return Edit::EditCommand(*service, &dialogs); }

    TestSupport::TempFolder folder { "dialogs-commands" };
    std::unique_ptr<Undo::UndoService> undo;
    std::unique_ptr<Edit::EditService> service;
    // The second argument supplies the labels on offer. Its two entries are what the alias test
    // counts in the combo box.
    Dialog::ShellCommandDialogs dialogs { {}, [] { return std::vector<std::wstring> { L"A", L"A\\B" }; } };
};

TEST_F(CommandDialogsTest, SecondsAndFramesFollowEachOtherAndOkMovesTheCursor)
{
    QString framesShown, secondsShown, framesAfterLetters, title;
    whenOpen([&](QWidget& shown) {
        title = shown.windowTitle();
        typeInto(edit(shown, 0), QStringLiteral("10"));
        framesShown = edit(shown, 1)->text();
        // Frames to seconds is the reverse calculation: 300 * 1001 / 30000 = 10.01, so the seconds
        // field no longer shows the 10 typed before.
        typeInto(edit(shown, 1), QStringLiteral("300"));
        secondsShown = edit(shown, 0)->text();
        typeInto(edit(shown, 0), QStringLiteral("ab"));
        framesAfterLetters = edit(shown, 1)->text();
        expectRefusedOnOk(shown); // nothing to submit: both fields say why
        // A valid frame number after the refusal shows that the dialog recovers, and OK then moves
        // the cursor to frame 300.
        typeInto(edit(shown, 1), QStringLiteral("300"));
        pressOk(shown);
    });
    command().moveCursorToTime();
    EXPECT_EQ(title, QStringLiteral("指定時間に移動"));
    EXPECT_EQ(framesShown, QStringLiteral("300")) << "299.7 frames to the nearest";
    EXPECT_EQ(secondsShown, QStringLiteral("10.01"));
    EXPECT_EQ(framesAfterLetters, QString()) << "letters empty the other field";
    EXPECT_EQ(service->currentScene()->cursorFrame, 300);
}

TEST_F(CommandDialogsTest, CancelLeavesTheCursor)
{
    // The cursor is compared with its earlier position rather than a fixed number, so the test
    // does not depend on where a new scene puts it.
    const int32_t before = service->currentScene()->cursorFrame;
    whenOpen([&](QWidget& shown) {
        typeInto(edit(shown, 1), QStringLiteral("123"));
        cancel(shown);
    });
    command().moveCursorToTime();
    EXPECT_EQ(service->currentScene()->cursorFrame, before);
}

TEST_F(CommandDialogsTest, AliasNamesThatWouldLeaveTheFolderAreRefused)
{
    std::wstring name, label;
    QString title;
    int offered = 0;
    whenOpen([&](QWidget& shown) {
        title = shown.windowTitle();
        offered = shown.findChild<QComboBox*>()->count();
        typeInto(edit(shown, 0), QStringLiteral("../escape"));
        expectRefusedOnOk(shown);
        // With a harmless name in place, the next refusal must come from the label.
        typeInto(edit(shown, 0), QStringLiteral("safe"));
        // After C++ escaping this text has two backslashes in a row, which leaves an empty part
        // between A and B. The single backslash in the next label is accepted, even though that
        // label is not among those offered.
        typeInto(shown.findChild<QComboBox*>(), QStringLiteral("A\\\\B"));
        expectRefusedOnOk(shown);
        typeInto(shown.findChild<QComboBox*>(), QStringLiteral("A\\C"));
        pressOk(shown);
    });
    EXPECT_TRUE(dialogs.askAlias(L"図形", name, label));
    EXPECT_EQ(title, QStringLiteral("エイリアスを作成 - 図形"));
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(name, L"safe");
    EXPECT_EQ(label, L"A\\C");
}

TEST_F(CommandDialogsTest, MovementSettingsTakeFiniteNumbersOnly)
{
    whenOpen([&](QWidget& shown) {
        // Text that a number parser may well read as a double, but which is not finite. Index 1 is
        // the second setting; the first is left alone and must come back as 1.
        typeInto(edit(shown, 1), QStringLiteral("inf"));
        expectRefusedOnOk(shown);
        typeInto(edit(shown, 1), QStringLiteral("-2.5"));
        pressOk(shown);
    });
    auto values = dialogs.askMovementSettings(L"反復移動", { L"速度", L"振幅" }, { 1, 2 });
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::vector<double> { 1, -2.5 }));
}

} // namespace
