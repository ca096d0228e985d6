// The figures offered to the figure effect, the figure and mask choices and scripts:
// the built-in shapes, then the SVG files of the figure folder; any of them rendered at
// any size, colour and line width into a GPU image.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/PathData.h"
#include "media/PixelFormat.h"

namespace Media {
class ResourceBuffer;
}

namespace Resource {

class FigureList {
public:
    enum Kind { plain = 0, background = 1, square = 2, circle = 3 };
    struct Entry {
        std::wstring name;
        const PathData* path = nullptr;
        std::wstring svgFile;
        int32_t kind = plain;
    };

    // The built-in entries over the given paths (kept by the caller), then one entry per
    // file of "%Figure%/*.svg".
    explicit FigureList(const std::vector<PathData>& paths);

    const std::vector<Entry>& getEntries() const { return entries; }

    // Null for an index outside the list or a zero size. sceneWidth and sceneHeight are
    // the frame size of the scene being rendered, the size of the background figure.
    // Format unknown means the working format.
    std::unique_ptr<Media::ResourceBuffer> createFigureImage(int32_t index, uint32_t sceneWidth, uint32_t sceneHeight,
        uint32_t width, uint32_t height, const float colour[4], float lineWidth, bool round,
        Media::PixelFormat format) const;
    // The figure always filled, opaque, in the mask format.
    std::unique_ptr<Media::ResourceBuffer> createFigureMask(
        int32_t index, uint32_t sceneWidth, uint32_t sceneHeight, uint32_t width, uint32_t height) const;

private:
    std::vector<Entry> entries;
};

} // namespace Resource
