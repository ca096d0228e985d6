// System::Zip: the file list of an archive, exactly as stored.
#include <gtest/gtest.h>

#include <zip.h>

#include <string>
#include <vector>

#include "foundation/Zip.h"
#include "support/TempFolder.h"

namespace {

struct Entry {
    std::string name;
    zip_flags_t encoding; // ZIP_FL_ENC_UTF_8 marks the name as UTF-8; ZIP_FL_ENC_CP437 stores it unmarked
};

// Writes an archive with empty files; names ending in '/' are folder entries.
std::string writeZip(const TestSupport::TempFolder& folder, const std::string& name, const std::vector<Entry>& entries)
{
    std::string path = folder.file(name);
    int error = 0;
    // ZIP_TRUNCATE drops the contents of a file already there, so the archive holds just the given
    // entries.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& entry : entries) {
        // back() needs a name that is not empty.
        if (entry.name.back() == '/') {
            EXPECT_GE(zip_dir_add(archive, entry.name.c_str(), entry.encoding), 0);
        } else {
            // The final 0 tells libzip not to free the buffer; the literal stays valid until
            // zip_close reads it. A successful zip_file_add takes over the source.
            zip_source_t* source = zip_source_buffer(archive, "x", 1, 0);
            EXPECT_GE(zip_file_add(archive, entry.name.c_str(), source, entry.encoding), 0);
        }
    }
    // libzip writes the archive to disk only here, so the path is of no use to a reader before
    // this call.
    EXPECT_EQ(zip_close(archive), 0);
    return path;
}

std::vector<std::wstring> listOf(const std::string& path)
{
    // Widens byte by byte, which suits only ASCII paths. A null archive fails the test but still
    // returns an empty list, so the caller's comparison runs too.
    auto zip = System::Zip::openFile(std::wstring(path.begin(), path.end()));
    EXPECT_NE(zip, nullptr);
    std::vector<std::wstring> out;
    if (zip)
        zip->getFileList(out);
    return out;
}

} // namespace

TEST(ZipFileList, FilesOfNestedFoldersComeWithTheirPathsAndEmptyFoldersWithNothing)
{
    TestSupport::TempFolder folder;
    std::string path = writeZip(folder, "package.zip",
        { { "top.txt", ZIP_FL_ENC_UTF_8 }, { "Plugin/", ZIP_FL_ENC_UTF_8 }, { "Plugin/a.vtx2", ZIP_FL_ENC_UTF_8 },
            { "Plugin/sub/", ZIP_FL_ENC_UTF_8 }, { "Plugin/sub/b.lua", ZIP_FL_ENC_UTF_8 },
            { "Empty/", ZIP_FL_ENC_UTF_8 } });
    // Six entries go in and three come out, in stored order: the three whose names end in a slash
    // are not listed.
    EXPECT_EQ(listOf(path), (std::vector<std::wstring> { L"top.txt", L"Plugin/a.vtx2", L"Plugin/sub/b.lua" }));
}

TEST(ZipFileList, NamesAreKeptAsStored)
{
    TestSupport::TempFolder folder;
    // Names an installer must judge for itself are not tidied away here.
    std::string path = writeZip(folder, "odd.zip",
        { { "Script/../../escape.lua", ZIP_FL_ENC_UTF_8 }, { "/rooted.txt", ZIP_FL_ENC_UTF_8 },
            { "Script/\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.lua", ZIP_FL_ENC_UTF_8 },
            { "Script/\x83\x65\x83\x58\x83\x67.anm", ZIP_FL_ENC_CP437 } });
    // The last two names give the same three characters, one from nine bytes marked as UTF-8, the
    // other from six unmarked bytes. The .. parts and the leading slash stay.
    EXPECT_EQ(listOf(path),
        (std::vector<std::wstring> { L"Script/../../escape.lua", L"/rooted.txt", L"Script/\u30c6\u30b9\u30c8.lua",
            L"Script/\u30c6\u30b9\u30c8.anm" }));
}

TEST(ZipOpen, WhatIsNoReadableArchiveGivesNull)
{
    TestSupport::TempFolder folder;
    const std::string cases[] = {
        folder.file("missing.zip"), folder.write("text.zip", "this is not an archive"),
        folder.path(), // a folder
    };
    for (const auto& path : cases)
        EXPECT_EQ(System::Zip::openFile(std::wstring(path.begin(), path.end())), nullptr) << path;
}
