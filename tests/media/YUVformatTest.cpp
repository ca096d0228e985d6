/*
 * Checks how colour matrices are read from numbered settings, turned into shader blocks and picked
 * by picture height. Most tests feed settings text to InitializeColorTable, through a fake reader,
 * an ini store or the settings service, then read the resulting tables and name maps back. These
 * tables are shared by the whole process and outlive a test, so a test that reads them loads its
 * own first. Small copies of the shader arithmetic then run colours through the blocks, which
 * checks the numbers without a GPU.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/YUVformat.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using Media::YUVformat::ColorTable;
using Sections = std::map<std::string, std::map<int, std::string>>;
using Vec3 = std::array<double, 3>;

// An entry has 11 fields: name, height threshold, then nine coefficients row by row. Here the rows
// give R, G and B from Y, Cb and Cr, so the first reads R = Y + 1.402 × Cr.
const std::string bt601ToRgb = "BT.601,0,1,0,1.402,1,-0.344136,-0.714136,1,1.772,0";
const std::string bt709ToRgb = "BT.709,720,1,0,1.5748,1,-0.187324,-0.468124,1,1.8556,0";
// In this direction the rows give Y, Cb and Cr from R, G and B.
const std::string bt601ToYuv = "BT.601,0,0.299,0.587,0.114,-0.168736,-0.331264,0.5,0.5,-0.418688,-0.081312";
const std::string bt709ToYuv = "BT.709,720,0.2126,0.7152,0.0722,-0.114572,-0.385428,0.5,0.5,-0.454153,-0.045847";

// A settings source over fixed sections that records which keys were asked for.
struct FakeConf {
    Sections sections;
    std::vector<std::string> asked;

    Media::YUVformat::SettingReader reader()
    {
        // The returned function keeps a pointer to this object, so the FakeConf must outlive every
        // call of the reader.
        return [this](const std::string& section, int key) -> std::optional<std::string> {
            // Recorded before the lookup, so that keys which turn out to be missing show up in the
            // list too.
            asked.push_back(section + "." + std::to_string(key));
            auto s = sections.find(section);
            if (s == sections.end())
                return std::nullopt;
            auto k = s->second.find(key);
            if (k == s->second.end())
                return std::nullopt;
            return k->second;
        };
    }
};

void initialize(const Sections& sections)
{
    // The local conf lives until loading is done, which is as long as its reader is needed.
    // Exceptions from loading pass through to the test.
    FakeConf conf { sections, {} };
    Media::YUVformat::InitializeColorTable(conf.reader());
}

// YUV -> RGB as the shader does it: offset on the input, then the matrix.
Vec3 applyInput(const Media::YUVformat::ConversionBlock& block, const Vec3& texel)
{
    // Rows 0 to 2 are the matrix and row 4 is the offset. Row 3 and the fourth column take no part
    // in this sum; BlocksHaveTheShaderLayout checks them.
    Vec3 out {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r] += block.rows[r][c] * (texel[c] + block.rows[4][c]);
    return out;
}

// RGB -> YUV: the matrix, then the offset on the output.
Vec3 applyOutput(const Media::YUVformat::ConversionBlock& block, const Vec3& rgb)
{
    Vec3 out {};
    for (int r = 0; r < 3; ++r) {
        // Starting from the offset adds it once and unscaled, after the matrix in effect. In
        // applyInput the offset goes through the matrix as well, so the two helpers cannot be
        // swapped.
        out[r] = block.rows[4][r];
        for (int c = 0; c < 3; ++c)
            out[r] += block.rows[r][c] * rgb[c];
    }
    return out;
}

void expectNear(const Vec3& actual, const Vec3& expected, double tolerance, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

// Sets nothing but the height, which is enough for findByHeight and chooseEntry. Names and blocks
// keep their defaults.
std::vector<ColorTable> tablesOfHeights(const std::vector<int>& heights)
{
    std::vector<ColorTable> list;
    for (int h : heights) {
        list.emplace_back();
        list.back().height = h;
    }
    return list;
}

} // namespace

TEST(YUVformat, ReadsNumberedKeysUpToTheFirstGap)
{
    TestSupport::LogCapture log;
    // Key 3 is present but key 2 is not, so the entry under key 3 must stay unread.
    FakeConf conf { { { "YUV2RGB", { { 0, bt601ToRgb }, { 1, bt709ToRgb }, { 3, bt709ToRgb } } },
                        { "RGB2YUV", { { 0, bt601ToYuv }, { 1, bt709ToYuv } } } },
        {} };
    Media::YUVformat::InitializeColorTable(conf.reader());

    const auto& toRgb = Media::YUVformat::yuvToRgbTables();
    ASSERT_EQ(toRgb.size(), 2u);
    EXPECT_EQ(toRgb[0].name, L"BT.601");
    EXPECT_EQ(toRgb[1].name, L"BT.709");
    EXPECT_EQ(toRgb[1].height, 720);
    EXPECT_EQ(Media::YUVformat::rgbToYuvTables().size(), 2u);
    EXPECT_EQ(Media::YUVformat::yuvToRgbNames().at(L"BT.709"), 1);
    EXPECT_EQ(Media::YUVformat::rgbToYuvNames().at(L"BT.601"), 0);
    // Pins the order of lookups: each section is read from key 0 until the first missing key,
    // which is asked for once, and YUV2RGB comes before RGB2YUV.
    EXPECT_EQ(conf.asked,
        (std::vector<std::string> { "YUV2RGB.0", "YUV2RGB.1", "YUV2RGB.2", "RGB2YUV.0", "RGB2YUV.1", "RGB2YUV.2" }));
    EXPECT_TRUE(log.contains("INFO", "[YUV2RGB] 1: BT.709"));
    EXPECT_TRUE(log.contains("INFO", "[RGB2YUV] 0: BT.601"));
}

TEST(YUVformat, ReadsSystemConfStore)
{
    TestSupport::LogCapture log;
    System::IniFile conf;
    // Key 3 again lies behind a gap, and the valid entry under [Config] belongs to neither list,
    // so both must be left out of the tables.
    conf.loadMemory(("[YUV2RGB]\n0=" + bt601ToRgb + "\n1=" + bt709ToRgb + "\n3=" + bt709ToRgb
        + "\n[RGB2YUV]\n0=" + bt709ToYuv + "\n[Config]\n4=" + bt601ToYuv + "\n")
                        .c_str());
    Media::YUVformat::InitializeColorTable(conf);
    ASSERT_EQ(Media::YUVformat::yuvToRgbTables().size(), 2u);
    ASSERT_EQ(Media::YUVformat::rgbToYuvTables().size(), 1u);
    EXPECT_EQ(Media::YUVformat::rgbToYuvTables()[0].name, L"BT.709");
    // Looking keys up must not add them to the store.
    EXPECT_EQ(conf.sections().at("YUV2RGB").size(), 3u);
    EXPECT_EQ(conf.sections().at("RGB2YUV").size(), 1u);
}

TEST(YUVformat, ShippedTablesAreInverseAndPickedByHeight)
{
    // The installed system.conf: every output matrix must undo its input matrix.
    TestSupport::LogCapture log;
    System::IniFile conf;
    conf.loadFile(System::toWide(VETREL2_DATA "/system.conf"));
    Media::YUVformat::InitializeColorTable(conf);
    const auto& in = Media::YUVformat::yuvToRgbTables();
    const auto& out = Media::YUVformat::rgbToYuvTables();
    ASSERT_GE(in.size(), 2u);
    // The loop below uses one index for both lists, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(in.size(), out.size());
    EXPECT_EQ(in[Media::YUVformat::findByHeight(in, 480)].name, L"BT.601");
    EXPECT_EQ(in[Media::YUVformat::findByHeight(in, 1080)].name, L"BT.709");
    EXPECT_EQ(out[Media::YUVformat::findByHeight(out, 2160)].name, L"BT.709");
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(in[i].name, out[i].name);
        EXPECT_EQ(in[i].height, out[i].height);
        // Black shows errors in the offsets and white errors in the row sums, while red and the
        // mixed colour also bring the separate coefficients into play.
        for (const Vec3& rgb : { Vec3 { 0, 0, 0 }, Vec3 { 1, 1, 1 }, Vec3 { 1, 0, 0 }, Vec3 { 0.2, 0.7, 0.4 } }) {
            const std::string what = System::toNarrow(in[i].name);
            // Output blocks give Y, Cb, Cr; the 8-bit input blocks take Cb, Y, Cr.
            auto yuv = applyOutput(out[i].limited, rgb);
            expectNear(applyInput(in[i].limited, { yuv[1], yuv[0], yuv[2] }), rgb, 1e-4, what + " limited");
            yuv = applyOutput(out[i].full, rgb);
            expectNear(applyInput(in[i].full, { yuv[1], yuv[0], yuv[2] }), rgb, 1e-4, what + " full");
            // YC48 blocks use the order Y, Cb, Cr on both sides, so the result is passed on
            // without the swap.
            expectNear(applyInput(in[i].yc48, applyOutput(out[i].yc48, rgb)), rgb, 1e-4, what + " yc48");
        }
    }
}

TEST(YUVformat, ReadsSystemConfOfTheSettingsService)
{
    // The user's system.conf replaces one entry; the rest comes from the installed copy.
    TestSupport::LogCapture log;
    TestSupport::TempFolder appData("vetrel2-appdata");
    appData.write("system.conf", "[YUV2RGB]\r\n1=Mine,600,1,0,1.5,1,-0.2,-0.5,1,1.9,0\r\n");
    Setting::SettingService::Locations locations;
    locations.appData = System::toWide(appData.path());
    locations.appInstall = System::toWide(VETREL2_DATA);
    {
        // The service exists for this scope alone, yet the tables are read after it has ended, so
        // they must not refer to anything the service owns.
        System::Singleton<Setting::SettingService>::Hold service(locations);
        Media::YUVformat::InitializeColorTable();
    }
    const auto& in = Media::YUVformat::yuvToRgbTables();
    // One entry is the installed key 0 and the other the user's key 1. The user's file has no
    // RGB2YUV section, so that list comes wholly from the installed copy.
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].name, L"BT.601");
    EXPECT_EQ(in[1].name, L"Mine");
    EXPECT_EQ(in[1].height, 600);
    EXPECT_EQ(Media::YUVformat::rgbToYuvNames().at(L"BT.709"), 1);
}

// Both entries stay in the list and can still be reached by index, but the name leads to index 0,
// so the second cannot be found by name.
TEST(YUVformat, RepeatedNameKeepsTheFirstEntry)
{
    TestSupport::LogCapture log;
    initialize({ { "YUV2RGB", { { 0, bt601ToRgb }, { 1, "BT.601,720,1,0,0,1,0,0,1,0,0" } } },
        { "RGB2YUV", { { 0, bt601ToYuv } } } });
    EXPECT_EQ(Media::YUVformat::yuvToRgbTables().size(), 2u);
    EXPECT_EQ(Media::YUVformat::yuvToRgbNames().size(), 1u);
    EXPECT_EQ(Media::YUVformat::yuvToRgbNames().at(L"BT.601"), 0);
}

TEST(YUVformat, MalformedEntriesThrowAndKeepTheTables)
{
    TestSupport::LogCapture log;
    // Loads good BT.601 tables first. The failing loads below carry BT.709 under key 0, so a table
    // that was replaced in spite of the error would show by its name.
    initialize({ { "YUV2RGB", { { 0, bt601ToRgb } } }, { "RGB2YUV", { { 0, bt601ToYuv } } } });
    const std::string bad[] = {
        "BT.601,0,1,0,1.402,1,-0.344136,-0.714136,1,1.772", // 10 fields
        "BT.601,0,1,0,1.402,1,-0.344136,-0.714136,1,1.772,0,0", // 12 fields
        "BT.601,abc,1,0,1.402,1,-0.344136,-0.714136,1,1.772,0", // height not a number
        "BT.601,0,1,0,x,1,-0.344136,-0.714136,1,1.772,0", // coefficient not a number
        "BT.601,0,1,0,1.402,1,-0.344136,,1,1.772,0", // empty coefficient
        "",
    };
    for (const auto& value : bad) {
        for (const char* section : { "YUV2RGB", "RGB2YUV" }) {
            // Built anew in each pass, so one bad entry does not carry over into the next case.
            Sections sections { { "YUV2RGB", { { 0, bt709ToRgb } } }, { "RGB2YUV", { { 0, bt709ToYuv } } } };
            // The bad entry sits behind a valid one, and in half the cases in the section that is
            // read second. The old tables must therefore survive even when a whole list has
            // already been parsed. An empty value counts as malformed, not as the gap that ends a
            // list.
            sections[section][1] = value;
            try {
                initialize(sections);
                ADD_FAILURE() << "no exception for " << value;
            } catch (const std::exception& e) {
                const std::string text = e.what();
                EXPECT_NE(text.find("yuv color setting invalid"), std::string::npos) << text;
                EXPECT_NE(text.find("[Note]\n" + value + "\n"), std::string::npos) << text;
                EXPECT_NE(text.find("Media::YUVformat::ColorValues::ColorValues"), std::string::npos) << text;
            }
            EXPECT_EQ(Media::YUVformat::yuvToRgbTables().at(0).name, L"BT.601");
            EXPECT_EQ(Media::YUVformat::rgbToYuvTables().at(0).name, L"BT.601");
        }
    }
}

TEST(YUVformat, EmptyListFailsStartUp)
{
    TestSupport::LogCapture log;
    // Each list needs at least one entry of its own. In the third case key 1 does not help,
    // because reading stops at the missing key 0.
    const Sections cases[] = {
        { { "RGB2YUV", { { 0, bt601ToYuv } } } },
        { { "YUV2RGB", { { 0, bt601ToRgb } } } },
        { { "YUV2RGB", { { 1, bt601ToRgb } } }, { "RGB2YUV", { { 0, bt601ToYuv } } } }, // no key 0
        {},
    };
    for (const auto& sections : cases) {
        try {
            initialize(sections);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("no yuv color setting"), std::string::npos) << e.what();
        }
    }
}

TEST(YUVformat, ParsesNameHeightAndCoefficients)
{
    // The first three bytes are the UTF-8 form of U+65B0. The space after \xb0 also ends the
    // escape: without it the B of BT would be taken as a further hex digit. Spaces around numbers,
    // a plus sign and an exponent are accepted, while the space inside the name is kept.
    const Media::YUVformat::ColorValues values("\xe6\x96\xb0 BT, 1080 ,1e0, -0.5 ,+2,3,4,5,6,7,8.25");
    EXPECT_EQ(values.name, L"\u65b0 BT");
    EXPECT_EQ(values.height, 1080);
    EXPECT_EQ(values.coefficients, (std::array<double, 9> { 1, -0.5, 2, 3, 4, 5, 6, 7, 8.25 }));
}

TEST(YUVformat, BlocksHaveTheShaderLayout)
{
    TestSupport::LogCapture log;
    // The coefficients 1 to 9 all differ, so a value in the wrong place shows: the rows are 1 2 3,
    // 4 5 6 and 7 8 9.
    initialize(
        { { "YUV2RGB", { { 0, "M,0,1,2,3,4,5,6,7,8,9" } } }, { "RGB2YUV", { { 0, "M,0,1,2,3,4,5,6,7,8,9" } } } });
    const auto& in = Media::YUVformat::yuvToRgbTables().at(0);
    const auto& out = Media::YUVformat::rgbToYuvTables().at(0);
    for (const auto* block : { &in.limited, &in.full, &in.yc48, &out.limited, &out.full, &out.yc48 }) {
        EXPECT_EQ(block->rows[3], (std::array<float, 4> { 0, 0, 0, 1 }));
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(block->rows[r][3], 0.0f);
        EXPECT_EQ(block->rows[4][3], 0.0f);
    }
    // 8-bit input blocks take Cb, Y, Cr: the matrix's first two columns swap.
    EXPECT_EQ(in.full.rows[1], (std::array<float, 4> { 5, 4, 6, 0 }));
    // In YC48 1.0 is stored as 4096, while a signed normalised texel divides by 32767, so the
    // input matrix is scaled by 32767 / 4096. Coefficient 7 becomes about 55.998.
    EXPECT_EQ(in.yc48.rows[2][0], static_cast<float>(7 * 32767.0 / 4096));
    EXPECT_EQ(out.full.rows[2], (std::array<float, 4> { 7, 8, 9, 0 }));
    // Limited range spans 219 codes for Y and 224 for Cb and Cr, so the first output row is scaled
    // by 219 / 255 and the chroma rows by 224 / 255.
    EXPECT_EQ(out.limited.rows[0][0], static_cast<float>(1 * 219.0 / 255));
    EXPECT_EQ(out.limited.rows[1][0], static_cast<float>(4 * 224.0 / 255));
}

TEST(YUVformat, BlocksConvertKnownColours)
{
    TestSupport::LogCapture log;
    initialize({ { "YUV2RGB", { { 0, bt601ToRgb } } }, { "RGB2YUV", { { 0, bt601ToYuv } } } });
    const auto& in = Media::YUVformat::yuvToRgbTables().at(0);
    const auto& out = Media::YUVformat::rgbToYuvTables().at(0);
    const double e = 1e-5;

    // Inputs are texel values: 8-bit code / 255 in the order Cb, Y, Cr; YC48 as 16-bit
    // signed normalised in the order Y, Cb, Cr.
    expectNear(applyInput(in.limited, { 128.0 / 255, 235.0 / 255, 128.0 / 255 }), { 1, 1, 1 }, e, "limited white");
    expectNear(applyInput(in.limited, { 128.0 / 255, 16.0 / 255, 128.0 / 255 }), { 0, 0, 0 }, e, "limited black");
    expectNear(applyInput(in.full, { 128.0 / 255, 1, 128.0 / 255 }), { 1, 1, 1 }, e, "full white");
    expectNear(applyInput(in.full, { 128.0 / 255, 0, 128.0 / 255 }), { 0, 0, 0 }, e, "full black");
    expectNear(applyInput(in.yc48, { 4096.0 / 32767, 0, 0 }), { 1, 1, 1 }, e, "yc48 white");
    // Full-range red: Y 0.299, Cb -0.168736, Cr 0.5.
    expectNear(
        applyInput(in.full, { 128.0 / 255 - 0.168736, 0.299, 128.0 / 255 + 0.5 }), { 1, 0, 0 }, 1e-4, "full red");
    expectNear(applyInput(in.yc48, { 0.299 * 4096 / 32767, -0.168736 * 4096 / 32767, 0.5 * 4096 / 32767 }), { 1, 0, 0 },
        1e-4, "yc48 red");

    // White has Y = 1 and no chroma: 16 + 219 gives code 235, and both chroma values rest at their
    // centre, 128.
    expectNear(applyOutput(out.limited, { 1, 1, 1 }), { 235.0 / 255, 128.0 / 255, 128.0 / 255 }, e, "to limited white");
    expectNear(applyOutput(out.limited, { 0, 0, 0 }), { 16.0 / 255, 128.0 / 255, 128.0 / 255 }, e, "to limited black");
    expectNear(applyOutput(out.full, { 1, 1, 1 }), { 1, 128.0 / 255, 128.0 / 255 }, e, "to full white");
    expectNear(applyOutput(out.yc48, { 1, 1, 1 }), { 4096.0 / 32767, 0, 0 }, e, "to yc48 white");
    // Blue takes the last column of the matrix: Y is 16 + 24.966 = 40.966 and Cb 128 + 112 = 240,
    // the top of the chroma range.
    expectNear(applyOutput(out.limited, { 0, 0, 1 }),
        { (16 + 219 * 0.114) / 255, (128 + 224 * 0.5) / 255, (128 - 224 * 0.081312) / 255 }, e, "to limited blue");
}

TEST(YUVformat, FindByHeight)
{
    struct Case {
        std::vector<int> heights;
        int height, expected;
    };
    // The results fit a search that starts at entry 0 and moves to an entry whose threshold is at
    // most the height and not below that of the entry held. So { 720, 0 } at height 480 stays at
    // 0, although the second threshold fits. An empty list also gives 0, so a caller must check
    // for that before indexing.
    const Case cases[] = {
        { { 0, 720, 1080 }, 1000, 1 },
        { { 0, 720, 1080 }, 1080, 2 },
        { { 0, 720, 1080 }, 480, 0 },
        { { 0, 720, 1080 }, 4320, 2 },
        { { 720, 0 }, 480, 0 },
        { { 720, 0 }, 1000, 0 },
        { { 0, 720, 720 }, 800, 2 }, // the later entry on equal thresholds
        { { 0, 1080, 720 }, 1000, 2 },
        { { 1080 }, 100, 0 },
        { {}, 100, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Media::YUVformat::findByHeight(tablesOfHeights(c.heights), c.height), c.expected)
            << c.heights.size() << " entries, height " << c.height;
}

TEST(YUVformat, ChooseEntry)
{
    const auto list = tablesOfHeights({ 0, 720, 1080 });
    struct Case {
        int colorSpace, height, expected;
    };
    const Case cases[] = {
        { 0, 1000, 1 }, // automatic: by height
        { 1, 1080, 0 }, // chosen: colour space - 1
        { 3, 480, 2 }, { 9, 480, 2 }, // past the list: the last entry
        { -4, 1080, 2 }, // negative (a damaged file) counts as automatic
    };
    for (const auto& c : cases)
        EXPECT_EQ(Media::YUVformat::chooseEntry(list, c.colorSpace, c.height), c.expected) << c.colorSpace;
    // An empty list gives -1 here, unlike the 0 of findByHeight, so the result must be checked
    // before it is used as an index.
    EXPECT_EQ(Media::YUVformat::chooseEntry({}, 1, 480), -1);
}
