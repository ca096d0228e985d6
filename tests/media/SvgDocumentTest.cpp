// SVG figures: recolouring of single-colour drawings, sizing, the white default fill,
// and clear failures for unreadable files (GPU parts skipped without a device).
#include "media/SvgDocument.h"

#include <gtest/gtest.h>

#include <optional>

#include "GoldenImage.h"
#include "GpuMediaTest.h"
#include "foundation/Exception.h"
#include "foundation/StringHelper.h"
#include "media/ResourceBuffer.h"
#include "support/LogCapture.h"

using Media::SvgDocument;
using TestSupport::Rgba;

namespace {

// VETREL2_FIXTURES is the fixture root supplied by the build; the joined path is widened because
// SvgDocument takes wide file names.
std::wstring fixture(const char* name) { return System::toWide(std::string(VETREL2_FIXTURES) + "/svg/" + name); }

TEST(SvgDocumentTest, FindsWhetherTheDrawingHasOneColour)
{
    EXPECT_TRUE(SvgDocument(fixture("mono.svg")).isMonochrome());
    EXPECT_FALSE(SvgDocument(fixture("two-colours.svg")).isMonochrome());
    EXPECT_TRUE(SvgDocument(fixture("mono.svg")).isSized());
    EXPECT_FALSE(SvgDocument(fixture("no-fill.svg")).isSized());
}

TEST(SvgDocumentTest, UnreadableFilesGiveAClearError)
{
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c :
        { Case { "malformed.svg", "not a valid SVG drawing" }, Case { "missing.svg", "cannot be opened" } }) {
        // Reaching ADD_FAILURE means the constructor accepted the file. An exception of another
        // type isn't caught here and fails the test through GoogleTest.
        try {
            SvgDocument document(fixture(c.file));
            ADD_FAILURE() << c.file;
        } catch (const System::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message has to name the file as well as the reason.
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
        // The same files make canLoadFile answer false instead of throwing.
        EXPECT_FALSE(SvgDocument::canLoadFile(fixture(c.file)));
    }
    EXPECT_TRUE(SvgDocument::canLoadFile(fixture("mono.svg")));
}

TEST(SvgDocumentTest, OnlyTheSvgExtensionIsSupported)
{
    // Case is ignored, but the whole extension must match: a longer one starting with "svg" fails,
    // and so does a bare name without a dot.
    EXPECT_TRUE(SvgDocument::isSupportedExtension(L"a/b.SVG"));
    EXPECT_FALSE(SvgDocument::isSupportedExtension(L"a/b.svgz"));
    EXPECT_FALSE(SvgDocument::isSupportedExtension(L"svg"));
}

// The colours the drawings are given.
const float orange[4] = { 1, 0.5f, 0, 1 };
const float red[4] = { 1, 0, 0, 1 };

class SvgDocumentGpu : public TestSupport::GpuMediaTest {
protected:
    // The drawing rendered width × height in the colour and read back; none where no
    // buffer came of it.
    static std::optional<TestSupport::Image> drawn(
        const char* file, uint32_t width, uint32_t height, const float* colour)
    {
        // An empty result is passed on as nullopt, so each test can stop at ASSERT_TRUE before it
        // reads pixels.
        const auto buffer = SvgDocument::renderToResourceBuffer(fixture(file), width, height, colour, {});
        if (!buffer)
            return std::nullopt;
        return TestSupport::readImage(buffer->getTexture());
    }
};

TEST_F(SvgDocumentGpu, MonochromeDrawingIsRecolouredAndResized)
{
    const auto image = drawn("mono.svg", 40, 40, orange);
    ASSERT_TRUE(image);
    EXPECT_TRUE(MediaTest::matchesGolden("svg-recoloured-40", *image, 0.02f));
}

TEST_F(SvgDocumentGpu, TwoColourDrawingKeepsItsColours)
{
    // Orange is passed but must have no effect: it has green 0.5 and blue 0, so recolouring would
    // fail both checks below. The two points lie in the left and right halves of the 20-pixel
    // image.
    const auto image = drawn("two-colours.svg", 20, 20, orange);
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->at(5, 10).g, 1.0f, 0.01f);
    EXPECT_NEAR(image->at(15, 10).b, 1.0f, 0.01f);
}

TEST_F(SvgDocumentGpu, DrawingWithoutFillTakesTheColour)
{
    const auto image = drawn("no-fill.svg", 30, 30, red);
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->at(15, 15).r, 1.0f, 0.01f);
    // Green tells red from white: a shape left with the white default fill would also have red at
    // 1, but green at 1 too.
    EXPECT_NEAR(image->at(15, 15).g, 0.0f, 0.01f);
    // The corner lies outside the shape and must stay transparent, so the colour fills the drawing
    // and not the whole image.
    EXPECT_NEAR(image->at(0, 0).a, 0.0f, 0.01f);
}

TEST_F(SvgDocumentGpu, MalformedDrawingGivesNoBuffer)
{
    // Set up before the render call so that it can collect what that call logs.
    TestSupport::LogCapture log;
    // Unlike the constructor, which throws for this file, rendering returns no buffer and reports
    // the reason in the log.
    EXPECT_FALSE(SvgDocument::renderToResourceBuffer(fixture("malformed.svg"), 30, 30, red, {}));
    bool warned = false;
    for (const TestSupport::LoggedLine& line : log.lines())
        warned = warned || line.text.find("not a valid SVG drawing") != std::string::npos;
    EXPECT_TRUE(warned);
}

} // namespace
