// libFuzzer target: any bytes as a plug-in package, opened and checked and, when it
// passes, installed into scratch plug-in and script folders. Refusals are fine; crashes,
// leaks, oversized allocations and anything written beside those folders are not.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "foundation/StringHelper.h"
#include "plugin/ModulePackage.h"

namespace {

std::string scratchFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vetrel2-fuzz-package-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    static const std::string folder = scratchFolder();
    const std::string input = folder + "/input.vt2pak";
    if (FILE* file = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    Plugin::PackageLimits limits;
    limits.maxEntries = 64;
    limits.maxEntrySize = 1 << 20;
    limits.maxTotalSize = 1 << 20;
    limits.spareSpace = 0;
    try {
        const Plugin::ModuleService::Package package(System::toWide(input), limits);
        if (!package.empty())
            package.extract(System::toWide(folder + "/Plugin"), System::toWide(folder + "/Script"));
    } catch (const std::exception&) {
        // A refused or failed package is an expected outcome.
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "input.vt2pak" && name != "Plugin" && name != "Script")
            __builtin_trap();
    }
    std::error_code error;
    fs::remove_all(folder + "/Plugin", error);
    fs::remove_all(folder + "/Script", error);
    return 0;
}
