// What the test filter plug-in (filter/test_filter_plugin.c) found at its last call, and
// where its variants are built.
#pragma once

#include <cstdint>
#include <dlfcn.h>
#include <string>

#include <gtest/gtest.h>

#include "foundation/StringHelper.h"
#include "plugin/sdk/filter.h"
// After the plug-in header, whose records it holds.
#include "plugin/filter/test_filter_seen.h"

namespace FilterPluginTest {

// The plug-in's record of its last call: the very struct it fills.
using Seen = TEST_FILTER_SEEN;

inline std::wstring pluginPath(const std::string& variant)
{
    return System::toWide(std::string(VETREL2_TEST_PLUGINS) + "/test_filter_" + variant + ".vtf2");
}

// The plug-in's own answer of what it saw; the library stays loaded while the service holds it.
inline const Seen& seenBy(const std::string& variant)
{
    void* library = dlopen(System::toNarrow(pluginPath(variant)).c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(library, nullptr);
    auto seen = reinterpret_cast<const Seen* (*)()>(dlsym(library, "TestFilterSeen"));
    dlclose(library);
    return *seen();
}

} // namespace FilterPluginTest
