// The module lookup of the fatal-fault handler, which reads the process's own map.
#include <gtest/gtest.h>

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
    // The loader's own answer is the reference.
    Dl_info info {};
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&::write), &info), 0);
    const std::string path = info.dli_fname;
    EXPECT_EQ(moduleOf(reinterpret_cast<const void*>(&::write)), path.substr(path.rfind('/') + 1));
    EXPECT_EQ(moduleOf(nullptr), "");

    char cut[4];
    Plugin::FatalFaultHandlerLine::moduleOf(reinterpret_cast<const void*>(&::write), cut, sizeof cut);
    EXPECT_EQ(std::string(cut), path.substr(path.rfind('/') + 1, 3));
}

} // namespace
