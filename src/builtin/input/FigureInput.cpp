// Effect::FigureInput.
#include "builtin/input/FigureInput.h"

#include <cmath>

#include "builtin/common/EffectNotice.h"
#include "edit/EditEvent.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectEvent.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/FigureList.h"
#include "media/ResourceBuffer.h"
#include "media/SvgDocument.h"

namespace Effect {

// Produces the picture of a figure input and keeps its choice of figure valid. A negative
// figureIndex means an SVG file at figure.path, and other values mean an entry of the figure list;
// inputVideo, getDisplayName and onEvent all branch on this. inputVideo gets its pixel size from
// figureSize, while onEvent takes in dropped files and replaces a file that cannot be loaded with
// a listed figure.
std::shared_ptr<EffectBase> FigureInput::createInstance() { return std::make_shared<FigureInput>(); }

void FigureInput::figureSize(double s, double k, double& width, double& height)
{
    // The longer side stays at s: with s = 100, k = 40 gives 60 × 100 and k = -40 gives 100 × 60.
    // At k = 100 or -100 one side is 0, and inputVideo then draws nothing.
    width = k > 0 ? s * (100 - k) / 100 : s;
    height = k < 0 ? s * (100 + k) / 100 : s;
}

std::unique_ptr<Media::ResourceBuffer> FigureInput::inputVideo(RenderContext& section)
{
    double width = 0;
    double height = 0;
    figureSize(size.getValue(section), aspect.getValue(section), width, height);
    // Tested before rounding up, so a side of 0.9 draws nothing instead of becoming one pixel. The
    // negated form also stops NaN before the integer casts.
    if (!(width >= 1) || !(height >= 1))
        return nullptr;
    const auto w = static_cast<uint32_t>(std::ceil(width));
    const auto h = static_cast<uint32_t>(std::ceil(height));
    const std::array<float, 4> colour = color.getColor(section);
    // Files are handled before the figure list is looked at, so they draw without one.
    if (figure.figureIndex < 0)
        return Media::SvgDocument::renderToResourceBuffer(
            figure.path, w, h, colour.data(), Media::PixelFormat::unknown);
    if (!figure.figures)
        return nullptr;
    if (!figure.isDrawable()) {
        System::Log::warn("Effect::FigureInput::inputVideo",
            "figure [%s] is not in this machine's figure list: nothing drawn.",
            System::toNarrow(figure.unlistedName).c_str());
        return nullptr;
    }
    const VideoContext& video = VideoContext::of(section);
    // A negative scene size is raised to 0 first, since the cast to unsigned would turn it into a
    // huge number.
    return figure.figures->createFigureImage(figure.figureIndex, static_cast<uint32_t>(std::max(0, video.sceneWidth)),
        static_cast<uint32_t>(std::max(0, video.sceneHeight)), w, h, colour.data(),
        static_cast<float>(lineWidth.getValue(section)), roundCorners.value != 0, Media::PixelFormat::unknown);
}

const wchar_t* FigureInput::getDisplayName() const
{
    if (figure.figureIndex < 0) {
        const size_t slash = figure.path.find_last_of(L'/');
        // The pointer leads into figure.path itself, so it holds only until the path changes.
        return figure.path.c_str() + (slash == std::wstring::npos ? 0 : slash + 1);
    }
    const auto found = figure.list->choices.find(figure.figureIndex);
    if (found == figure.list->choices.end()) {
        if (figure.unlistedName.empty())
            return EffectBase::getDisplayName();
        // Kept in a member because the caller receives a bare pointer, which a local string would
        // leave dangling. The next call may overwrite it.
        displayName = figure.unlistedName;
        return displayName.c_str();
    }
    // A built-in figure's name is the catalogue's, shown in the active language like the
    // figure type's choices in the setting pane.
    displayName = found->second;
    return translatedName(displayName.c_str());
}

bool FigureInput::isSupportedFile(const std::wstring& path) { return Media::SvgDocument::isSupportedExtension(path); }

bool FigureInput::onEvent(EffectEvent& event)
{
    switch (event.code) {
    case EffectEvent::fileGiven: {
        // A dropped figure file replaces the chosen figure.
        const auto* given = dynamic_cast<Edit::EditEvent*>(&event);
        if (!given || given->fileName.empty())
            return false;
        figure.setFilePath(given->fileName);
        return true;
    }
    case EffectEvent::itemChanged:
        if (figure.figureIndex < 0 && !Media::SvgDocument::canLoadFile(figure.path)) {
            figure.path.clear();
            // Figure 1 is preferred, and the list's smallestValue steps in when the list has no
            // entry 1. The index must leave the negative range here, or the emptied path would
            // still be taken for a file.
            figure.figureIndex = figure.list->choices.count(1) ? 1 : figure.list->smallestValue(figure.figureIndex);
            EffectNotice::postError(L"このファイルには対応していません");
            return false;
        }
        return true;
    default:
        return false;
    }
}

} // namespace Effect
