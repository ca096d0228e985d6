// Movement parameter presets: names from single- and multi-line files, the built-in file
// first, duplicates refused, a bad number ending its file, and the user's files taken in
// name order whatever order the folder lists them in.
#include <gtest/gtest.h>

#include "effect/preset/MovementParamsDefine.h"
#include "effect/preset/MovementParamsManager.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"

namespace {

using Effect::MovementParamsManager;

class MovementParamsManagerTest : public ::testing::Test {
public:
    std::vector<std::wstring> load()
    {
        manager.load();
        std::vector<std::wstring> names;
        for (const auto* define : manager.getSortedList())
            names.push_back(define->name);
        return names;
    }

    TestSupport::TempFolder install;
    TestSupport::TempFolder defaults;
    std::vector<std::wstring> errors;
    MovementParamsManager manager { [this](const std::wstring& text) { errors.push_back(text); },
        System::toWide(install.path()), System::toWide(defaults.path()) };
};

TEST_F(MovementParamsManagerTest, KeyValueLines)
{
    const auto pairs = MovementParamsManager::parseKeyValues("a=1\r\n;c=2\r\n\r\nb=2=3\r\nnone\r\nd=\r\n");
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>> { { "a", "1" }, { "d", "" } }));
}

TEST_F(MovementParamsManagerTest, NamesOrderAndDuplicates)
{
    install.write("preset.params", "a=1,2\r\nb=3\r\nWave=9\r\n");
    // Written in an order the folder listing need not keep; the names decide.
    defaults.write("Zed.params", "params=5\r\n");
    defaults.write("Set.params", "a=1\r\nb=0.25,1,0\r\n");
    defaults.write("Wave.params", "params=7\r\n");
    defaults.write("Bad.params", "x=1\r\ny=1,,2\r\nz=3\r\n");
    EXPECT_EQ(load(), (std::vector<std::wstring> { L"a", L"b", L"Wave", L"x@Bad", L"a@Set", L"b@Set", L"Zed" }));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(L"Bad.params"), std::wstring::npos); // the empty piece ends the file
    EXPECT_EQ(errors[1], L"Failed to register movement params. [Wave]\n\nDuplicate params with the same key exist.");
    const auto list = manager.getSortedList();
    EXPECT_EQ(list[5]->values, (std::vector<double> { 0.25, 1, 0 }));
    EXPECT_EQ(list[2]->values, (std::vector<double> { 9 })); // the built-in Wave stays
}

} // namespace

namespace {

TEST_F(MovementParamsManagerTest, SavedFilesHoldOneLineAndLoadBack)
{
    struct Row {
        std::vector<double> values;
        std::string text;
    };
    for (const Row& row : std::vector<Row> {
             { {}, "params=\r\n" },
             { { 0.25, 1, 0, 0.5, 1, 0.498099 }, "params=0.25,1,0,0.5,1,0.498099\r\n" },
             { { -0.125, 12.5, 100 }, "params=-0.125,12.5,100\r\n" },
         }) {
        const std::wstring path = System::toWide(defaults.path()) + L"/曲線.params";
        ASSERT_TRUE(Effect::MovementParamsDefine::saveMovementParamsFile(path, row.values));
        EXPECT_EQ(TestSupport::readFile(defaults.path() + "/曲線.params"), row.text);
        load();
        const auto list = manager.getSortedList();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->name, L"曲線");
        EXPECT_EQ(list[0]->values, row.values);
    }
    // A folder that does not exist: the save fails and leaves nothing behind.
    EXPECT_FALSE(Effect::MovementParamsDefine::saveMovementParamsFile(
        System::toWide(defaults.path()) + L"/missing/x.params", { 1 }));
    EXPECT_TRUE(errors.empty());
}

} // namespace
