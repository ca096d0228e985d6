// A new scene takes its settings from the settings service's "Edit" group when one runs.
#include <gtest/gtest.h>

#include "edit/Project.h"
#include "edit/Scene.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"

namespace {

// Checks where scene defaults come from. Without a service the values are built in; with one, a
// scene made through the project takes the service's fields at the time it is created.
TEST(SceneDefaults, BuiltInValuesWithoutASettingsService)
{
    // A service left alive by another test would supply its own values, and the built-in ones
    // below would go unchecked.
    ASSERT_EQ(System::Singleton<Setting::SettingService>::findInstance(), nullptr);
    const auto defaults = Edit::SceneDefaults::fromSettings();
    EXPECT_EQ(defaults.width, 1920);
    EXPECT_EQ(defaults.audioRate, 44100);
    EXPECT_EQ(defaults.gridX, (std::vector<int32_t> { 16, -16 }));
}

TEST(SceneDefaults, NewScenesTakeTheEditSettings)
{
    TestSupport::TempFolder appData("vetrel2-appdata");
    TestSupport::TempFolder install("vetrel2-install");
    Setting::SettingService::Locations locations;
    locations.appData = System::toWide(appData.path());
    locations.appInstall = System::toWide(install.path());
    System::Singleton<Setting::SettingService>::Hold service(locations);
    service->projectWidth = 640;
    service->projectVideoRate = 24;
    service->gridX = L"8,x,-8"; // a part that is no number is left out
    service->tempoBeatPerMinute = 90.0f;

    Edit::Project project;
    const auto scene = project.getOrCreateScene(0);
    EXPECT_EQ(scene->width, 640);
    // Height was not set on the service, so its default of 1080 stands beside the overridden width
    // of 640.
    EXPECT_EQ(scene->height, 1080);
    EXPECT_EQ(scene->videoRate, 24);
    EXPECT_EQ(scene->gridX, (std::vector<int32_t> { 8, -8 }));
    EXPECT_EQ(scene->tempoBeatPerMinute, 90.0f);
    EXPECT_EQ(scene->name, L"Root");
}

} // namespace
