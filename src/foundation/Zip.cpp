// System::Zip through libzip: reads the central directory only.
#include "foundation/Zip.h"

#include <zip.h>

#include "foundation/StringHelper.h"
#include "platform/os/CodePage.h"

namespace System {
struct Zip::Archive {
    zip_t* handle = nullptr;
    ~Archive()
    {
        if (handle)
            zip_discard(handle);
    }
};

Zip::Zip(std::unique_ptr<Archive> archive)
    : archive_(std::move(archive))
{
}

Zip::~Zip() = default;

std::unique_ptr<Zip> Zip::openFile(const std::wstring& path)
{
    auto archive = std::make_unique<Archive>();
    int error = 0;
    archive->handle = zip_open(toNarrow(path).c_str(), ZIP_RDONLY, &error);
    if (!archive->handle)
        return nullptr;
    return std::unique_ptr<Zip>(new Zip(std::move(archive)));
}

void Zip::getFileList(std::vector<std::wstring>& out) const
{
    zip_int64_t count = zip_get_num_entries(archive_->handle, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* rawName = zip_get_name(archive_->handle, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!rawName)
            continue;
        std::string raw = rawName;
        if (raw.empty() || raw.back() == '/')
            continue; // a folder entry
        // libzip's guess gives the stored bytes back when they are (or are marked as) UTF-8.
        const char* guessed = zip_get_name(archive_->handle, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        std::wstring name;
        if (guessed && raw == guessed)
            name = toWide(raw);
        else if (!Platform::Os::ansiToWide(raw, name)) // legacy archives: the Japanese code page, unmarked
            name = toWide(guessed ? guessed : raw.c_str());
        out.push_back(std::move(name));
    }
}

} // namespace System
