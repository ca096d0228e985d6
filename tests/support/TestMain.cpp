// Test entry: numbers in the C locale, and settings and data folders in a
// private temporary place so no test touches the user's own.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "support/TempFolder.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    static TestSupport::TempFolder home("vetrel2-home");
    if (!std::getenv("VETREL2_KEEP_XDG")) {
        setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
