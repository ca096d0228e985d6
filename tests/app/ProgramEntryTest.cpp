// The program entry as a whole: starts the services, stops them in reverse order and
// leaves the main ini written with every group's keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"

TEST(ProgramEntry, StartsAndStopsCleanlySavingTheMainIniLast)
{
    TestSupport::TempFolder home("vetrel2-entry");
    std::string command = "XDG_CONFIG_HOME='" + home.path() + "/config' XDG_DATA_HOME='" + home.path()
        + "/data' '" VETREL2_PROGRAM "' > '" + home.path() + "/out.txt' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << TestSupport::readFile(home.file("out.txt"));
    EXPECT_EQ(WEXITSTATUS(status), 0) << TestSupport::readFile(home.file("out.txt"));

    System::IniFile ini;
    ini.loadFile(System::toWide(home.path() + "/config/vetrel2/vetrel2.ini"));
    // The logger goes before the settings service saves, so its group is in the file.
    EXPECT_EQ(ini.getSection("Logger").find("MaxFileNum").text, "5");
    EXPECT_EQ(ini.getSection("Edit").find("ProjectWidth").text, "1920");
}
