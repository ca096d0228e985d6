// The YUV colour tables: named matrices from system.conf, turned into ready
// constant-buffer blocks for YUV -> RGB input and RGB -> YUV output.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace System {
class IniFile;
}

namespace Media::YUVformat {

// One settings entry: "name,height,m0,...,m8".
class ColorValues {
public:
    // Throws "yuv color setting invalid" (the text as note) unless the text holds
    // exactly 11 comma-separated fields with a number in each numeric field.
    explicit ColorValues(const std::string& text);

    std::wstring name;
    std::array<double, 9> coefficients {}; // row-major: row r is m[3r], m[3r+1], m[3r+2]
    int32_t height = 0; // smallest frame height that picks the entry automatically
};

// A conversion block as the conversion shaders read it: rows 0..2 the matrix
// with a fourth column 0, row 3 (0, 0, 0, 1), row 4 the offset.
struct ConversionBlock {
    std::array<std::array<float, 4>, 5> rows {};
};
static_assert(sizeof(ConversionBlock) == 80);

struct ColorTable {
    std::wstring name;
    ConversionBlock limited; // 8-bit YUV, 16..235 / 16..240
    ConversionBlock full; // 8-bit YUV, 0..255
    ConversionBlock yc48; // 16-bit YC48 (4096 = full scale)
    int32_t height = 0;
};

// The value text of key `key` (a decimal number) of a system.conf section, or
// nothing when the key is missing.
using SettingReader = std::function<std::optional<std::string>(const std::string& section, int key)>;

// Reads the sections "YUV2RGB" and "RGB2YUV" (keys 0, 1, ... up to the first
// missing one, at most 100) into the two lists and name maps. Throws when an entry
// is malformed or a list would be empty; the tables stay as they were then.
void InitializeColorTable(const SettingReader& read);
// The same over a loaded system.conf store.
void InitializeColorTable(const System::IniFile& systemConf);
// The same over system.conf of the settings service, which must exist.
void InitializeColorTable();

const std::vector<ColorTable>& yuvToRgbTables();
const std::vector<ColorTable>& rgbToYuvTables();
// Entry name -> key number; with a repeated name the first entry wins.
const std::unordered_map<std::wstring, int>& yuvToRgbNames();
const std::unordered_map<std::wstring, int>& rgbToYuvNames();

// The entry with the largest height threshold not above height (the later one on
// ties); entry 0 when none qualifies or the list has fewer than 2 entries.
int findByHeight(const std::vector<ColorTable>& list, int height);
// The entry for a chosen colour space (1..n; 0 or less: by height), limited to the
// last entry; -1 for an empty list.
int chooseEntry(const std::vector<ColorTable>& list, int colorSpace, int height);

} // namespace Media::YUVformat
