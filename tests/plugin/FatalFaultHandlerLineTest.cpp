// The module lookup of the fatal-fault handler, which reads the process's own map.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "plugin/FatalFaultHandlerLine.h"

namespace {

std::string moduleOf(const void* address)
{
    char name[256];
    Plugin::FatalFaultHandlerLine::moduleOf(address, name, sizeof name);
    return name;
}

TEST(FatalFaultHandlerLine, ModuleOfAnAddressIsTheFileNameOfItsMapping)
{
    // The loader's own answer is the reference; the map names the file a link leads to.
    Dl_info info {};
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&::write), &info), 0);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(info.dli_fname, resolved), nullptr);
    const std::string path = resolved;
    EXPECT_EQ(moduleOf(reinterpret_cast<const void*>(&::write)), path.substr(path.rfind('/') + 1));
    EXPECT_EQ(moduleOf(nullptr), "");

    char cut[4];
    Plugin::FatalFaultHandlerLine::moduleOf(reinterpret_cast<const void*>(&::write), cut, sizeof cut);
    EXPECT_EQ(std::string(cut), path.substr(path.rfind('/') + 1, 3));
}

} // namespace
