// The conf files shipped in data/: every key the program reads from them is there and
// holds a value its reader accepts, so a change that drops or mangles one fails here.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ConfValueRange.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "support/LogCapture.h"

namespace {

using System::IniFile;

// How the reader of a key converts its text.
enum class Kind {
    integer, // toInt without a default
    positive, // toInt, and a size or count must be above 0
    colour, // toRGBA
    colourTable, // "name,height,c1..c9" as the YUV colour tables are read
};

struct RequiredKey {
    const char* file;
    const char* section;
    const char* key;
    Kind kind;
};

// Keys the code reads from the shipped files. Some readers have a fallback, but the
// shipped value is the one the program is meant to run with.
const RequiredKey requiredKeys[] = {
    { "system.conf", "Config", "PixelFormat", Kind::integer },
    { "system.conf", "Config", "MaskFormat", Kind::integer },
    { "system.conf", "Config", "ShadowBufferSize", Kind::positive }, // no fallback: start-up fails without it
    { "system.conf", "Config", "MainThreadPriority", Kind::integer },
    { "system.conf", "Config", "WorkerThreadPriority", Kind::integer },
    { "system.conf", "Config", "TemporaryImageCacheSize", Kind::positive },
    { "system.conf", "YUV2RGB", "0", Kind::colourTable }, // no table at all stops the GPU service
    { "system.conf", "YUV2RGB", "1", Kind::colourTable },
    { "system.conf", "RGB2YUV", "0", Kind::colourTable },
    { "system.conf", "RGB2YUV", "1", Kind::colourTable },
    { "style.conf", "Color", "ClippingObjectMask", Kind::colour },
    { "style.conf", "Layout", "TimeGaugeHeight", Kind::positive }, // the timeline throws without them
    { "style.conf", "Layout", "LayerHeaderWidth", Kind::positive },
    { "style.conf", "Layout", "LayerHeight", Kind::positive },
    { "style.conf", "Layout", "PlayerControlHeight", Kind::positive },
    { "style.conf", "Layout", "LevelMeterWidth", Kind::positive },
};

const char* const shippedFiles[] = { "system.conf", "style.conf", "effect.conf" };

struct LoadedConf {
    IniFile store;
    std::vector<std::string> complaints; // WARN and ERROR lines logged while loading
};

// Each shipped file read once, as the settings service reads its installed copy.
const LoadedConf& shipped(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<LoadedConf>> loaded;
    auto& entry = loaded[name];
    if (!entry) {
        entry = std::make_unique<LoadedConf>();
        TestSupport::LogCapture log;
        entry->store.loadFile(System::toWide(std::string(VETREL2_DATA "/") + name));
        for (const auto& line : log.lines())
            if (line.type == "WARN" || line.type == "ERROR")
                entry->complaints.push_back(line.text);
    }
    return *entry;
}

// Empty when the text is what the reader of the kind accepts, else why not.
std::string checkValue(const IniFile::VALUE& value, Kind kind)
{
    try {
        switch (kind) {
        case Kind::integer:
            value.toInt();
            return {};
        case Kind::positive:
            return value.toInt() > 0 ? std::string() : "not above 0: " + value.text;
        case Kind::colour:
            value.toRGBA();
            return {};
        case Kind::colourTable: {
            const auto fields = value.splitComma();
            if (fields.size() != 11)
                return "not 11 fields: " + value.text;
            int height = 0;
            if (fields[0].empty() || !IniFile::parseInt(fields[1], height))
                return "bad name or height: " + value.text;
            for (size_t i = 2; i < fields.size(); ++i) {
                double coefficient = 0;
                if (!IniFile::parseDouble(fields[i], coefficient))
                    return "bad coefficient " + fields[i];
            }
            return {};
        }
        }
    } catch (const std::exception& e) {
        return e.what();
    }
    return "unknown kind";
}

TEST(ShippedConfTest, FilesLoadWithoutComplaints)
{
    for (const char* name : shippedFiles) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(VETREL2_DATA "/") + name));
        EXPECT_EQ(shipped(name).complaints, std::vector<std::string> {});
    }
}

TEST(ShippedConfTest, RequiredKeysArePresentAndParse)
{
    for (const auto& required : requiredKeys) {
        SCOPED_TRACE(std::string(required.file) + " [" + required.section + "] " + required.key);
        const IniFile::SectionRef section = shipped(required.file).store.getSection(required.section);
        const IniFile::VALUE& value = section.find(required.key);
        if (&value == &IniFile::emptyValue()) {
            ADD_FAILURE() << "missing";
            continue;
        }
        EXPECT_EQ(checkValue(value, required.kind), "");
    }
}

// The colour tables are read as keys 0, 1, 2 ... up to the first gap, so a gap would
// silently drop every table after it.
TEST(ShippedConfTest, ColourTablesAreNumberedWithoutGaps)
{
    for (const char* name : { "YUV2RGB", "RGB2YUV" }) {
        SCOPED_TRACE(name);
        const IniFile::SectionRef section = shipped("system.conf").store.getSection(name);
        ASSERT_FALSE(section.empty());
        size_t count = 0;
        for (const auto& entry : section) {
            (void)entry;
            ++count;
        }
        for (size_t i = 0; i < count; ++i) {
            const IniFile::VALUE& value = section.find(std::to_string(i));
            EXPECT_NE(&value, &IniFile::emptyValue()) << "key " << i;
            EXPECT_EQ(checkValue(value, Kind::colourTable), "") << "key " << i;
        }
    }
}

// The scene dialog offers these rates; an entry that does not parse is never matched.
TEST(ShippedConfTest, FrameRatesAreShownValueAndRateOverScale)
{
    const IniFile::SectionRef section = shipped("system.conf").store.getSection("FrameRate");
    ASSERT_FALSE(section.empty());
    for (const auto& [key, value] : section) {
        SCOPED_TRACE(key + "=" + value.text);
        double shown = 0;
        EXPECT_TRUE(IniFile::parseDouble(key, shown));
        EXPECT_GT(shown, 0.0);
        const auto slash = value.text.find('/');
        ASSERT_NE(slash, std::string::npos);
        int rate = 0;
        int scale = 0;
        EXPECT_TRUE(IniFile::parseInt(value.text.substr(0, slash), rate));
        EXPECT_TRUE(IniFile::parseInt(value.text.substr(slash + 1), scale));
        EXPECT_GT(rate, 0);
        EXPECT_GT(scale, 0);
    }
}

// Layout sizes are read as whole pixels and scaled for high-DPI desktops; the timeline's
// row height menu entries are a name and a height.
TEST(ShippedConfTest, LayoutSizesAreWholePixels)
{
    for (const auto& [key, value] : shipped("style.conf").store.getSection("Layout")) {
        SCOPED_TRACE(key);
        if (key.rfind("LayerHeightMenu", 0) == 0) {
            const auto pieces = value.split(",");
            ASSERT_EQ(pieces.size(), 2u);
            EXPECT_EQ(checkValue(pieces[1], Kind::positive), "");
            continue;
        }
        EXPECT_EQ(checkValue(value, Kind::integer), "");
    }
}

// A user's value out of its range gives way to the shipped one, which must be in range
// itself, or the program would run on a value its readers cannot work with.
TEST(ShippedConfTest, EveryLimitedValueIsInItsRange)
{
    for (const char* name : { "style.conf", "system.conf" })
        for (const auto& [sectionName, section] : shipped(name).store.sections())
            for (const auto& [key, value] : section) {
                SCOPED_TRACE(std::string(name) + " [" + sectionName + "] " + key + "=" + value.text);
                EXPECT_EQ(Setting::ConfValueRange::whyOutOfRange(name, sectionName, key, value.text, value.text), "");
            }
}

} // namespace
