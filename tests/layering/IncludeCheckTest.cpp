// The include check over the real tree, and over small planted trees that show what it catches.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "layering/IncludeCheck.h"
#include "support/TempFolder.h"

using Layering::findBackwardIncludes;
using Layering::LayerOrder;

namespace {
// The "file include" lines of known-backward-includes.txt.
std::set<std::string> knownBackwardIncludes()
{
    // If the list cannot be opened, the loop reads nothing and the set stays empty, so backward
    // includes under tests/ then fail the test instead of being excused.
    std::ifstream in(std::string(VETREL2_SOURCE_TREE) + "/tests/layering/known-backward-includes.txt");
    std::set<std::string> known;
    // Lines are kept whole, and the lookup compares them as "file include" with one space between,
    // so a trailing blank would stop an entry from matching. Duplicate lines collapse in the set.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            known.insert(line);
    return known;
}
} // namespace

TEST(IncludeOrder, NoFileIncludesALayerAboveItsOwn)
{
    std::set<std::string> known = knownBackwardIncludes();
    for (const auto& include : findBackwardIncludes(VETREL2_SOURCE_TREE)) {
        // Erasing does two jobs: the return value tells whether the include was listed, and what
        // remains after the loop is stale. An entry excuses one occurrence, so a second include of
        // the same header in the same file is reported.
        bool listed = known.erase(include.file + " " + include.include) > 0;
        // The list can excuse files under tests/ alone; a backward include under src/ fails even
        // when it is listed.
        if (!listed || include.file.rfind("src/", 0) == 0)
            ADD_FAILURE() << describe(include);
    }
    // Entries still here matched no finding. Failing on them makes the list shrink as includes are
    // cleaned up, so an old entry cannot excuse the same include later.
    for (const auto& gone : known)
        ADD_FAILURE() << "known-backward-includes.txt lists \"" << gone << "\", which no longer occurs: remove it";
}

namespace {
// Ranks follow the lines from 0: platform/gpu is 1, media 3, edit 5, render 6, effect/catalogue 7,
// effect/builtin 8, script 9, plugin 10. The # comments and the foreach() that repeats the
// variable's name check that the reader takes the names of the set() and nothing else. Other tests
// replace parts of this text verbatim, so its line breaks and indents matter.
const char* const sourceFolders = R"(# lowest first
set(VETREL2_SOURCE_FOLDERS
  platform/os
  platform/gpu
  foundation # the services
  media
  effect/framework
  edit
  render
  effect/catalogue
  effect/builtin
  script
  plugin)
set(VETREL2_GPU_USERS_ABOVE_MEDIA
  render)
foreach(folder IN LISTS VETREL2_SOURCE_FOLDERS)
endforeach()
)";

// A tree with one file holding one include line, plus the headers it may name.
struct PlantedTree {
    TestSupport::TempFolder root { "vetrel2-layers" };
    explicit PlantedTree(const std::string& cmakeLists = sourceFolders)
    {
        // The headers are the same whatever list is passed. They hold no includes, so a finding
        // can come from a planted file alone.
        root.write("src/CMakeLists.txt", cmakeLists);
        for (const char* header : { "src/platform/os/Os.h", "src/platform/gpu/Context.h", "src/foundation/Base.h",
                 "src/media/Media.h", "src/edit/Edit.h", "src/render/Render.h", "src/effect/catalogue/Catalogue.h",
                 "src/effect/builtin/Builtin.h", "src/script/Script.h", "src/plugin/sdk/Sdk.h",
                 "tests/support/Helper.h" })
            root.write(header, "#pragma once\n");
    }
    std::vector<Layering::BackwardInclude> plant(const std::string& file, const std::string& includeLine)
    {
        root.write(file, "// planted\n#include <vector>\n" + includeLine + "\n");
        return findBackwardIncludes(root.path());
    }
};
} // namespace

TEST(IncludeOrder, CatchesIncludesThatPointUp)
{
    struct Case {
        const char* file;
        const char* include;
        const char* layerAbove; // empty when the include is allowed
    };
    // A case is refused when the included folder ranks higher: effect/catalogue (7) may not
    // include effect/builtin (8), while the reverse passes. The "../render" case resolves from the
    // file's own folder, and the "#  include" case has blanks after the hash.
    const Case cases[] = {
        { "src/foundation/A.cpp", "#include \"platform/os/Os.h\"", "" },
        { "src/foundation/A.cpp", "#include \"foundation/Base.h\"", "" },
        { "src/foundation/A.cpp", "#include \"edit/Edit.h\"", "edit" },
        { "src/edit/A.h", "#  include <render/Render.h>", "render" },
        { "src/edit/A.cpp", "#include \"../render/Render.h\"", "render" },
        { "src/edit/A.cpp", "// #include \"render/Render.h\" stays a comment", "" },
        // Siblings of one subsystem rank as the list orders them.
        { "src/effect/builtin/A.cpp", "#include \"effect/catalogue/Catalogue.h\"", "" },
        { "src/effect/catalogue/A.cpp", "#include \"effect/builtin/Builtin.h\"", "effect/builtin" },
        { "src/plugin/A.cpp", "#include \"script/Script.h\"", "" },
        { "src/script/A.cpp", "#include \"plugin/sdk/Sdk.h\"", "plugin" },
        // A sub-folder belongs to its library.
        { "src/plugin/sdk/B.h", "#include \"Sdk.h\"", "" },
        { "src/effect/framework/A.cpp", "#include \"effect/builtin/Builtin.h\"", "effect/builtin" },
        // Tests may use their own layer and the ones below, never one above.
        { "tests/render/RenderTest.cpp", "#include \"render/Render.h\"", "" },
        { "tests/render/RenderTest.cpp", "#include \"support/Helper.h\"", "" },
        { "tests/foundation/BaseTest.cpp", "#include \"render/Render.h\"", "render" },
        { "tests/edit/fuzz/Fuzz.cpp", "#include \"script/Script.h\"", "script" },
        // Files outside the declared folders are not ranked.
        { "tests/support/Helper2.h", "#include \"plugin/sdk/Sdk.h\"", "" },
        { "src/foundation/A.cpp", "#include <QImage>", "" },
    };
    for (const auto& c : cases) {
        // A new tree for each case keeps files planted by earlier cases out of the count.
        PlantedTree tree;
        auto found = tree.plant(c.file, c.include);
        std::string expected = c.layerAbove;
        SCOPED_TRACE(std::string(c.file) + ": " + c.include);
        if (expected.empty()) {
            // The streamed message is evaluated only when the check fails, so front() is not
            // called on an empty vector.
            EXPECT_TRUE(found.empty()) << describe(found.front());
            continue;
        }
        // ASSERT leaves the test here, because the lines below index found[0].
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].file, c.file);
        EXPECT_EQ(found[0].line, 3);
        EXPECT_EQ(found[0].includedLayer, expected);
    }
}

TEST(IncludeOrder, KeepsTheGpuLayerBehindMedia)
{
    struct Case {
        const char* file;
        const char* include;
        bool refused;
    };
    // By rank alone each of these would pass, since platform/gpu (1) lies below all the files'
    // folders. The refused ones lie above media (3) and are not listed as GPU users: script is 9,
    // plugin 10. The folder render (6) passes because it is listed, and foundation (2) because it
    // lies below media.
    const Case cases[] = {
        { "src/script/A.cpp", "#include \"platform/gpu/Context.h\"", true },
        { "src/plugin/sdk/B.h", "#include <platform/gpu/Context.h>", true },
        { "src/effect/builtin/A.cpp", "#include \"../../platform/gpu/Context.h\"", true },
        { "src/effect/framework/A.cpp", "#include \"platform/gpu/Context.h\"", true },
        { "tests/script/ScriptTest.cpp", "#include \"platform/gpu/Context.h\"", true },
        // Through media's wrappers the same folders draw as they like.
        { "src/script/A.cpp", "#include \"media/Media.h\"", false },
        // Media wraps the layer, the frame pipeline uses it, and the folders below media are
        // not held to it.
        { "src/media/A.cpp", "#include \"platform/gpu/Context.h\"", false },
        { "src/render/A.cpp", "#include \"platform/gpu/Context.h\"", false },
        { "tests/render/RenderTest.cpp", "#include \"platform/gpu/Context.h\"", false },
        { "tests/media/MediaTest.cpp", "#include \"platform/gpu/Context.h\"", false },
        { "src/foundation/A.cpp", "#include \"platform/gpu/Context.h\"", false },
    };
    for (const auto& c : cases) {
        PlantedTree tree;
        auto found = tree.plant(c.file, c.include);
        SCOPED_TRACE(std::string(c.file) + ": " + c.include);
        if (!c.refused) {
            EXPECT_TRUE(found.empty()) << describe(found.front());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].line, 3);
        EXPECT_EQ(found[0].includedLayer, "platform/gpu");
        EXPECT_TRUE(found[0].pastMedia);
        // The report must give the reason too, as the two layer names alone would look like an
        // allowed downward include.
        EXPECT_NE(describe(found[0]).find("only through media"), std::string::npos) << describe(found[0]);
    }
}

TEST(IncludeOrder, TakesTheGpuUsersTheBuildDeclares)
{
    // This must match the text in sourceFolders exactly, line break and indent included. Otherwise
    // find() gives npos and replace() throws std::out_of_range.
    const std::string users = "set(VETREL2_GPU_USERS_ABOVE_MEDIA\n  render)";
    const auto withUsers = [&](const std::string& list) {
        std::string text = sourceFolders;
        return text.replace(text.find(users), users.size(), list);
    };
    PlantedTree more(withUsers("set(VETREL2_GPU_USERS_ABOVE_MEDIA render script)"));
    EXPECT_TRUE(more.plant("src/script/A.cpp", "#include \"platform/gpu/Context.h\"").empty());
    // The script file planted just before is still in the tree but allowed, so the one finding is
    // the plugin file.
    EXPECT_EQ(more.plant("src/plugin/A.cpp", "#include \"platform/gpu/Context.h\"").size(), 1u);

    // Without the list no folder above media uses the layer itself.
    PlantedTree none(withUsers(""));
    EXPECT_EQ(none.plant("src/render/A.cpp", "#include \"platform/gpu/Context.h\"").size(), 1u);
}

TEST(IncludeOrder, FollowsTheOrderAndTheNamesTheBuildDeclares)
{
    PlantedTree tree;
    EXPECT_EQ(tree.plant("src/effect/catalogue/A.cpp", "#include \"effect/builtin/Builtin.h\"").size(), 1u);
    // Swapping the two in the list swaps the verdict.
    std::string swapped = sourceFolders;
    // The pair must appear in sourceFolders character for character, or the replace() below
    // throws.
    const std::string pair = "effect/catalogue\n  effect/builtin";
    swapped.replace(swapped.find(pair), pair.size(), "effect/builtin\n  effect/catalogue");
    // Only the list is rewritten; the planted file stays. With catalogue now at 8 and builtin at 7
    // its include points down, which also shows that the list is read anew on each call.
    tree.root.write("src/CMakeLists.txt", swapped);
    EXPECT_EQ(findBackwardIncludes(tree.root.path()).size(), 0u);

    // Once the folders move, their new names are the layers.
    PlantedTree moved("set(VETREL2_SOURCE_FOLDERS foundation effect edit render catalogue builtin)\n");
    // This list has neither media nor platform/gpu, so the GPU rule is off and rank alone decides:
    // effect is 1 and builtin 5.
    moved.root.write("src/builtin/Builtin.h", "#pragma once\n");
    EXPECT_EQ(moved.plant("src/builtin/A.cpp", "#include \"effect/item/Item.h\"").size(), 0u);
    // The file lies in src/effect/item, which is not declared itself, so its layer is the
    // enclosing "effect".
    auto found = moved.plant("src/effect/item/Item.cpp", "#include \"builtin/Builtin.h\"");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].fileLayer, "effect");
    EXPECT_EQ(found[0].includedLayer, "builtin");
}

TEST(IncludeOrder, RefusesATreeWithoutTheList)
{
    // The file can be read but lacks the expected variable; the empty folder below has no file at
    // all. Both must throw, because a check without an order would find nothing and pass.
    PlantedTree tree("set(SOME_OTHER_LIST foundation edit)\n");
    EXPECT_THROW(findBackwardIncludes(tree.root.path()), std::runtime_error);
    TestSupport::TempFolder empty("vetrel2-layers");
    EXPECT_THROW(findBackwardIncludes(empty.path()), std::runtime_error);
}

TEST(IncludeOrder, TheLongestDeclaredFolderOwnsAPath)
{
    // The shorter "effect" comes first on purpose: taking the first match would give
    // "effect/builtin/B.h" rank 0 instead of 2. "editor/E.h" begins with "edit" but has no slash
    // after it, so it belongs to no folder.
    LayerOrder order({ "effect", "edit", "effect/builtin" });
    EXPECT_EQ(order.rankOf("effect/item/Item.h"), 0u);
    EXPECT_EQ(order.rankOf("effect/builtin/B.h"), 2u);
    EXPECT_EQ(order.rankOf("effect"), 0u);
    EXPECT_EQ(order.rankOf("editor/E.h"), std::nullopt);
    EXPECT_EQ(order.rankOf("support/Helper.h"), std::nullopt);
}
