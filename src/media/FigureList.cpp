// Figure rendering: background and square fill when the outline would close up,
// other shapes are outlined while the line leaves an inside, else filled.
#include "media/FigureList.h"

#include <algorithm>

#include "foundation/File.h"
#include "foundation/FileName.h"
#include "media/Direct3DService.h"
#include "media/DrawingTarget.h"
#include "media/ResourceBuffer.h"
#include "media/SvgDocument.h"

namespace Resource {

// Entries hold the addresses of elements of paths, so growing or destroying that vector leaves
// them dangling. A vector too short for one of the indices used here throws std::out_of_range from
// at().
FigureList::FigureList(const std::vector<PathData>& paths)
{
    const auto path = [&](PathData::Index index) { return &paths.at(index); };
    // The position in this list is the index createFigureImage takes: 0 to 7 for these, files from
    // 8 on. Background and square share an outline and differ only by name and kind.
    entries = {
        { L"背景", path(PathData::square), {}, background },
        { L"円", path(PathData::circle), {}, circle },
        { L"四角形", path(PathData::square), {}, square },
        { L"三角形", path(PathData::triangle), {}, plain },
        { L"五角形", path(PathData::pentagon), {}, plain },
        { L"六角形", path(PathData::hexagon), {}, plain },
        { L"星型", path(PathData::star), {}, plain },
        { L"ハート", path(PathData::heart), {}, plain },
    };
    for (const System::File::FoundFile& file : System::File::findFiles(L"%Figure%/*.svg", L"%Figure%"))
        entries.push_back({ System::FileName::getFileTitle(file.path), nullptr, file.path, plain });
}

std::unique_ptr<Media::ResourceBuffer> FigureList::createFigureImage(int32_t index, uint32_t sceneWidth,
    uint32_t sceneHeight, uint32_t width, uint32_t height, const float colour[4], float lineWidth, bool round,
    Media::PixelFormat format) const
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return nullptr;
    const Entry& entry = entries[static_cast<size_t>(index)];
    // Done before the zero test, so a background asked for at 0 × 0 still renders at the scene's
    // size.
    if (entry.kind == background) {
        width = sceneWidth;
        height = sceneHeight;
    }
    if (!width || !height)
        return nullptr;
    if (format == Media::PixelFormat::unknown)
        format = Media::Direct3DService::get().pixelFormat;
    // Must come before entry.path is dereferenced, which is null for a file. Line width and round
    // have no effect on files.
    if (!entry.svgFile.empty())
        return Media::SvgDocument::renderToResourceBuffer(entry.svgFile, width, height, colour, format);

    Media::DrawingTarget target(width, height, format);
    Platform::Paint::Canvas& canvas = target.canvas();
    const Platform::Paint::Colour brush { colour[0], colour[1], colour[2], colour[3] };
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // Lines from opposite edges meet in the middle: at 100 wide, a line of 50 gives 2 * 50 >= 100,
    // so the whole canvas takes the colour, even when round is set.
    if ((entry.kind == background || entry.kind == square) && (2 * lineWidth >= w || 2 * lineWidth >= h)) {
        canvas.clear(brush);
        return target.createBuffer();
    }
    // The circle is drawn inside the pixel centres so that its rim is not cut at the edge.
    const float offset = entry.kind == circle ? 0.5f : 0.0f;
    const float boxWidth = entry.kind == circle ? w - 1 : w;
    const float boxHeight = entry.kind == circle ? h - 1 : h;
    const PathData& path = *entry.path;
    const float v = path.insetRatio;
    if (v > 0) {
        const float inner = v * std::min(boxWidth, boxHeight);
        if (round || 2 * lineWidth < inner) {
            // The cap matters for round lines, which may be wider than inner; it keeps shrink
            // within the shorter side, so the box never turns negative. With insetRatio 0.5 and a
            // 100 × 100 box, inner is 50: a line of 10 shrinks the box by 20 to 80 × 80, while a
            // round line of 80 is cut to 50 and the box to 0 × 0.
            const float stroke = std::min(lineWidth, inner);
            const float shrink = stroke / v;
            canvas.strokePath(path.createPathGeometry(
                                  offset + shrink / 2, offset + shrink / 2, boxWidth - shrink, boxHeight - shrink),
                brush, stroke, round ? Platform::Paint::LineStyle::round : Platform::Paint::LineStyle::flat);
            return target.createBuffer();
        }
    }
    // Reached when insetRatio is not above 0, or when a flat line leaves no inside.
    canvas.fillPath(path.createPathGeometry(offset, offset, boxWidth, boxHeight), brush);
    return target.createBuffer();
}

std::unique_ptr<Media::ResourceBuffer> FigureList::createFigureMask(
    int32_t index, uint32_t sceneWidth, uint32_t sceneHeight, uint32_t width, uint32_t height) const
{
    const float black[4] = { 0, 0, 0, 1 };
    // With round off, this line width fails the outline test for any inner up to 131072, so the
    // built-in shapes come out filled.
    return createFigureImage(index, sceneWidth, sceneHeight, width, height, black, 65536.0f, false,
        Media::Direct3DService::get().maskFormat);
}

} // namespace Resource
