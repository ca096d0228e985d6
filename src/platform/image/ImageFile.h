// Reading and writing image files (PNG, JPEG, GIF, BMP, TIFF in; PNG and JPEG out)
// and the PNG images built into the program.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/image/ImageError.h"

namespace Platform::Image {

// Where decoded pixels go: rows of `pitch` bytes starting at `pixels`.
struct PixelTarget {
    uint8_t* pixels = nullptr;
    uint32_t pitch = 0;
};

// Given the decoded size, the caller hands back storage for height rows of at least width × 4 bytes.
using AllocateTarget = std::function<PixelTarget(uint32_t width, uint32_t height)>;

// The byte order of the pixels handed to a writer.
enum class SourceLayout {
    bgrx, // B, G, R, unused
    bgraPremultiplied, // B, G, R, A with colour premultiplied by alpha
};

enum class Container {
    png,
    jpeg,
};

struct ImageSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

class ImageFile {
public:
    // Size of the first frame; throws ImageError when the file cannot be decoded.
    static ImageSize readSize(const std::string& path);

    // Decodes the first frame as R, G, B, A bytes with straight alpha.
    static ImageSize readRgba(const std::string& path, const AllocateTarget& allocate);

    // Decodes a PNG built into the program (":/png/<name>.png") as B, G, R, A bytes with
    // premultiplied alpha, the layout that drawing code uploads as it is. Nothing (and no
    // allocation) when the program holds no picture of that name; throws ImageError when
    // the picture it holds cannot be decoded.
    static std::optional<ImageSize> readResourceBgraPremultiplied(
        const std::string& name, const AllocateTarget& allocate);

    // Encodes the pixels into path. The old file, if any, is replaced only once the new
    // one is complete: a failure leaves it as it was and leaves no partial file behind.
    // quality (0 … 100) applies to JPEG only.
    static void write(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride,
        SourceLayout layout, Container container, std::optional<int> quality = std::nullopt);
};

} // namespace Platform::Image
