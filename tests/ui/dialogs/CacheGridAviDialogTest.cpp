// The cache size, grid and AVI save dialogs on the real caches, input service, edit
// service and AVI writer: limits, OK applying and Cancel leaving everything.
#include <gtest/gtest.h>

#include <memory>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "plugin/AviFileSave.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/CacheService.h"
#include "support/DialogRunner.h"
#include "support/TempFolder.h"
#include "ui/dialogs/AviFileSaveDialog.h"
#include "ui/dialogs/CacheSizeDialog.h"
#include "ui/dialogs/GridCameraDialog.h"
#include "ui/dialogs/GridDialog.h"

namespace {

using namespace TestSupport;

// Each service is built from members above it: the input service from the store, the caches from
// the input service and the store. The order of declaration therefore has to stay, since
// destruction runs in reverse and takes the caches down first.
class CacheDialogTest : public ::testing::Test {
public:
    TempFolder folder { "dialogs-cache" };
    System::IniFile store;
    Plugin::InputService input { store, {} };
    Cache::CacheService caches { std::make_shared<Plugin::InputServiceAccess>(input), store };
    System::Config::Group player { "Player" };
    System::Config::Int bufferTime { player, "BufferTime", 500 };
};

TEST_F(CacheDialogTest, LimitsFollowTheInstalledMemoryAndOkAppliesEveryValue)
{
    // An installed size of 0 means unknown and gives a fixed limit of 16384.
    EXPECT_EQ(Dialog::CacheSizeDialog::memoryLimit(0), 16384) << "memory that could not be read";
    // The second argument is the installed memory. With 0 the limit is the same on any machine,
    // which makes 16385 below a dependable value to refuse.
    Dialog::CacheSizeDialog dialog({ caches, &input, &bufferTime }, 0);
    QStringList shown;
    whenOpen([&](QWidget& open) {
        for (auto& item : dialog.items)
            shown << qobject_cast<QLineEdit*>(item->control)->text();
        // 99 and 16385 lie one step outside the accepted range, and 100 is its lower end.
        typeInto(dialog.items[0]->control, QStringLiteral("99"));
        expectRefusedOnOk(open);
        typeInto(dialog.items[0]->control, QStringLiteral("16385"));
        expectRefusedOnOk(open);
        typeInto(dialog.items[0]->control, QStringLiteral("100"));
        // The fifth item accepts 0, unlike the first, which needs at least 100.
        typeInto(dialog.items[4]->control, QStringLiteral("0"));
        typeInto(dialog.items[5]->control, QStringLiteral("5"));
        // The other fields hold valid values by now, so this refusal can come only from the buffer
        // time, whose upper limit is 30000.
        typeInto(dialog.items[6]->control, QStringLiteral("30001"));
        expectRefusedOnOk(open);
        typeInto(dialog.items[6]->control, QStringLiteral("30000"));
        pressOk(open);
    });
    ASSERT_TRUE(dialog.build());
    // The texts are the values in force before any typing, in item order; the last is the 500 that
    // the fixture gives bufferTime.
    EXPECT_EQ(shown, (QStringList { "768", "64", "64", "64", "384", "20", "500" }));
    EXPECT_EQ(caches.imageCache.size(), 100);
    EXPECT_EQ(caches.vramCache.size(), 0);
    EXPECT_EQ(input.fileHandleMax(), 5);
    EXPECT_EQ(int(bufferTime), 30000);
}

TEST_F(CacheDialogTest, CancelChangesNothing)
{
    Dialog::CacheSizeDialog dialog({ caches, &input, &bufferTime }, 4096);
    whenOpen([&](QWidget& open) {
        // 11 differs from the 64 the cache starts with, so a size applied despite Cancel would
        // show.
        typeInto(dialog.items[1]->control, QStringLiteral("11"));
        cancel(open);
    });
    EXPECT_FALSE(dialog.build());
    EXPECT_EQ(caches.audioCache.size(), 64);
}

// Grid values live in two places: the scene has its own, and the four settings here are the
// defaults for new scenes. OK writes both, so the tests look at both. Note that edit is the
// settings group here, not the edit service.
class GridDialogTest : public ::testing::Test {
public:
    TempFolder folder { "dialogs-grid" };
    Undo::UndoService undo { nullptr };
    Edit::EditService service { nullptr, &undo, nullptr,
        Edit::EditService::Folders { System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) } };
    System::Config::Group edit { "Edit" };
    System::Config::Int width { edit, "GridWidth", 200 };
    System::Config::Int height { edit, "GridHeight", 200 };
    System::Config::String gridX { edit, "GridX", L"16,-16" };
    System::Config::String gridY { edit, "GridY", L"16,-16" };
    Dialog::GridDialog dialog { service, { width, height, gridX, gridY } };
};

TEST(GridLists, PartsAfterTheFirstNonNumberAreDropped)
{
    struct Case {
        const wchar_t* text;
        std::vector<int32_t> list;
    };
    // Reading stops at the first part that is not a whole number and keeps what came before:
    // "16,a,32" gives 16 alone, and "1.5" gives nothing, not 1. Blanks around a number are
    // ignored, and a trailing comma adds no entry.
    const Case cases[] = { { L"", {} }, { L"16,-16", { 16, -16 } }, { L"16,a,32", { 16 } }, { L"x", {} },
        { L" 8 , 9", { 8, 9 } }, { L"1,", { 1 } }, { L"1.5", {} } };
    for (const Case& c : cases)
        EXPECT_EQ(Dialog::GridDialog::parseIntList(c.text), c.list);
    // Writing a list puts no blank after the comma, so the text matches the form of the default
    // settings.
    EXPECT_EQ(Dialog::GridDialog::formatIntList({ 16, -16 }), L"16,-16");
}

TEST_F(GridDialogTest, OkChangesTheSceneAndTheDefaultsOfNewScenes)
{
    Edit::Scene& scene = *service.currentScene();
    // The scene's values differ from the defaults of 200 and "16,-16", so the texts shown prove
    // that the dialog is filled from the scene.
    scene.gridWidth = 100;
    scene.gridHeight = 50;
    scene.gridX = { 4 };
    scene.gridY = {};
    QStringList shown;
    whenOpen([&](QWidget& open) {
        for (auto& item : dialog.items)
            shown << qobject_cast<QLineEdit*>(item->control)->text();
        // 7 is below the smallest width allowed, while 10000 is accepted.
        typeInto(dialog.items[0]->control, QStringLiteral("7"));
        expectRefusedOnOk(open);
        typeInto(dialog.items[0]->control, QStringLiteral("10000"));
        // A bad part in a list does not refuse OK; the list is shortened to 16, and that is also
        // what the default setting stores.
        typeInto(dialog.items[2]->control, QStringLiteral("16,a,32"));
        // An empty text is a valid list without entries.
        typeInto(dialog.items[3]->control, QString());
        pressOk(open);
    });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(shown, (QStringList { "100", "50", "4", "" }));
    EXPECT_EQ(scene.gridWidth, 10000);
    EXPECT_EQ(scene.gridX, (std::vector<int32_t> { 16 }));
    EXPECT_TRUE(scene.gridY.empty());
    EXPECT_EQ(gridX.get(), L"16");
    EXPECT_EQ(gridY.get(), L"");
    EXPECT_EQ(int(width), 10000);
    // The height was not edited, yet its default goes from 200 to the scene's 50: OK stores all
    // the values the dialog shows, not just the changed ones.
    EXPECT_EQ(int(height), 50);
}

TEST_F(GridDialogTest, CancelChangesNothing)
{
    whenOpen([&](QWidget& open) {
        // The default height is 200, so an applied 64 would be seen.
        typeInto(dialog.items[1]->control, QStringLiteral("64"));
        cancel(open);
    });
    EXPECT_FALSE(dialog.build());
    EXPECT_EQ(int(height), 200);
    EXPECT_EQ(gridX.get(), L"16,-16");
}

// Reuses the edit service and settings group of the base fixture. The base's own grid dialog is
// constructed too but stays closed in these tests.
class GridCameraDialogTest : public GridDialogTest {
public:
    System::Config::Float step { edit, "GridStep", 200.0f };
    System::Config::Float range { edit, "GridRange", 10000.0f };
    Dialog::GridCameraDialog cameraDialog { service, { step, range } };
};

TEST_F(GridCameraDialogTest, OkChangesTheSceneAndTheDefaultsWithinTheLimits)
{
    Edit::Scene& scene = *service.currentScene();
    scene.gridStep = 50;
    scene.gridRange = 2000;
    struct Case {
        const char* name;
        QString step, range;
        bool accepted;
    };
    // Each refused case has one wrong value beside a valid one, so the cause of the refusal is
    // certain. The accepted case has to come last, because its texts are still in the fields when
    // OK is pressed after the loop.
    const Case cases[] = {
        { "a step of 0 never ends the grid", "0", "500", false },
        { "a negative step", "-10", "500", false },
        { "a range below 10", "25", "5", false },
        { "a range above 100000", "25", "100001", false },
        { "within the limits", "25.5", "500", true },
    };
    QStringList shown;
    whenOpen([&](QWidget& open) {
        for (auto& item : cameraDialog.items)
            shown << qobject_cast<QLineEdit*>(item->control)->text();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            typeInto(cameraDialog.items[0]->control, c.step);
            typeInto(cameraDialog.items[1]->control, c.range);
            if (!c.accepted)
                expectRefusedOnOk(open);
        }
        pressOk(open);
    });
    ASSERT_TRUE(cameraDialog.build());
    EXPECT_EQ(shown.size(), 2);
    // The fraction survives in both the scene and the default, so the step is not rounded to a
    // whole number.
    EXPECT_FLOAT_EQ(scene.gridStep, 25.5f);
    EXPECT_FLOAT_EQ(scene.gridRange, 500);
    EXPECT_FLOAT_EQ(float(step), 25.5f);
    EXPECT_FLOAT_EQ(float(range), 500);
}

TEST_F(GridCameraDialogTest, CancelChangesNothing)
{
    // The scene's step of 50 differs from the default of 200, so the checks can tell the two apart
    // and show that neither took the typed 64.
    service.currentScene()->gridStep = 50;
    whenOpen([&](QWidget& open) {
        typeInto(cameraDialog.items[0]->control, QStringLiteral("64"));
        cancel(open);
    });
    EXPECT_FALSE(cameraDialog.build());
    EXPECT_FLOAT_EQ(service.currentScene()->gridStep, 50);
    EXPECT_FLOAT_EQ(float(step), 200);
}

TEST(AviSaveDialog, TheWritersSettingsThroughItsOwnConfigurationCall)
{
    Plugin::AviFileSave writer;
    // The writer does not build a dialog itself but calls this function with its lists and current
    // types. The two strings are passed by reference and carry the choice back; the result tells
    // whether OK was pressed.
    writer.setSettingDialog([](const std::vector<std::wstring>& videoEntries, std::wstring& video,
                                const std::vector<std::wstring>& audioEntries, std::wstring& audio) {
        Dialog::AviFileSaveDialog dialog;
        return dialog.build(videoEntries, video, audioEntries, audio);
    });
    // This type is missing from the dialog's list, so the box falls back to RGB24bit. OK then
    // stores that entry although the user never touched the video box.
    writer.videoType = L"xRGBA64bit(HF64)";
    QString videoShown;
    whenOpen([&](QWidget& open) {
        // The video box is found first and the audio box second.
        auto combos = open.findChildren<QComboBox*>();
        videoShown = combos[0]->currentText();
        choose(combos[1], 1);
        pressOk(open);
    });
    writer.showSetting();
    EXPECT_EQ(videoShown, QStringLiteral("RGB24bit")) << "a type the list does not offer";
    EXPECT_EQ(writer.videoType.get(), L"RGB24bit");
    EXPECT_EQ(writer.audioType.get(), L"PCM(float)32bit");

    whenOpen([&](QWidget& open) {
        // Another video entry is chosen and then dropped by Cancel, so the type stored by the
        // first run stays.
        choose(open.findChildren<QComboBox*>()[0], 2);
        cancel(open);
    });
    writer.showSetting();
    EXPECT_EQ(writer.videoType.get(), L"RGB24bit");
}

} // namespace
