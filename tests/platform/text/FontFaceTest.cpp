// Fonts of text objects on the fonts the set-up installs (Noto Sans CJK JP, DejaVu Sans).
#include "platform/text/FontFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "platform/text/FontCollection.h"

namespace Platform::Text {
namespace {

// These tests run the font list and FontFace against the installed fonts. The helper scans the
// system families for an exact English name, and the JapaneseFace fixture opens the first face of
// the CJK family anew for each of its tests. From there the tests go from character to glyph index
// and from glyph index to metrics or outline. The helper returns a pointer into the list that
// systemFamilies() gives, so it relies on that list staying alive. A missing family gives null,
// which SetUp turns into a fatal failure, and the test body then does not run.
const FamilyRecord* family(const std::string& name)
{
    for (const FamilyRecord& record : FontCollection::systemFamilies())
        if (FontCollection::findName(record.names, "en") == name)
            return &record;
    return nullptr;
}

TEST(FontCollectionTest, ListsTheJapaneseFamilyWithRegularAndBold)
{
    const FamilyRecord* cjk = family("Noto Sans CJK JP");
    ASSERT_NE(cjk, nullptr);
    ASSERT_FALSE(cjk->faces.empty());
    EXPECT_TRUE(std::any_of(cjk->faces.begin(), cjk->faces.end(), [](const FaceRecord& f) { return f.weight == 400; }));
    EXPECT_TRUE(std::any_of(cjk->faces.begin(), cjk->faces.end(), [](const FaceRecord& f) { return f.weight == 700; }));
}

TEST(FontCollectionTest, FindsNamesByLanguage)
{
    // Two entries share the tag "en", so the third argument decides between them: without it the
    // first, Gothic, is expected, and with true the last, Gothic Light.
    const std::vector<std::pair<std::string, std::string>> names
        = { { "en", "Gothic" }, { "ja", "ゴシック" }, { "en", "Gothic Light" } };
    // The list holds only "ja", so a region after the language must not prevent the match. The
    // "en-us" lookup expects the same.
    EXPECT_EQ(FontCollection::findName(names, "ja-JP"), "ゴシック");
    EXPECT_EQ(FontCollection::findName(names, "en-us"), "Gothic");
    EXPECT_EQ(FontCollection::findName(names, "en", true), "Gothic Light");
    // A language that is not in the list gives an empty name, not the English one.
    EXPECT_EQ(FontCollection::findName(names, "fr"), "");
}

class JapaneseFace : public ::testing::Test {
protected:
    void SetUp() override
    {
        const FamilyRecord* cjk = family("Noto Sans CJK JP");
        ASSERT_NE(cjk, nullptr);
        // At size 100 one em is 100 units, which the full-width advance checks below rely on.
        face = std::make_unique<FontFace>(cjk->faces.front().file, cjk->faces.front().index, 100.0f, false, false);
    }
    std::unique_ptr<FontFace> face;
};

TEST_F(JapaneseFace, HasJapaneseGlyphsWithOutlines)
{
    for (const char32_t c : { U'あ', U'漢', U'A' }) {
        const uint32_t glyph = face->glyphIndex(c);
        // Glyph 0 is the font's missing-glyph shape, and it can have an outline and an advance of
        // its own, so the later checks would prove nothing without this one.
        ASSERT_NE(glyph, 0u);
        EXPECT_FALSE(face->outline(glyph, 0, 0).empty());
        const GlyphMetrics metrics = face->glyphMetrics(glyph);
        EXPECT_GT(metrics.advanceWidth, 0.0f);
    }
    // Full-width kana advance one em, both across and down.
    const GlyphMetrics kana = face->glyphMetrics(face->glyphIndex(U'あ'));
    EXPECT_NEAR(kana.advanceWidth, 100.0f, 0.01f);
    EXPECT_NEAR(kana.advanceHeight, 100.0f, 0.01f);
    EXPECT_GT(face->metrics().ascent, 50.0f);
    EXPECT_GT(face->metrics().strikethroughThickness, 0.0f);
}

TEST_F(JapaneseFace, VerticalTextUsesVerticalForms)
{
    // Punctuation and the long vowel mark have their own vertical forms; kanji do not.
    for (const char32_t c : { U'、', U'。', U'ー', U'「' })
        EXPECT_NE(face->verticalGlyphIndex(c), face->glyphIndex(c)) << static_cast<uint32_t>(c);
    EXPECT_EQ(face->verticalGlyphIndex(U'漢'), face->glyphIndex(U'漢'));
}

TEST_F(JapaneseFace, OutlineIsPlacedAtTheOrigin)
{
    const Platform::Paint::Path path = face->outline(face->glyphIndex(U'A'), 10, 200);
    // y grows downwards, so the greatest y is the lowest point. Starting at 0, well above the
    // baseline at 200, cannot hide a glyph placed too high.
    double lowest = 0;
    for (const auto& element : path.elements())
        if (element.verb != Platform::Paint::Path::Verb::close)
            lowest = std::max(lowest, element.points[0].y);
    // Capital A sits on the baseline: nothing below y = 200.
    EXPECT_NEAR(lowest, 200.0, 0.5);
}

// Faces of one file share its opened face and glyph figures: each size still scales
// them to its own, and a bold face widens only its own advances.
TEST_F(JapaneseFace, FacesOfOneFileKeepTheirOwnSizes)
{
    const FamilyRecord* cjk = family("Noto Sans CJK JP");
    const FaceRecord& record = cjk->faces.front();
    const FontFace half(record.file, record.index, 50, false, false);
    const FontFace bold(record.file, record.index, 100, true, false);
    for (const char32_t c : { U'あ', U'A', U'g' }) {
        const GlyphMetrics full = face->glyphMetrics(face->glyphIndex(c));
        const GlyphMetrics small = half.glyphMetrics(half.glyphIndex(c));
        // Half the size must give half of each figure: a kana that advances 100 at size 100
        // advances 50 here, and 50 * 2 is 100 again.
        EXPECT_NEAR(small.advanceWidth * 2, full.advanceWidth, 0.01f) << static_cast<uint32_t>(c);
        EXPECT_NEAR(small.leftBearing * 2, full.leftBearing, 0.01f) << static_cast<uint32_t>(c);
        EXPECT_NEAR(small.verticalOrigin * 2, full.verticalOrigin, 0.01f) << static_cast<uint32_t>(c);
        EXPECT_NEAR(half.metrics().ascent * 2, face->metrics().ascent, 0.01f);
        EXPECT_GT(bold.glyphMetrics(bold.glyphIndex(c)).advanceWidth, full.advanceWidth);
        // Asked again (from the kept figures), a glyph measures as the first time.
        const GlyphMetrics again = face->glyphMetrics(face->glyphIndex(c));
        EXPECT_EQ(again.advanceWidth, full.advanceWidth);
        EXPECT_EQ(again.bottomBearing, full.bottomBearing);
    }
}

// A face in use stays usable while many other faces are opened after it (and the kept
// ones make way), and faces of one file serve several threads at once.
TEST_F(JapaneseFace, StaysUsableAmongManyFacesAndThreads)
{
    const uint32_t glyph = face->glyphIndex(U'漢');
    // The element count stands for the outline, so it can be compared again after the other faces
    // have been opened.
    const size_t points = face->outline(glyph, 0, 0).elements().size();
    // Keyed by file and index, so a face that several families list is opened once. The size test
    // comes first and stops both inserting and opening at 20 faces.
    std::set<std::pair<std::string, int>> opened;
    for (const FamilyRecord& record : FontCollection::systemFamilies())
        for (const FaceRecord& other : record.faces)
            if (opened.size() < 20 && opened.insert({ other.file, other.index }).second)
                FontFace(other.file, other.index, 12, false, false).glyphMetrics(1);
    EXPECT_GT(opened.size(), 10u) << "the set-up installs several font files";
    EXPECT_EQ(face->outline(glyph, 0, 0).elements().size(), points);

    const FamilyRecord* cjk = family("Noto Sans CJK JP");
    const FaceRecord& record = cjk->faces.front();
    const std::u32string text = U"縦書きのテスト、漢字とかな。ABCxyz";
    std::vector<float> expected;
    // Taken on this thread before the others start, at the same size they use, so they can compare
    // for exact equality.
    for (const char32_t c : text)
        expected.push_back(face->glyphMetrics(face->verticalGlyphIndex(c)).advanceWidth);
    // One counter for each thread: a thread writes only its own element, so the counters need no
    // lock, and they are read after the joins.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < mismatches.size(); ++t)
        threads.emplace_back([&, t] {
            // Each thread makes its own FontFace, so what the threads have in common is whatever
            // the faces of one file share underneath.
            const FontFace own(record.file, record.index, 100, false, false);
            for (int round = 0; round < 50; ++round)
                for (size_t i = 0; i < text.size(); ++i) {
                    const uint32_t g = own.verticalGlyphIndex(text[i]);
                    own.outline(g, 0, 0);
                    if (own.glyphMetrics(g).advanceWidth != expected[i])
                        ++mismatches[t];
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(FontFaceTest, MissingFileGivesAClearError)
{
    try {
        FontFace face("/nonexistent/font.ttf", 0, 10, false, false);
        // Reached only if the constructor did not throw. FAIL returns from the test and throws
        // nothing, so the catch below does not swallow it.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
    }
}

} // namespace
} // namespace Platform::Text
