// The file browser (offscreen): the first start's Desktop, details view and default
// columns; the stored look kept across navigations; bad stored columns and missing
// folders falling back; the folder's path stored; a file written after it was listed
// showing its size; hosting in a floating window; and
// files dragged out as URLs.
#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Surface.h"
#include "support/TempFolder.h"
#include "window/ExplorerControlProbe.h"
#include "window/LayoutVector.h"
#include "window/control/ExplorerControl.h"
#include "window/control/ExplorerView.h"

namespace {

using Control::ExplorerControl;

// Every test gets its own temporary folder, an empty settings store and a real surface for the
// view's widget to live in. A test that makes two browsers, one after the other, sees in the
// second what the first one stored.
class Explorer : public testing::Test {
public:
    Explorer()
    {
        std::filesystem::create_directories(folder.file("media/sub"));
        std::ofstream(folder.file("media/clip.wav")) << "x";
        // The area points at the fixture's surface and pane rectangle, and its layout is computed
        // once these are set; controls are built on it afterwards.
        area.window = &surface;
        area.clipRect = &pane;
        area.sourceRect = &pane;
        area.updateLayoutRect();
    }
    // The control is laid out by procMove before it is handed over, so the tests start with a
    // placed view. The section name ties it to its entries in the store.
    std::unique_ptr<ExplorerControl> make()
    {
        auto control = std::make_unique<ExplorerControl>(area, 0, 0, 0, 0, "Window.explorer:1", store,
            std::vector<std::wstring> {
                ExplorerControl::nameColumn, ExplorerControl::sizeColumn, ExplorerControl::dateColumn });
        control->procMove();
        return control;
    }
    // A key that was never written reads as an empty text.
    std::wstring stored(const char* key) { return store.getSection("Window.explorer:1").find(key).toString(L""); }

    // Has to stay ahead of media, whose initialiser asks it for a path; members are initialised in
    // the order of their declaration.
    TestSupport::TempFolder folder;
    std::wstring media = System::toWide(folder.file("media"));
    System::IniFile store;
    Platform::Gui::Surface surface { L"explorer", 0, 0, 640, 480, 128 };
    Window::MouseRect pane { 0, 0, 600, 400 };
    Window::LayoutVector area;
};

TEST_F(Explorer, FirstStartShowsTheDesktopInDetailsWithTheDefaultColumns)
{
    auto explorer = make();
    ASSERT_TRUE(explorer->isInitialized());
    EXPECT_EQ(explorer->folderPath.get(), ExplorerControl::desktopPath());
    // The details view, in which the header's columns below apply.
    EXPECT_EQ(Control::ExplorerControlProbe::view(*explorer)->viewMode(), 4);
    EXPECT_EQ(Control::ExplorerControlProbe::view(*explorer)->iconSize(), 48);
    // The sections are the columns of Qt's file system model: 0 name, 1 size, 2 type, 3 date.
    QHeaderView* header = Control::ExplorerControlProbe::view(*explorer)->details.header();
    EXPECT_FALSE(header->isSectionHidden(0));
    EXPECT_FALSE(header->isSectionHidden(1));
    EXPECT_TRUE(header->isSectionHidden(2)) << "the type column is not a default one";
    EXPECT_FALSE(header->isSectionHidden(3));
    EXPECT_EQ(Control::ExplorerControlProbe::view(*explorer)->parentWidget(), surface.nativeHandle());
}

TEST_F(Explorer, TheLookSurvivesNavigationAndThePathIsStored)
{
    {
        auto explorer = make();
        ASSERT_TRUE(explorer->navigate(media));
        // A look unlike the defaults of 4 and 48, so that a reset during navigation would show.
        Control::ExplorerControlProbe::view(*explorer)->setViewMode(1, 96);
        Control::ExplorerControlProbe::view(*explorer)->details.sortByColumn(1, Qt::DescendingOrder);
        // Away and back again: two changes of folder, after which view mode, icon size and sorting
        // must be as they were set.
        explorer->navigate(media + L"/sub");
        explorer->navigate(media);
        EXPECT_EQ(Control::ExplorerControlProbe::view(*explorer)->viewMode(), 1);
        EXPECT_EQ(Control::ExplorerControlProbe::view(*explorer)->iconSize(), 96);
        EXPECT_EQ(Control::ExplorerControlProbe::view(*explorer)->details.header()->sortIndicatorSection(), 1);
        EXPECT_EQ(Control::ExplorerControlProbe::view(*explorer)->details.header()->sortIndicatorOrder(),
            Qt::DescendingOrder);
    }
    // Read after the block has ended, so what counts is what the store holds once the control is
    // gone. The path is compared in the absolute form that QDir gives it.
    EXPECT_EQ(stored("FolderPath"), QDir(QString::fromStdWString(media)).absolutePath().toStdWString());
    EXPECT_EQ(stored("FolderViewMode"), L"1");
    // The sort column is stored by its name, not by the section number 1, and a descending order
    // as -1.
    EXPECT_EQ(stored("SortColumn"), ExplorerControl::sizeColumn);
    EXPECT_EQ(stored("SortDirection"), L"-1");
    auto again = make();
    EXPECT_EQ(Control::ExplorerControlProbe::view(*again)->viewMode(), 1) << "the next start shows the stored look";
}

TEST_F(Explorer, BadStoredColumnsAndMissingFoldersFallBack)
{
    // This folder is never created, so the stored path leads nowhere and the browser opens the
    // Desktop instead.
    store.getValue("Window.explorer:1", "FolderPath").text = System::toNarrow(media + L"/gone");
    store.getValue("Window.explorer:1", "ColumnNum").text = "3";
    store.getValue("Window.explorer:1", "ColumnList").text = System::toNarrow(std::wstring(ExplorerControl::nameColumn)
        + L"," + ExplorerControl::typeColumn + L"," + ExplorerControl::sizeColumn);
    // Two widths for three columns: the lists do not fit together, and the stored columns are
    // dropped as a whole.
    store.getValue("Window.explorer:1", "ColumnWidth").text = "100,50";
    auto explorer = make();
    EXPECT_EQ(explorer->folderPath.get(), ExplorerControl::desktopPath());
    // Three is the count of the stored columns and of the default ones alike, so it cannot tell
    // them apart. The hidden type column does, as it is in the stored list but not among the
    // defaults.
    EXPECT_EQ(int(explorer->columnNum), 3);
    EXPECT_TRUE(Control::ExplorerControlProbe::view(*explorer)->details.header()->isSectionHidden(2))
        << "the default columns, not the stored ones";
}

// A file written in place after the folder was listed (created empty, then filled, as a
// save into a new file is) shows its written size, not the empty one it was listed with.
TEST_F(Explorer, AListedFileShowsTheSizeItWasWrittenTo)
{
    auto explorer = make();
    ASSERT_TRUE(explorer->navigate(media));
    QFileSystemModel& model = Control::ExplorerControlProbe::view(*explorer)->model;
    const std::string project = folder.file("media/saved.vtp2");
    // Opening creates the file with no content. It stays open while the model lists it, so the
    // later write goes into the same file and adds no new entry to the folder.
    std::ofstream file(project, std::ios::binary);
    file.flush();
    const QString path = QString::fromStdString(project);
    // The model reads folders in the background, so the test runs the event loop for up to five
    // seconds until the entry turns up. The size must not be written earlier, or the file would be
    // listed with it from the start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.index(path).isValid(); }, 5000));
    file << std::string(2500, 'x');
    file.close();
    // The index is looked up anew on every poll, since a model index is not meant to be kept while
    // the model updates itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.size(model.index(path)) == 2500; }, 5000))
        << "listed as " << model.size(model.index(path)) << " bytes";
}

TEST_F(Explorer, WorksInAFloatingWindowAndDragsFilesOut)
{
    // Declared before the browser, so that it is destroyed after it: the view is a child of this
    // surface's widget.
    Platform::Gui::Surface floating { L"floating", 100, 100, 400, 300, 128 };
    // Must be set before make, which builds the control on the area as it stands.
    area.window = &floating;
    auto explorer = make();
    EXPECT_EQ(Control::ExplorerControlProbe::view(*explorer)->parentWidget(), floating.nativeHandle());
    explorer->navigate(media);
    QFileSystemModel& model = Control::ExplorerControlProbe::view(*explorer)->model;
    QModelIndex clip = model.index(QString::fromStdWString(media + L"/clip.wav"));
    ASSERT_TRUE(clip.isValid());
    EXPECT_TRUE(Control::ExplorerControlProbe::view(*explorer)->details.dragEnabled());
    // mimeData hands over a new object that the caller has to delete. It is what a drag of this
    // entry would carry, so the test needs no real drag.
    std::unique_ptr<QMimeData> data(model.mimeData({ clip }));
    ASSERT_TRUE(data->hasUrls());
    EXPECT_EQ(data->urls().front().toLocalFile(), QString::fromStdWString(media + L"/clip.wav"));
    // Opening a folder browses into it.
    QModelIndex sub = model.index(QString::fromStdWString(media + L"/sub"));
    int navigations = 0;
    // Attached after the first navigation, so the count starts with the activation below.
    explorer->onNavigate = [&](ExplorerControl&) { ++navigations; };
    // The signal the view sends when the user opens an entry, emitted here directly in place of a
    // double click.
    emit Control::ExplorerControlProbe::view(*explorer)->details.activated(sub);
    EXPECT_EQ(navigations, 1);
    EXPECT_EQ(explorer->folderPath.get(), QDir(QString::fromStdWString(media + L"/sub")).absolutePath().toStdWString());
    emit Control::ExplorerControlProbe::view(*explorer)->details.activated(clip);
    EXPECT_EQ(navigations, 1) << "a file is no folder to browse into";
    explorer->navigate(media);
    // Hiding the pane parks the view; it keeps its folder.
    explorer->visible = false;
    // Changing the flag alone does not reach the widget; procMove applies it.
    explorer->procMove();
    EXPECT_FALSE(Control::ExplorerControlProbe::view(*explorer)->isVisible());
    EXPECT_EQ(explorer->folderPath.get(), QDir(QString::fromStdWString(media)).absolutePath().toStdWString());
}

} // namespace
