// YUV colour tables read once at start-up and only read afterwards (render threads).
#include "media/YUVformat.h"

#include <algorithm>
#include <string_view>

#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"

namespace Media::YUVformat {

namespace {

// Parses named colour matrices from settings text and expands each into the three blocks kept in a
// ColorTable. InitializeColorTable reads one section per direction through readSection, which
// parses with ColorValues and builds with makeTable. The results replace two file-wide lists that
// the accessors hand out by reference, so loading must be finished before other threads read them.
// findByHeight and chooseEntry then pick an index into such a list.
struct TableList {
    std::vector<ColorTable> tables;
    std::unordered_map<std::wstring, int> names;
};

// Both stay empty until InitializeColorTable succeeds.
TableList yuvToRgb;
TableList rgbToYuv;

[[noreturn]] void throwInvalid(const std::string& text)
{
    throw System::Exception("Media::YUVformat::ColorValues::ColorValues", "yuv color setting invalid", L"%ls",
        System::toWide(text).c_str());
}

// Builds rows 0..2 by picking coefficient order[c] of each matrix row and scaling it by row and
// column. With order { 1, 0, 2 }, row 0 becomes m[1], m[0], m[2]. The products are formed in
// double and narrowed to float once.
ConversionBlock makeBlock(const std::array<double, 9>& m, const std::array<int, 3>& order,
    const std::array<double, 3>& rowScale, const std::array<double, 3>& columnScale,
    const std::array<double, 3>& offset)
{
    ConversionBlock block;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            block.rows[r][c] = static_cast<float>(m[3 * r + order[c]] * rowScale[r] * columnScale[c]);
    block.rows[3] = { 0, 0, 0, 1 };
    for (int c = 0; c < 3; ++c)
        block.rows[4][c] = static_cast<float>(offset[c]);
    return block;
}

// How the three blocks of one direction come from the coefficients: which input each
// column reads, the scales and offsets of the limited range and the offsets of the full
// one. The YC48 block has no offset and scales its columns alike.
struct Direction {
    // Entry c names the coefficient column that goes into block column c.
    std::array<int, 3> order8;
    std::array<int, 3> orderYc48;
    std::array<double, 3> limitedRowScale;
    std::array<double, 3> limitedColumnScale;
    // Must match the limited scales. For YUV -> RGB, luma 235 gives (235 - 16) / 255 * 255 / 219 =
    // 1, and luma 16 gives 0.
    std::array<double, 3> limitedOffset;
    std::array<double, 3> fullOffset;
    // The two directions use reciprocal factors: 4096 / 32767 times 32767 / 4096 is 1.
    double yc48Scale;
};

// YUV -> RGB: the 8-bit blocks read their input as Cb, Y, Cr (the order of
// packed 4:2:2 texels), the YC48 block as Y, Cb, Cr. Offsets go on the input.
const Direction yuvToRgbDirection {
    .order8 = { 1, 0, 2 },
    .orderYc48 = { 0, 1, 2 },
    .limitedRowScale = { 1, 1, 1 },
    .limitedColumnScale = { 255.0 / 224, 255.0 / 219, 255.0 / 224 },
    .limitedOffset = { -128.0 / 255, -16.0 / 255, -128.0 / 255 },
    .fullOffset = { -128.0 / 255, 0, -128.0 / 255 },
    .yc48Scale = 32767.0 / 4096.0,
};

// RGB -> YUV: rows give Y, Cb, Cr; offsets go on the output.
const Direction rgbToYuvDirection {
    .order8 = { 0, 1, 2 },
    .orderYc48 = { 0, 1, 2 },
    .limitedRowScale = { 219.0 / 255, 224.0 / 255, 224.0 / 255 },
    .limitedColumnScale = { 1, 1, 1 },
    .limitedOffset = { 16.0 / 255, 128.0 / 255, 128.0 / 255 },
    .fullOffset = { 0, 128.0 / 255, 128.0 / 255 },
    .yc48Scale = 4096.0 / 32767.0,
};

ColorTable makeTable(const ColorValues& values, const Direction& direction)
{
    const auto& m = values.coefficients;
    const std::array<double, 3> one { 1, 1, 1 };
    const double yc48 = direction.yc48Scale;
    ColorTable table;
    table.name = values.name;
    table.limited = makeBlock(
        m, direction.order8, direction.limitedRowScale, direction.limitedColumnScale, direction.limitedOffset);
    // Full range needs no scaling, only the shift that centres chroma on 128.
    table.full = makeBlock(m, direction.order8, one, one, direction.fullOffset);
    table.yc48 = makeBlock(m, direction.orderYc48, one, { yc48, yc48, yc48 }, { 0, 0, 0 });
    table.height = values.height;
    return table;
}

// Reads keys upwards from 0 and stops at the first gap, so a key's number is also its index in
// tables. Entries after a gap are not read. A malformed entry throws out of here and the partial
// list is dropped.
TableList readSection(const SettingReader& read, const char* section, const Direction& direction)
{
    TableList list;
    for (int i = 0; i < 100; ++i) {
        const auto text = read(section, i);
        if (!text)
            break;
        const ColorValues values(*text);
        list.tables.push_back(makeTable(values, direction));
        // emplace leaves an existing name alone, so a repeated name keeps its first index.
        list.names.emplace(values.name, i);
        System::Log::info("Media::YUVformat::InitializeColorTable", L"[%s] %d: %ls", section, i, values.name.c_str());
    }
    return list;
}

} // namespace

ColorValues::ColorValues(const std::string& text)
{
    std::vector<std::string_view> fields;
    std::string_view rest(text);
    for (;;) {
        const auto comma = rest.find(',');
        // Without a further comma, substr takes the whole remainder. Empty fields count too, so a
        // trailing comma adds one.
        fields.push_back(rest.substr(0, comma));
        if (comma == rest.npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    // One name, one height and nine coefficients.
    if (fields.size() != 11)
        throwInvalid(text);
    name = System::toWide(fields[0]);
    int h = 0;
    if (!System::IniFile::parseInt(fields[1], h))
        throwInvalid(text);
    height = h;
    for (size_t i = 0; i < 9; ++i)
        if (!System::IniFile::parseDouble(fields[2 + i], coefficients[i]))
            throwInvalid(text);
}

void InitializeColorTable(const SettingReader& read)
{
    // Both sections are read and checked before either global is assigned, so a throw leaves the
    // old tables in place.
    TableList toRgb = readSection(read, "YUV2RGB", yuvToRgbDirection);
    TableList toYuv = readSection(read, "RGB2YUV", rgbToYuvDirection);
    if (toRgb.tables.empty() || toYuv.tables.empty())
        throw System::Exception("Media::YUVformat::InitializeColorTable", "no yuv color setting");
    yuvToRgb = std::move(toRgb);
    rgbToYuv = std::move(toYuv);
}

void InitializeColorTable(const System::IniFile& systemConf)
{
    InitializeColorTable([&systemConf](const std::string& section, int key) -> std::optional<std::string> {
        // Has to stay a reference: a missing key is recognised by the address of the shared empty
        // value, and a copy would never match it.
        const auto& value = systemConf.getSection(section).find(std::to_string(key));
        if (&value == &System::IniFile::emptyValue())
            return std::nullopt;
        return value.text;
    });
}

void InitializeColorTable()
{
    InitializeColorTable(System::Singleton<Setting::SettingService>::getInstance().system.systemConf);
}

const std::vector<ColorTable>& yuvToRgbTables() { return yuvToRgb.tables; }

const std::vector<ColorTable>& rgbToYuvTables() { return rgbToYuv.tables; }

const std::unordered_map<std::wstring, int>& yuvToRgbNames() { return yuvToRgb.names; }

const std::unordered_map<std::wstring, int>& rgbToYuvNames() { return rgbToYuv.names; }

// Starts from entry 0 without testing its threshold, which makes 0 the fallback. With thresholds
// 0, 720 and 1080, height 900 picks entry 1. An empty list also gives 0, so chooseEntry tests for
// that first.
int findByHeight(const std::vector<ColorTable>& list, int height)
{
    int best = 0;
    for (int i = 1; i < static_cast<int>(list.size()); ++i)
        if (height >= list[i].height && list[i].height >= list[best].height)
            best = i;
    return best;
}

int chooseEntry(const std::vector<ColorTable>& list, int colorSpace, int height)
{
    if (list.empty())
        return -1;
    // A stored colour space outside 1..n (from a file) must not index past the list.
    const int index = colorSpace > 0 ? colorSpace - 1 : findByHeight(list, height);
    // With two entries, colour space 5 gives index 4, which is cut to 1.
    return std::min(index, static_cast<int>(list.size()) - 1);
}

} // namespace Media::YUVformat
