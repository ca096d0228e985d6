// The scene camera's text, written and read with std::to_chars / std::from_chars, which
// never consult the locale (a comma-decimal locale would otherwise split the numbers).
#include "edit/CameraText.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "foundation/Log.h"

namespace Edit {

namespace {

// The eye and target fields of the record, in the order of the text.
constexpr size_t fields[6] = { 0, 1, 2, 4, 5, 6 };

std::string_view trimmed(std::string_view text)
{
    // Only spaces and tabs go; a line break stays and makes the number parse fail. The result is a
    // view into the caller's text.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The whole piece as one finite number.
bool parseNumber(std::string_view piece, float& value)
{
    piece = trimmed(piece);
    // std::from_chars accepts a minus sign but no leading plus, so one plus is dropped by hand.
    if (!piece.empty() && piece.front() == '+')
        piece.remove_prefix(1);
    if (piece.empty())
        return false;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Comparing end refuses trailing text such as "1.5x"; isfinite refuses "inf" and "nan", which
    // from_chars does parse.
    return error == std::errc() && end == piece.data() + piece.size() && std::isfinite(value);
}

// Up, roll and focal distance keep their values, since the text never carries them.
void resetEyeAndTarget(CameraText::Record& camera)
{
    for (size_t field : fields)
        camera[field] = CameraText::defaultRecord[field];
}

} // namespace

std::string CameraText::write(const Record& camera)
{
    bool differs = false;
    for (size_t field : fields)
        differs |= camera[field] != defaultRecord[field];
    if (!differs)
        return {};
    std::string text;
    for (size_t i = 0; i < 6; ++i) {
        // The largest float needs 39 digits, a sign, a point and six decimals, 47 characters in
        // all, so 64 suffice.
        char buffer[64];
        const auto [end, error] = std::to_chars(
            buffer, buffer + sizeof buffer, static_cast<double>(camera[fields[i]]), std::chars_format::fixed, 6);
        if (i)
            text += ',';
        text += error == std::errc() ? std::string(buffer, end) : std::string("0.000000");
    }
    return text;
}

bool CameraText::read(std::string_view text, Record& camera)
{
    if (trimmed(text).empty()) {
        resetEyeAndTarget(camera);
        return true;
    }
    std::vector<std::string_view> pieces;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        // An empty piece is kept, so "1,,2" gives three pieces and a trailing comma adds one,
        // which the checks below refuse.
        pieces.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Parsing goes into a local array so that a bad later piece cannot leave the camera half
    // replaced.
    float numbers[6];
    bool good = pieces.size() == 6;
    for (size_t i = 0; good && i < 6; ++i)
        good = parseNumber(pieces[i], numbers[i]);
    if (!good) {
        // At most 200 characters reach the log, however long the text is.
        const std::string shown(text.substr(0, 200));
        System::Log::warn("Effect::CameraControl::readCameraParam", "camera text refused : %s", shown.c_str());
        resetEyeAndTarget(camera);
        return false;
    }
    for (size_t i = 0; i < 6; ++i)
        camera[fields[i]] = numbers[i];
    return true;
}

} // namespace Edit
