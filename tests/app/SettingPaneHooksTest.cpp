// The file dialog of the setting pane's rows reads the items' filter defines: display
// texts and pattern lists, each ended by a NUL.
#include <gtest/gtest.h>

#include "app/SettingPaneHooks.h"

namespace {

TEST(SettingPaneHooks, FilterDefinesBecomeTheDialogsFilters)
{
    using Filters = std::vector<std::pair<std::wstring, std::wstring>>;
    struct Case {
        std::wstring define;
        Filters filters;
    } cases[] = {
        { std::wstring(L"Image (*.png)\0*.png;*.jpg\0", 26), { { L"Image (*.png)", L"*.png;*.jpg" } } },
        { std::wstring(L"A\0*.a\0B\0*.b\0", 12), { { L"A", L"*.a" }, { L"B", L"*.b" } } },
        { std::wstring(L"A\0*.a\0Lone\0", 11), { { L"A", L"*.a" } } }, // a text without patterns
        { L"", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dialog::SettingPaneHooks::splitFilter(c.define), c.filters) << c.define.size();
}

} // namespace
