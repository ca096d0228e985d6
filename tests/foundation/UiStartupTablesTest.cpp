// The start-up tables of the user interface: layout values loaded from style.conf by the
// settings service, pane placements and zoom steps.
#include "foundation/UiStartupTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "foundation/Exception.h"
#include "foundation/SettingService.h"
#include "foundation/StringHelper.h"
#include "platform/os/SystemMetrics.h"
#include "support/TempFolder.h"

namespace Setting {
namespace {

struct FixedMetrics : Platform::Os::SystemMetrics {
    int keyboardDelay() const override { return 1; }
    int keyboardSpeed() const override { return 31; }
    int caretBlinkTime() const override { return 500; }
    int dragWidth() const override { return 4; }
    int dragHeight() const override { return 4; }
    int doubleClickTime() const override { return 500; }
    int64_t installedMemoryKb() const override { return 8LL * 1024 * 1024; }
    int systemDpi() const override { return 96; }
    int screenWidth() const override { return 1920; }
    int screenHeight() const override { return 1080; }
};

// Starts the settings service on a style.conf of its own, as the program's start does,
// with the layout values registered first (and whatever before does after that); false
// when the service refuses the file.
bool startWithStyle(const std::string& styleConf, const std::function<void()>& before = {})
{
    TestSupport::TempFolder appData { "vetrel2-appdata" };
    TestSupport::TempFolder install { "vetrel2-install" };
    install.write("style.conf", styleConf);
    SettingService::Locations locations;
    locations.appData = System::toWide(appData.path());
    locations.appInstall = System::toWide(install.path());
    Platform::Os::SystemMetrics::install(std::make_shared<FixedMetrics>());
    UiStartupTables::registerSettingValues();
    if (before)
        before();
    try {
        SettingService service(locations);
    } catch (const System::Exception&) {
        return false;
    }
    return true;
}

// The loaders stay in the process-wide listener list, so each case runs in a child
// process of its own.
TEST(UiStartupTablesDeathTest, LayoutValuesComeFromStyleConf)
{
    EXPECT_EXIT(
        {
            const bool started = startWithStyle(
                "[Layout]\nScrollBarSize=17\nSettingItemHeight=18\nExplorerHeaderHeight=24\nListItemHeight=20\n"
                "[Font]\nDefaultFamily=DejaVu Sans\n",
                [] {
                    UiStartupTables::registerSettingValues();
                    EXPECT_EQ(UiStartupTables::layout().settingItemHeight, 0);
                });
            const UiLayoutValues& v = UiStartupTables::layout();
            const bool ok = started && v.scrollBarSize == 17 && v.windowSeparatorSize == 5 && v.footerHeight == 24
                && v.settingItemHeight == 18 && v.settingItemControlHeight == 20 && v.titleHeaderHeight == 22
                && v.defaultFamily == L"DejaVu Sans";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(UiStartupTablesDeathTest, ARequiredLayoutValueMustBePresent)
{
    EXPECT_EXIT(std::_Exit(startWithStyle("[Layout]\nScrollBarSize=17\n") ? 1 : 0), ::testing::ExitedWithCode(0), "");
}

// A style file of an older release, without the explorer's header height, still starts.
TEST(UiStartupTablesDeathTest, TheExplorerHeaderHeightHasADefault)
{
    EXPECT_EXIT(
        {
            if (!startWithStyle("[Layout]\nSettingItemHeight=18\nListItemHeight=20\n"))
                std::_Exit(1);
            std::_Exit(UiStartupTables::layout().explorerHeaderHeight == 24 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(UiStartupTablesTest, PlacementsAndZoomSteps)
{
    const auto& placements = UiStartupTables::placements();
    EXPECT_TRUE(placements[UiStartupTables::preview].visible);
    EXPECT_EQ(placements[UiStartupTables::preview].area, 2);
    EXPECT_FLOAT_EQ(placements[UiStartupTables::timeline].right, 0.5f);
    EXPECT_FALSE(placements[UiStartupTables::furtherExplorer].visible);
    EXPECT_EQ(placements[UiStartupTables::scenePreview].area, 4);
    const auto& steps = UiStartupTables::zoomSteps();
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.front(), 20);
    EXPECT_EQ(steps.back(), 100000);
}

} // namespace
} // namespace Setting
