// Style brushes from the "Color" section: how each kind of entry reads its colour, the
// error of a missing key, and the shipped style.conf holding every key.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "window/StyleBrushList.h"

namespace {

using Window::StyleBrush;
using Window::StyleBrushList;

// Looks an entry up by name so that the cases can name entries as text. An unknown name marks the
// test as failed and returns entry 0, so the caller carries on with a valid id.
int find(const std::string& name)
{
    for (int id = 0; id < StyleBrushList::count; ++id)
        if (name == StyleBrushList::entryName(id))
            return id;
    ADD_FAILURE() << "no entry " << name;
    return 0;
}

TEST(StyleBrushList, EachEntryKindReadsItsColour)
{
    System::IniFile style;
    style.loadMemory("[Color]\n"
                     "Background=102030\n"
                     "Border=FF000080\n"
                     "FooterProgress=112233\n"
                     "ObjectVideo=000000,808080,FFFFFF\n"
                     "ObjectAudio=FF0000,00FF00\n"
                     "LevelMeterRed=FF0000,00FF0080\n");
    StyleBrushList brushes(style);
    struct Case {
        const char* entry;
        StyleBrush::Kind kind;
        uint32_t start;
        uint32_t end;
    };
    // The file writes RRGGBB, taken as opaque, or RRGGBBAA, while the expected values are ARGB:
    // FF000080 is 0x80FF0000, and BorderHalf halves its alpha 0x80 to 0x40. LevelMeterRed1 takes
    // the second colour of its list.
    const Case cases[] = {
        { "Background", StyleBrush::Kind::solid, 0xFF102030, 0xFF102030 },
        { "BorderHalf", StyleBrush::Kind::solid, 0x40FF0000, 0x40FF0000 },
        { "FooterProgress1", StyleBrush::Kind::solid, 0xFF112233, 0xFF112233 }, // one colour serves both
        { "LevelMeterRed1", StyleBrush::Kind::solid, 0x8000FF00, 0x8000FF00 },
        { "ObjectVideo", StyleBrush::Kind::gradient, 0xFF000000, 0xFFFFFFFF }, // first and last of three
        { "ObjectAudioFade", StyleBrush::Kind::gradient, 0x0000FF00, 0xFF00FF00 }, // last colour, from clear
    };
    for (const Case& c : cases) {
        const StyleBrush& brush = brushes.get(find(c.entry));
        EXPECT_EQ(brush.kind, c.kind) << c.entry;
        EXPECT_EQ(brush.argb(), c.start) << c.entry;
        // argb() converts the start colour, so the end colour is checked through a copy whose
        // start is replaced by it.
        StyleBrush endOnly = brush;
        endOnly.start = brush.end;
        EXPECT_EQ(endOnly.argb(), c.end) << c.entry;
    }
}

TEST(StyleBrushList, AMissingOrMalformedKeyThrowsAtFirstUseAndLaterEntriesStillWork)
{
    System::IniFile style;
    style.loadMemory("[Color]\nWindowBorder=notacolour\nText=FFFFFF\n");
    // Construction succeeds although Background is absent and WindowBorder is no colour: an entry
    // is read when get() asks for it, so the error belongs to that entry alone.
    StyleBrushList brushes(style);
    EXPECT_ANY_THROW(brushes.get(StyleBrushList::Background));
    EXPECT_ANY_THROW(brushes.get(StyleBrushList::WindowBorder));
    EXPECT_EQ(brushes.get(StyleBrushList::Text).argb(), 0xFFFFFFFFu);
}

TEST(StyleBrushList, TheShippedStyleHoldsEveryColourKey)
{
    System::IniFile style;
    style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
    StyleBrushList brushes(style);
    // Walking every id forces each colour to be read, and a failure names its entry without
    // stopping the loop.
    for (int id = 0; id < StyleBrushList::count; ++id)
        EXPECT_NO_THROW(brushes.get(id)) << StyleBrushList::entryName(id);
    // These two sizes are not brushes, so the loop above does not cover them.
    for (const char* key : { "WindowSeparatorSize", "FooterHeight" })
        EXPECT_GT(style.getSection("Layout").getValue(key).toInt(), 0) << key;
}

} // namespace
