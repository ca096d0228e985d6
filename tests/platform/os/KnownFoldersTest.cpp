/*
 * Checks where the program finds itself and the user's configuration and data folders. The folder
 * functions are driven through XDG_CONFIG_HOME, XDG_DATA_HOME and HOME, which each case sets
 * before calling them. The expected paths have no trailing slash, so callers can append "/name".
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/os/FileSystem.h"
#include "platform/os/KnownFolders.h"
#include "support/ScopedEnvironment.h"

using namespace Platform::Os;

using Environment = TestSupport::ScopedEnvironment;

TEST(KnownFolders, ProgramFolderHoldsTheProgram)
{
    std::string file = programFile();
    std::string folder = programFolder();
    ASSERT_FALSE(file.empty());
    // Ties the test to the executable's name: renaming the test program means changing this line
    // too.
    EXPECT_EQ(file, folder + "/platform_os_tests");
    EXPECT_TRUE(isDirectory(folder));
}

TEST(KnownFolders, XdgFoldersAndTheirFallbacks)
{
    struct Case {
        const char* config;
        const char* data;
        const char* home;
        std::string expectedConfig;
        std::string expectedData;
    };
    // Only absolute XDG values count; null, empty and relative ones fall back to folders under
    // home. Trailing slashes are dropped, and a home of "/" gives "/.config", not "//.config".
    const Case cases[] = {
        { "/x/config", "/x/data", "/home/u", "/x/config", "/x/data" },
        { "/x/config/", "/x/data//", "/home/u", "/x/config", "/x/data" },
        { nullptr, nullptr, "/home/u", "/home/u/.config", "/home/u/.local/share" },
        { "", "", "/home/u/", "/home/u/.config", "/home/u/.local/share" },
        { "relative/config", "relative", "/home/u", "/home/u/.config", "/home/u/.local/share" },
        { nullptr, nullptr, "/", "/.config", "/.local/share" },
    };
    for (const auto& c : cases) {
        Environment environment;
        environment.set("XDG_CONFIG_HOME", c.config);
        environment.set("XDG_DATA_HOME", c.data);
        environment.set("HOME", c.home);
        EXPECT_EQ(configHome(), c.expectedConfig);
        EXPECT_EQ(dataHome(), c.expectedData);
    }
}

TEST(KnownFolders, HomeFromTheUserDatabaseWithoutHome)
{
    Environment environment;
    environment.set("HOME", nullptr);
    // Cleared too, so that configHome has to build its answer from the home folder.
    environment.set("XDG_CONFIG_HOME", nullptr);
    std::string home = homeFolder();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.front(), '/');
    EXPECT_EQ(configHome(), (home == "/" ? "" : home) + "/.config");
}
