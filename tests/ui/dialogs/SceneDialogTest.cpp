// The scene dialog on the real edit service: a new project, a new scene and the settings
// of a scene, each opened, filled, confirmed or cancelled; refused values keep it open.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "foundation/StringHelper.h"
#include "support/DialogRunner.h"
#include "support/TempFolder.h"
#include "ui/dialogs/DialogItemColor.h"
#include "ui/dialogs/DialogItemImageSize.h"
#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemNumber.h"
#include "ui/dialogs/SceneDialog.h"

namespace {

using namespace TestSupport;

// An item's box, as the dialog holds it for focus and messages.
QLineEdit* boxOf(const Dialog::DialogItem* item) { return qobject_cast<QLineEdit*>(item->control); }

// The size item's height box: the one Tab moves to from its width box.
QLineEdit* heightBox(const Dialog::DialogItemImageSize* item)
{
    // This depends on the focus order of the size item. If another kind of widget came between the
    // two boxes, the cast would give null and the callers would dereference it.
    return qobject_cast<QLineEdit*>(item->control->nextInFocusChain());
}

// The edit service's questions answered by the real scene dialog; everything else
// cancels.
class SceneDialogUi : public Edit::EditServiceUi {
public:
    Answer askYesNoCancel(const std::wstring&) override { return Answer::no; }
    bool askOkCancel(const std::wstring&, bool) override { return false; }
    std::optional<std::wstring> chooseSaveFile(FileKind, const std::wstring&) override { return std::nullopt; }
    std::optional<std::wstring> chooseOpenFile(FileKind) override { return std::nullopt; }
    std::optional<std::wstring> inputText(const std::wstring&, const std::wstring&) override { return std::nullopt; }
    // The settings go in as the initial values and carry the user's choices back out; the result
    // tells the service whether OK was pressed. Each title is recorded so that a test can check
    // which question was asked, and how often.
    bool editScene(const std::wstring& title, Edit::SceneSettings& values) override
    {
        titles.push_back(title);
        Dialog::SceneDialog dialog(title, values);
        // The dialog is a local object, so this pointer is valid only while build() runs. That is
        // when the steps given to whenOpen use it, and it is cleared before the dialog is
        // destroyed.
        shown = &dialog;
        const bool ok = dialog.build();
        shown = nullptr;
        return ok;
    }
    void showError(const std::wstring&) override { }
    void postError(const std::wstring&) override { }
    void setStatusText(const std::wstring&) override { }
    void showTooltip(const std::wstring&) override { }

    std::vector<std::wstring> titles;
    Dialog::SceneDialog* shown = nullptr;
};

class SceneDialogTest : public ::testing::Test {
public:
    // Must happen before a test calls the service, since its scene questions reach the real dialog
    // through this object.
    SceneDialogTest() { service.setUi(&ui); }

    // The texts the open dialog shows, item by item (the size as "w x h").
    QStringList shownTexts() const
    {
        // A dialog without a name item gives four texts and one with it gives five, so the
        // position of every later text depends on the kind of dialog. May be called only while a
        // dialog is open, because it dereferences the pointer kept by the UI object.
        QStringList texts;
        auto& dialog = *ui.shown;
        if (dialog.nameItem)
            texts << qobject_cast<QLineEdit*>(dialog.nameItem->control)->text();
        texts << boxOf(dialog.sizeItem)->text() + " x " + heightBox(dialog.sizeItem)->text();
        texts << qobject_cast<QLineEdit*>(dialog.rateItem->control)->text();
        texts << qobject_cast<QLineEdit*>(dialog.audioRateItem->control)->text();
        texts << boxOf(dialog.colorItem)->text();
        return texts;
    }

    TempFolder folder { "dialogs-scene" };
    Undo::UndoService undo { nullptr };
    Edit::EditService service { nullptr, &undo, nullptr,
        Edit::EditService::Folders { System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) } };
    SceneDialogUi ui;
};

TEST_F(SceneDialogTest, NewProjectAsksForEverythingButANameAndOkBuildsTheRootScene)
{
    Edit::SceneSettings initial;
    // Each starting value differs from the one typed later, so the checks on the root scene cannot
    // pass on values that were never changed.
    initial.width = 1920;
    initial.height = 1080;
    initial.videoRate = 30;
    initial.audioRate = 44100;
    QStringList shown;
    whenOpen([&](QWidget& open) {
        shown = shownTexts();
        typeInto(boxOf(ui.shown->sizeItem), QStringLiteral("1280"));
        typeInto(heightBox(ui.shown->sizeItem), QStringLiteral("720"));
        typeInto(ui.shown->rateItem->control, QStringLiteral("29.97"));
        typeInto(ui.shown->audioRateItem->control, QStringLiteral("48000"));
        typeInto(boxOf(ui.shown->colorItem), QStringLiteral("ff8000"));
        pressOk(open);
    });
    ASSERT_TRUE(service.createProject(initial));
    EXPECT_EQ(ui.titles, (std::vector<std::wstring> { L"プロジェクトを新規作成" }));
    // Four texts and no name, because a new project does not ask for one. The last is the colour
    // box, which is empty when there is no background.
    EXPECT_EQ(shown, (QStringList { "1920 x 1080", "30", "44100", "" }));
    const Edit::Scene& root = *service.findScene(0);
    EXPECT_EQ(service.currentScene()->id, 0);
    EXPECT_EQ(root.width, 1280);
    EXPECT_EQ(root.height, 720);
    // The typed 29.97 is stored as the exact fraction 2997 / 100 and not as a rounded whole rate.
    EXPECT_EQ(root.videoRate, 2997);
    EXPECT_EQ(root.videoScale, 100);
    EXPECT_EQ(root.audioRate, 48000);
    EXPECT_EQ(Dialog::DialogItemColor::format(root.background), L"ff8000");
}

TEST_F(SceneDialogTest, CancelledNewProjectKeepsTheProject)
{
    auto old = service.currentScene();
    // A width given by hand marks the existing scene, so the test notices both a replaced scene
    // and one overwritten with the typed 1280.
    old->width = 640;
    whenOpen([&](QWidget& open) {
        typeInto(boxOf(ui.shown->sizeItem), QStringLiteral("1280"));
        cancel(open);
    });
    EXPECT_FALSE(service.createProject(Edit::SceneSettings {}));
    EXPECT_EQ(service.currentScene(), old);
    EXPECT_EQ(old->width, 640);
}

TEST_F(SceneDialogTest, ValuesOutOfRangeAreRefusedAndTheDialogStaysOpen)
{
    // The box is given as a function because the table is built before the dialog exists; the
    // function is called once the dialog is open.
    struct Case {
        const char* what;
        std::function<QWidget*(Dialog::SceneDialog&)> box;
        QString text;
    };
    const std::vector<Case> cases = {
        { "empty name", [](auto& d) { return d.nameItem->control; }, "" },
        { "width 0", [](auto& d) { return boxOf(d.sizeItem); }, "0" },
        { "width above 16384", [](auto& d) { return boxOf(d.sizeItem); }, "16385" },
        { "height below 32", [](auto& d) { return heightBox(d.sizeItem); }, "31" },
        { "frame rate 0", [](auto& d) { return d.rateItem->control; }, "0" },
        { "frame rate above 1000", [](auto& d) { return d.rateItem->control; }, "1000.5" },
        { "frame rate not a number", [](auto& d) { return d.rateItem->control; }, "fast" },
        { "sampling rate 0", [](auto& d) { return d.audioRateItem->control; }, "0" },
        { "sampling rate above 3072000", [](auto& d) { return d.audioRateItem->control; }, "3072001" },
        { "colour of five digits", [](auto& d) { return boxOf(d.colorItem); }, "12345" },
        { "colour that is not hex", [](auto& d) { return boxOf(d.colorItem); }, "12345g" },
    };
    auto scene = service.currentScene();
    // The scene needs a name here: the loop puts back whatever the name box held, and an empty
    // name would be refused at the final OK.
    scene->name = L"main";
    whenOpen([&](QWidget& open) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QWidget* box = c.box(*ui.shown);
            // The valid text is put back after each refusal, so every case has exactly one bad
            // field and one refusal cannot hide behind another.
            const QString good = qobject_cast<QLineEdit*>(box)->text();
            typeInto(box, c.text);
            expectRefusedOnOk(open);
            typeInto(box, good);
        }
        // The outermost accepted sizes, as counterparts to the refused 16385 and 31: a width of
        // 16384 and a height of 32 must pass.
        typeInto(boxOf(ui.shown->sizeItem), QStringLiteral("16384"));
        typeInto(heightBox(ui.shown->sizeItem), QStringLiteral("32"));
        pressOk(open);
    });
    // Everything above runs inside this one call. The single recorded title shows that the
    // refusals kept the same dialog open rather than opening it again.
    service.settingScene(0);
    EXPECT_EQ(ui.titles, (std::vector<std::wstring> { L"シーンの設定" }));
    EXPECT_EQ(scene->width, 16384);
    EXPECT_EQ(scene->height, 32);
    EXPECT_EQ(scene->name, L"main");
}

TEST_F(SceneDialogTest, SceneSettingsOkWritesAndCancelWritesNothing)
{
    auto scene = service.currentScene();
    scene->name = L"main";
    // Opaque red, which the colour box must show as "ff0000". It is the fifth text, index 4,
    // because this dialog starts with the name.
    scene->background = { 1, 0, 0, 1 };
    QStringList shown;
    whenOpen([&](QWidget& open) {
        shown = shownTexts();
        typeInto(ui.shown->nameItem->control, QStringLiteral("intro"));
        typeInto(boxOf(ui.shown->colorItem), QString());
        pressOk(open);
    });
    service.settingScene(0);
    EXPECT_EQ(shown[0], "main");
    EXPECT_EQ(shown[4], "ff0000");
    EXPECT_EQ(scene->name, L"intro");
    EXPECT_EQ(scene->background[3], 0.0f) << "an empty colour box means no background";

    // The second opening changes the name and the sampling rate and then cancels. The name must
    // still be the one confirmed the first time.
    whenOpen([&](QWidget& open) {
        typeInto(ui.shown->nameItem->control, QStringLiteral("other"));
        typeInto(ui.shown->audioRateItem->control, QStringLiteral("8000"));
        cancel(open);
    });
    service.settingScene(0);
    EXPECT_EQ(scene->name, L"intro");
    EXPECT_NE(scene->audioRate, 8000);
}

TEST_F(SceneDialogTest, NewSceneOffersTheNextNameAndTheCurrentFormat)
{
    auto root = service.currentScene();
    // An unusual size on the current scene shows that the new scene's proposal is taken from it.
    root->width = 800;
    root->height = 600;
    QStringList shown;
    whenOpen([&](QWidget& open) {
        shown = shownTexts();
        pressOk(open);
    });
    service.newScene(-1);
    EXPECT_EQ(ui.titles, (std::vector<std::wstring> { L"シーンを作成" }));
    // The size is asserted first because the lines below index into the list; a missing name item
    // would leave only four texts.
    ASSERT_EQ(shown.size(), 5);
    // The default name is made from 1, the id the new scene then receives.
    EXPECT_EQ(shown[0].toStdWString(), Edit::Scene::makeDefaultName(1));
    EXPECT_EQ(shown[1], "800 x 600");
    EXPECT_EQ(service.currentScene()->id, 1);
    EXPECT_EQ(service.currentScene()->width, 800);

    // A cancelled dialog must neither switch the current scene nor leave a scene behind under the
    // next id, 2.
    whenOpen([](QWidget& open) { cancel(open); });
    service.newScene(-1);
    EXPECT_EQ(service.currentScene()->id, 1);
    EXPECT_FALSE(service.findScene(2));
}

TEST(SceneDialogColor, BoxTextsAndTheSwatchFollowTheColour)
{
    using Color = Dialog::DialogItemColor::Color;
    struct Case {
        const wchar_t* text;
        std::optional<Color> color;
    };
    // The empty text and "000000" differ only in alpha: the first is no colour, the second opaque
    // black. Otherwise exactly six hex digits in either case are needed, so three digits, seven
    // digits and the letter g give no value.
    const Case cases[] = { { L"", Color { 0, 0, 0, 0 } }, { L"ff0000", Color { 1, 0, 0, 1 } },
        { L"00FF00", Color { 0, 1, 0, 1 } }, { L"000000", Color { 0, 0, 0, 1 } }, { L"fff", std::nullopt },
        { L"ff00000", std::nullopt }, { L"gg0000", std::nullopt } };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.text));
        EXPECT_EQ(Dialog::DialogItemColor::parse(c.text), c.color);
    }
    // Channels are rounded to the nearest step: 0.5 * 255 = 127.5 becomes 128, which is 80 in hex.
    EXPECT_EQ(Dialog::DialogItemColor::format({ 0, 0.5f, 1, 1 }), L"0080ff");
    EXPECT_EQ(Dialog::DialogItemColor::format({ 1, 1, 1, 0 }), L"") << "no alpha, no colour";

    Dialog::DialogTemplate dialog(L"colour");
    auto* item = dialog.addItem(std::make_unique<Dialog::DialogItemColor>(L"背景色", Color { 0, 0, 0, 0 }));
    // Collects the alpha of the swatch at three moments: 0 for the initial empty colour, 1 after
    // six valid digits, and 0 again once the text is too short to be a colour.
    std::vector<float> alphas;
    whenOpen([&](QWidget& open) {
        alphas.push_back(item->shown()[3]);
        typeInto(boxOf(item), QStringLiteral("123456"));
        alphas.push_back(item->shown()[3]);
        typeInto(boxOf(item), QStringLiteral("12"));
        alphas.push_back(item->shown()[3]);
        cancel(open);
    });
    EXPECT_FALSE(dialog.create(0));
    EXPECT_EQ(alphas, (std::vector<float> { 0, 1, 0 }));
}

} // namespace
