// The general and output-file setting dialogs on the real edit service and its main
// settings store: what they show, what they refuse, OK storing and Cancel not.
#include <gtest/gtest.h>

#include <memory>

#include "edit/EditService.h"
#include "edit/UndoService.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "support/DialogRunner.h"
#include "support/TempFolder.h"
#include "ui/dialogs/GeneralSettingDialog.h"
#include "ui/dialogs/OutputFileSettingDialog.h"

namespace {

using namespace TestSupport;

// Every test gets its own temporary folder, settings store and edit service. The service is
// declared after the store and the undo service it points at, so it is destroyed first and can
// still write its settings back into the store. The two groups come before the settings built on
// them for the same reason of declaration order.
class SettingDialogTest : public ::testing::Test {
public:
    SettingDialogTest() { makeService(); }
    void makeService()
    {
        // The old service has to be gone before the new one is constructed. With a plain
        // assignment the new one would be built first, over a store that the old one has not yet
        // written to. On the first call the pointer is empty and this does nothing.
        service.reset();
        service = std::make_unique<Edit::EditService>(nullptr, &undo, &store,
            Edit::EditService::Folders {
                System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) });
    }
    // What the main settings store holds once the service has written its settings back.
    std::wstring stored(const char* key)
    {
        // Destroying the service is what makes it write its settings back, so a read before this
        // line would see the earlier text. The object is replaced by a new one afterwards, so
        // references taken to the old service or its settings are dead after the call; use it only
        // when the test is done with them.
        service.reset();
        std::wstring text = store.getSection("Edit").find(key).toString();
        makeService();
        return text;
    }

    TempFolder folder { "dialogs-general" };
    System::IniFile store;
    Undo::UndoService undo { nullptr };
    std::unique_ptr<Edit::EditService> service;
    System::Config::Group direct3d { "Direct3D" };
    System::Config::Group editGroup { "Edit" };
    System::Config::Int enableEnterSubmit { editGroup, "EnableEnterSubmit", 0 };
    System::Config::String colorSpace { direct3d, "OutputYUVColorSpace", L"" };
    System::Config::Int colorRange { direct3d, "OutputYUVColorRange", 0 };
};

// Collects the texts of combo boxes and line edits in the order findChildren returns them and
// skips other widgets. An editable combo box would give two entries, because its inner line edit
// is a child as well.
QStringList shownTexts(QWidget& dialog)
{
    QStringList texts;
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        if (auto* combo = qobject_cast<QComboBox*>(child))
            texts << combo->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(child))
            texts << edit->text();
    }
    return texts;
}

TEST_F(SettingDialogTest, GeneralShowsTheDefaultsRefusesBadValuesAndOkStores)
{
    Dialog::GeneralSettingDialog dialog(*service, enableEnterSubmit);
    QStringList defaults;
    // The callback is registered before build(), because it has to act while the dialog is open
    // and build() returns only after the dialog closes. What it sees is kept in outer variables
    // and compared afterwards.
    whenOpen([&](QWidget& shown) {
        defaults = shownTexts(shown);
        auto& items = dialog.items;
        typeInto(items[3]->control, QStringLiteral("0")); // movement amount below 1
        expectRefusedOnOk(shown);
        // The movement amount is made valid again first, so that the next refusals can come only
        // from the jump field.
        typeInto(items[3]->control, QStringLiteral("1000"));
        typeInto(items[6]->control, QString()); // custom jump A empty
        expectRefusedOnOk(shown);
        // The space is what makes this text bad: "12f" and the plain number "2.5" are both
        // accepted below.
        typeInto(items[6]->control, QStringLiteral("5 f"));
        expectRefusedOnOk(shown);
        typeInto(items[6]->control, QStringLiteral("2.5"));
        typeInto(items[9]->control, QStringLiteral("12f"));
        choose(items[0]->control, 0);
        choose(items[1]->control, 1);
        pressOk(shown);
    });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(defaults,
        (QStringList { QStringLiteral("Shiftキーを押しながらフレーム移動した時"),
            QStringLiteral("決定ボタンが無い時のみ"), QStringLiteral("しない"), "1", "1", "1", "5f", "1", "30",
            "60" }));
    EXPECT_EQ(int(service->moveFrameSelectRangeMode), 0);
    EXPECT_EQ(int(enableEnterSubmit), 1);
    EXPECT_EQ(int(service->mediaMoveDelta), 1000);
    EXPECT_EQ(service->customMoveFrameA.get(), L"2.5");
    EXPECT_EQ(service->customMoveFrameD.get(), L"12f");
    // The checks on the live service come first, since stored() destroys it.
    EXPECT_EQ(stored("MediaMoveDelta"), L"1000") << "the settings file gets the value";
    // The first stored() call has already replaced the service, so this value must also survive a
    // second service being created and destroyed on the same store.
    EXPECT_EQ(stored("CustomMoveFrameD"), L"12f");
}

TEST_F(SettingDialogTest, GeneralCancelChangesNothing)
{
    Dialog::GeneralSettingDialog dialog(*service, enableEnterSubmit);
    whenOpen([&](QWidget& shown) {
        // Both new values differ from the 1 and 0 expected below, so a Cancel that stored them
        // would be noticed.
        typeInto(dialog.items[4]->control, QStringLiteral("7"));
        choose(dialog.items[2]->control, 1);
        cancel(shown);
    });
    EXPECT_FALSE(dialog.build());
    EXPECT_EQ(int(service->mediaZoomDelta), 1);
    EXPECT_EQ(int(service->altLeftClickToRightClick), 0);
}

TEST_F(SettingDialogTest, OutputFileUnknownColourSpaceShowsAutomaticAndTheBrowseButtonFillsTheField)
{
    colorSpace = L"gone";
    std::vector<std::wstring> starts;
    // The dialog works on the settings themselves and not on a snapshot: OK changes colorSpace and
    // the service's sound file, and a value assigned between two runs is shown by the next one.
    Dialog::OutputFileSettingDialog::Settings settings { service->outputCompleteSoundFile, colorSpace, colorRange };
    Dialog::OutputFileSettingDialog dialog(settings, { L"BT.601", L"BT.709" }, [&](const std::wstring& start) {
        starts.push_back(start);
        return std::optional<std::wstring>(L"/sounds/done.wav");
    });
    QString spaceShown;
    whenOpen([&](QWidget& shown) {
        spaceShown = qobject_cast<QComboBox*>(dialog.items[2]->control)->currentText();
        typeInto(dialog.items[0]->control, QStringLiteral("typed.wav"));
        // The first click passes an empty start although "typed.wav" is in the field, and the
        // chosen path then replaces that text. The second click starts from the path the first one
        // returned.
        QTest::mouseClick(button(shown, Dialog::DialogTemplate::firstExtraId), Qt::LeftButton);
        QTest::mouseClick(button(shown, Dialog::DialogTemplate::firstExtraId), Qt::LeftButton);
        pressOk(shown);
    });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(spaceShown, QStringLiteral("自動"));
    EXPECT_EQ(starts, (std::vector<std::wstring> { L"", L"/sounds/done.wav" })) << "typed text is not the start";
    EXPECT_EQ(service->outputCompleteSoundFile.get(), L"/sounds/done.wav");
    EXPECT_EQ(colorSpace.get(), L"") << "automatic stores an empty name";

    // The same dialog object is run a second time and has to pick up the name assigned here. Entry
    // 0 is the automatic one and the given names follow, so choosing entry 1 stores BT.601.
    colorSpace = L"BT.709";
    whenOpen([&](QWidget& shown) {
        spaceShown = qobject_cast<QComboBox*>(dialog.items[2]->control)->currentText();
        choose(dialog.items[2]->control, 1);
        choose(dialog.items[3]->control, 1);
        pressOk(shown);
    });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(spaceShown, QStringLiteral("BT.709"));
    EXPECT_EQ(colorSpace.get(), L"BT.601");
    EXPECT_EQ(int(colorRange), 1);
}

TEST_F(SettingDialogTest, OutputFileChosenThenCancelledLeavesTheSound)
{
    // A value other than the browse result is needed here, to tell a kept setting from an
    // overwritten one.
    service->outputCompleteSoundFile = L"/old.wav";
    Dialog::OutputFileSettingDialog::Settings settings { service->outputCompleteSoundFile, colorSpace, colorRange };
    Dialog::OutputFileSettingDialog dialog(
        settings, {}, [](const std::wstring&) { return std::optional<std::wstring>(L"/new.wav"); });
    whenOpen([&](QWidget& shown) {
        // The chosen path goes no further than the open dialog; only OK would carry it to the
        // setting.
        QTest::mouseClick(button(shown, Dialog::DialogTemplate::firstExtraId), Qt::LeftButton);
        cancel(shown);
    });
    EXPECT_FALSE(dialog.build());
    EXPECT_EQ(service->outputCompleteSoundFile.get(), L"/old.wav");
}

} // namespace
