// The font table on the fonts the set-up installs: names, bold and italic, fallback
// for unknown names, and both sorted lists.
#include "media/FontManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/text/Collation.h"

namespace Media {
namespace {

// Looks up fonts in a FontManager made for Japanese with one default family, and checks the faces,
// the simulation flags and the sorted lists it returns. The expected weights and flags describe
// the installed fonts, so another font set can change the results without a change in the code.
// The locale test stands apart: it needs no manager, but it changes the process environment and
// has to put it back.
class FontManagerTest : public ::testing::Test {
protected:
    FontManager fonts { "ja-JP", L"Noto Sans CJK JP" };
};

TEST_F(FontManagerTest, RegistersTheJapaneseFamilyUnderItsName)
{
    const FontDefine* cjk = fonts.find(L"Noto Sans CJK JP");
    ASSERT_NE(cjk, nullptr);
    EXPECT_EQ(cjk->face->weight, 400);
    EXPECT_FALSE(cjk->face->italic);
    // The family has no Japanese name here, so its menu entry starts hidden.
    EXPECT_EQ(cjk->hide, 1);
    // The bold face has no entry under its own full name; the next test reaches it through the
    // family name and the bold flag.
    EXPECT_EQ(fonts.find(L"Noto Sans CJK JP Bold"), nullptr);
}

TEST_F(FontManagerTest, BoldAndItalicChooseOrSimulateFaces)
{
    struct Case {
        bool bold, italic;
        int weight;
        bool simulateBold, simulateItalic;
    };
    // The family supplies real faces of weight 400 and 700, so bold is never simulated. It gives
    // no italic face, so bold italic is the 700 face with a simulated slant.
    for (const Case& c : { Case { false, false, 400, false, false }, Case { true, false, 700, false, false },
             Case { false, true, 400, false, true }, Case { true, true, 700, false, true } }) {
        const FontChoice choice = fonts.getFont(L"Noto Sans CJK JP", c.bold, c.italic);
        ASSERT_NE(choice.face, nullptr);
        EXPECT_EQ(choice.face->weight, c.weight) << c.bold << c.italic;
        EXPECT_EQ(choice.simulateBold, c.simulateBold);
        EXPECT_EQ(choice.simulateItalic, c.simulateItalic);
    }
}

TEST_F(FontManagerTest, UnknownNameFallsBackToTheDefaultFamily)
{
    const FontChoice choice = fonts.getFont(L"No Such Font", false, false);
    ASSERT_NE(choice.face, nullptr);
    EXPECT_EQ(choice.face, fonts.find(L"Noto Sans CJK JP")->face);
    // The fallback keeps the requested style: bold on an unknown name still gives the default
    // family's 700 face.
    EXPECT_EQ(fonts.getFont(L"No Such Font", true, false).face->weight, 700);
}

TEST_F(FontManagerTest, ListsAreSortedByNameAndByOrder)
{
    const std::vector<const FontDefine*> byName = fonts.getFontListByName();
    ASSERT_GT(byName.size(), 3u);
    // Names may compare as equal, so neighbours need only be in non-descending order. The order
    // numbers below must strictly rise, which also rules out duplicates.
    for (size_t i = 1; i < byName.size(); ++i)
        EXPECT_LE(Platform::Text::Collation::compareNames(byName[i - 1]->name, byName[i]->name), 0);
    const std::vector<const FontDefine*> byOrder = fonts.getSortedFontList();
    ASSERT_EQ(byOrder.size(), byName.size());
    for (size_t i = 1; i < byOrder.size(); ++i)
        EXPECT_LT(byOrder[i - 1]->order, byOrder[i]->order);
}

TEST(FontManagerLocaleTest, ReadsTheUserLocaleFromTheEnvironment)
{
    const char* saved = std::getenv("LC_ALL");
    // The text is copied before the first setenv, which may invalidate the pointer from getenv.
    // Afterwards the pointer serves just to tell whether the variable was set.
    const std::string previous = saved ? saved : "";
    // The underscore becomes a hyphen and whatever follows a dot or an at sign is dropped, while C
    // and POSIX name no language and give an empty string.
    const std::pair<const char*, const char*> cases[]
        = { { "ja_JP.UTF-8", "ja-JP" }, { "en_US@euro", "en-US" }, { "C", "" }, { "POSIX", "" } };
    for (const auto& [value, expected] : cases) {
        setenv("LC_ALL", value, 1);
        EXPECT_EQ(FontManager::environmentLocale(), expected) << value;
    }
    // A variable that was unset must be removed again, since setting it to an empty string would
    // leave a different environment for later tests.
    if (saved)
        setenv("LC_ALL", previous.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

} // namespace
} // namespace Media
