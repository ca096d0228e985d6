// What the file dialogs show before anyone chooses: the filters as the dialog lists them,
// the folder they start in, and a writer's setting row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/FileDialog.h"
#include "support/GuiApplication.h"
#include "support/TempFolder.h"

using Platform::Gui::FileDialog;

// Drives the file dialog without a user and checks its filter texts, its starting path and its
// setting row. An answerer can stand in for the dialog and return a path from exec, or a
// zero-delay timer can reach into the real dialog once it is open. The registered environment
// supplies the QApplication, which Qt needs before a widget is created. The answerer and HOME
// outlive a single test, so the test that changes them also restores them.
static auto* const guiEnvironment
    = testing::AddGlobalTestEnvironment(new TestSupport::QtApplicationEnvironment<QApplication>);

TEST(FileDialog, FiltersNameTheirPatternsOnceInTheFormTheDialogReads)
{
    // A label that already ends in its patterns keeps them once, with semicolons turned into
    // spaces. Otherwise the patterns are appended, and brackets alone do not count: "PNG (with
    // alpha)" still gains "(*.png)".
    const struct {
        FileDialog::Filter filter;
        std::wstring shown;
    } cases[] = {
        { { L"ProjectFile (*.vtp2)", L"*.vtp2" }, L"ProjectFile (*.vtp2)" },
        { { L"JPEG File (*.jpg;*.jpeg)", L"*.jpg;*.jpeg" }, L"JPEG File (*.jpg *.jpeg)" },
        { { L"AllFile (*.*)", L"*.*" }, L"AllFile (*.*)" },
        { { L"Text", L"*.txt" }, L"Text (*.txt)" },
        { { L"PNG (with alpha)", L"*.png" }, L"PNG (with alpha) (*.png)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileDialog::shownFilter(c.filter), c.shown);
}

TEST(FileDialog, ADialogWithoutAFolderStartsWhereTheUserWorksNotWhereTheProgramStarted)
{
    TestSupport::TempFolder home { "vetrel2-file-dialog" };
    const std::string homeFolder = home.file("home");
    std::filesystem::create_directories(homeFolder + "/Videos");
    std::filesystem::create_directories(homeFolder + "/work");
    const char* oldHome = std::getenv("HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. After that,
    // oldHome only tells whether HOME was set at all.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", homeFolder.c_str(), 1);
    const std::wstring videos = std::filesystem::path(homeFolder + "/Videos").wstring();
    const std::wstring work = std::filesystem::path(homeFolder + "/work").wstring();

    // Before any choice: the videos folder, a bare name placed in it, a missing folder dropped.
    EXPECT_EQ(FileDialog::startPath(L""), videos);
    EXPECT_EQ(FileDialog::startPath(L"clip.vtp2"), videos + L"/clip.vtp2");
    EXPECT_EQ(FileDialog::startPath(L"/no/such/folder/clip.vtp2"), videos + L"/clip.vtp2");
    // A path in a folder that exists is kept as it is.
    EXPECT_EQ(FileDialog::startPath(work + L"/old.vtp2"), work + L"/old.vtp2");

    // A choice makes its folder where the next dialog without a folder starts.
    FileDialog::Request asked;
    std::wstring seen;
    FileDialog::setAnswerer([&](const FileDialog::Request& request) -> std::optional<std::wstring> {
        // The answerer receives the resolved start: asked sets no initialPath, yet the videos
        // folder is expected here.
        seen = request.initialPath;
        return work + L"/chosen.vtp2";
    });
    EXPECT_EQ(FileDialog::exec(asked), work + L"/chosen.vtp2");
    EXPECT_EQ(seen, videos);
    EXPECT_EQ(FileDialog::exec(asked), work + L"/chosen.vtp2");
    EXPECT_EQ(seen, work);
    // The answerer refers to locals of this test, so it must be gone before they are.
    FileDialog::setAnswerer({});

    // An unset HOME is not the same as an empty one, hence the two branches.
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(FileDialog, TheSettingRowShowsItsTextAndTheButtonChangesIt)
{
    TestSupport::TempFolder folder { "vetrel2-file-dialog-setting" };
    FileDialog::Request request;
    request.save = true;
    request.initialPath = std::filesystem::path(folder.file("out.avi")).wstring();
    request.filters = { { L"AVI File (*.avi)", L"*.avi" } };
    int pressed = 0;
    request.settingRow = FileDialog::Request::SettingRow { L"Video: RGB24bit / Audio: PCM16bit", L"Setting", [&] {
                                                              ++pressed;
                                                              return std::wstring(L"Video: YUY2 / Audio: PCM16bit");
                                                          } };
    std::vector<QString> texts;
    QString caption;
    // exec blocks until the dialog closes, so the timer is queued first and fires inside the
    // dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* text = dialog->findChild<QLabel*>("settingText");
        auto* button = dialog->findChild<QPushButton*>("settingButton");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(button, nullptr);
        caption = button->text();
        texts.push_back(text->text());
        // click runs the connected handler before it returns, so the text the callback gave can be
        // read on the next line.
        button->click();
        texts.push_back(text->text());
        // Rejecting ends exec, which then gives no path.
        static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(FileDialog::exec(request), std::nullopt);
    EXPECT_EQ(caption, "Setting");
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(texts, (std::vector<QString> { "Video: RGB24bit / Audio: PCM16bit", "Video: YUY2 / Audio: PCM16bit" }));
}
