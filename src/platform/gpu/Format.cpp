// Storage and client formats of the layer's texture formats.
#define GL_GLEXT_PROTOTYPES
#include "platform/gpu/Format.h"

#include <GL/glcorearb.h>

#include <cstddef>

namespace Platform::Gpu {

namespace {

// Maps each Format to the GL enums, sizes and flags that describe it, and to a printable name.
// Both look-ups work from the enum value alone and touch no GL state. The table is read by
// position, so its rows must stay in the order of the enum: Format::A8 is 5 and picks the sixth
// row, the one stored as GL_R8. A value past the end gets this entry of zeros.
constexpr FormatInfo unknownInfo { 0, 0, 0, 0, { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA }, false, false };

// Indexed by Format. Swizzles make A8 read as (0, 0, 0, a) and BGRX8 as opaque.
const FormatInfo infos[] = {
    unknownInfo,
    { GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA }, true, true },
    { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA }, true, true },
    { GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA }, true, false },
    { GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, { GL_RED, GL_GREEN, GL_BLUE, GL_ONE }, true, false },
    { GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, { GL_ZERO, GL_ZERO, GL_ZERO, GL_RED }, true, true },
    { GL_R32F, GL_RED, GL_FLOAT, 4, { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA }, true, true },
    { GL_RG32F, GL_RG, GL_FLOAT, 8, { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA }, true, true },
    { GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8, { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA }, true, true },
    { GL_RGBA32F, GL_RGBA, GL_SHORT, 8, { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA }, true, false },
    { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 2, { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA }, true, false },
};

} // namespace

const FormatInfo& formatInfo(Format format)
{
    const auto index = static_cast<size_t>(format);
    // The cast to an unsigned type makes a negative value huge, so one comparison covers both
    // ends. Both results have static storage, so the reference stays valid.
    return index < sizeof(infos) / sizeof(infos[0]) ? infos[index] : unknownInfo;
}

const char* formatName(Format format)
{
    switch (format) {
    case Format::RGBA16F:
        return "RGBA16F";
    case Format::RGBA8:
        return "RGBA8";
    case Format::BGRA8:
        return "BGRA8";
    case Format::BGRX8:
        return "BGRX8";
    case Format::A8:
        return "A8";
    case Format::R32F:
        return "R32F";
    case Format::RG32F:
        return "RG32F";
    case Format::RGBA16:
        return "RGBA16";
    case Format::RGBA16Snorm:
        return "RGBA16Snorm";
    case Format::YUY2:
        return "YUY2";
    case Format::Unknown:
        break;
    }
    // Reached by Unknown and by a value outside the enum, so the result is not null.
    return "Unknown";
}

} // namespace Platform::Gpu
