// What the test filter plug-in (filter/test_filter_plugin.c) found at its last call, and
// where its variants are built.
#pragma once

#include <cstdint>
#include <dlfcn.h>
#include <string>

#include <gtest/gtest.h>

#include "foundation/StringHelper.h"

namespace FilterPluginTest {

// The plug-in's record of its last call, field for field.
struct Seen {
    int calls;
    double amount;
    bool invert;
    int32_t tint;
    int32_t channel;
    const wchar_t* file;
    wchar_t fileCopy[256];
    uint8_t data[8];
    int32_t frame;
    int32_t totalframe;
    int32_t imageWidth;
    int32_t imageHeight;
    int64_t objectId;
    int64_t effectId;
    int32_t inFilterObject;
    int32_t blockSamples;
    int32_t channels;
    int64_t sampleOffset;
    int32_t videoWidth;
    int32_t audioRate;
    int buttons;
    uint32_t framebufferBefore;
    uint32_t framebufferAfter;
    int64_t sampleTotal;
};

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
