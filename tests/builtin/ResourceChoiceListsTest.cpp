// The figure and wipe names offered by the select items: the built-in entries, then the
// files of the figure and transition folders, and the figure input that takes them.
#include "builtin/common/ResourceChoiceLists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "builtin/input/FigureInput.h"
#include "catalogue/InputSources.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "media/ResourceSet.h"

namespace {

// Places a file into a data folder of the running user and removes it again.
class FolderFile {
public:
    FolderFile(const wchar_t* folder, const std::string& name, const std::string& source)
        : path_(std::filesystem::path(System::toNarrow(System::FileName::expanded(folder))) / name)
    {
        std::filesystem::create_directories(path_.parent_path());
        std::filesystem::copy_file(source, path_, std::filesystem::copy_options::overwrite_existing);
    }
    ~FolderFile() { std::filesystem::remove(path_); }

private:
    std::filesystem::path path_;
};

std::vector<std::wstring> names(const Effect::EffectItemSelect::SharedList& list)
{
    std::vector<std::wstring> result;
    for (const auto& [value, text] : list.choices)
        result.push_back(text);
    return result;
}

TEST(ResourceChoiceLists, BuiltInNamesThenTheFolderFiles)
{
    const TestSupport::TempDataFolders folders;
    const std::string fixtures = VETREL2_FIXTURES;
    const FolderFile figure(L"%Figure%", "leaf.svg", fixtures + "/svg/mono.svg");
    const FolderFile wipe(L"%Transition%", "soft.edge.png", fixtures + "/image/two-pixels.png");
    const Resource::ResourceSet resources;
    {
        const Effect::ResourceChoiceLists lists(resources);
        // The figure names the select items offer while the lists live.
        const std::vector<std::wstring> figures = names(Effect::InputSources::figureNames());
        ASSERT_EQ(figures.size(), resources.getFigureList().getEntries().size());
        EXPECT_EQ(figures.front(), L"背景");
        EXPECT_EQ(figures.back(), L"leaf");
        const std::vector<std::wstring> wipes = names(lists.wipeNames());
        ASSERT_EQ(wipes.size(), 8u);
        EXPECT_EQ(wipes[2], L"ワイプ(時計)");
        EXPECT_EQ(wipes[7], L"soft.edge");
        EXPECT_EQ(&Effect::ResourceChoiceLists::installedWipeNames(), &lists.wipeNames());

        // A figure input built now offers the file and draws from the set's list.
        Effect::FigureInput input;
        ASSERT_NE(input.figure.list, nullptr);
        EXPECT_EQ(names(*input.figure.list), figures);
        EXPECT_EQ(input.figure.figures, &resources.getFigureList());
        input.figure.fromString("leaf");
        EXPECT_EQ(input.figure.figureIndex, static_cast<int32_t>(figures.size()) - 1);
        EXPECT_EQ(input.figure.toString(), "leaf");
    }
    // Without the lists the items fall back to the built-in names.
    EXPECT_EQ(names(Effect::ResourceChoiceLists::installedWipeNames()).size(), 7u);
    EXPECT_EQ(Effect::InputSources::figureList(), nullptr);
    EXPECT_EQ(names(Effect::InputSources::figureNames()).size(), 8u);
}

} // namespace
