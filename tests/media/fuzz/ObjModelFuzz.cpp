// libFuzzer target: any bytes as an OBJ file, with the first half (up to a NUL) as the
// model and the rest as the MTL file it may name "model.mtl", through the model loader.
// Refusals are fine; crashes, leaks and oversized allocations are not.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/StringHelper.h"
#include "media/ModelBuffer.h"

namespace {

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string made = std::string(base && *base ? base : "/tmp") + "/vetrel2-fuzz-obj-" + std::to_string(getpid());
        mkdir(made.c_str(), 0700);
        return made;
    }();
    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t objSize = split ? size_t(split - data) : size;
    writeFile(folder + "/model.obj", data, objSize);
    writeFile(folder + "/model.mtl", split ? split + 1 : data, split ? size - objSize - 1 : 0);
    const auto model = Media::ModelBuffer::createFromFile(
        System::toWide(folder + "/model.obj"), (size & 1) != 0, [](const std::wstring& ext) { return ext == L"png"; });
    if (model)
        for (const auto& mesh : model->meshes)
            if (mesh.vertices.size() % 3 != 0)
                __builtin_trap();
    return 0;
}
