// SVG figures: reading, recolouring, sizing and rendering.
#include "media/SvgDocument.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/Direct3DService.h"
#include "media/DrawingTarget.h"
#include "media/ResourceBuffer.h"

namespace Media {
namespace {

// Reads an SVG file into a picture, recolours and resizes it where the drawing allows, and paints
// it into a canvas. The constructor and render() turn runtime errors of the paint library into
// System::Exception, which canLoadFile() and renderToResourceBuffer() catch and answer with false
// or null. renderToResourceBuffer() runs the whole path from file to GPU image.
constexpr const char* constructorPlace = "Media::SvgDocument::SvgDocument";

std::string readFile(const std::wstring& fileName)
{
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream file(System::toNarrow(fileName), std::ios::binary);
    if (!file)
        throw System::Exception(constructorPlace, "the figure file cannot be opened.", L"%ls", fileName.c_str());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

SvgDocument::SvgDocument(const std::wstring& fileName)
{
    const std::string text = readFile(fileName);
    try {
        picture = std::make_unique<Platform::Paint::SvgPicture>(text);
    } catch (const std::runtime_error& e) {
        // The parser's message does not name the file, so the note puts the file name on a line
        // before it.
        const std::wstring note = fileName + L"\n" + System::toWide(e.what());
        throw System::Exception(constructorPlace, "the figure file is not a valid SVG drawing.", L"%ls", note.c_str());
    }
    // A drawing without any colour fill is drawn in white, so that recolouring reaches it.
    if (picture->hasNoFill())
        picture->setRootFill({ 1, 1, 1, 1 });
}

void SvgDocument::setColor(const float colour[4])
{
    picture->setColour({ colour[0], colour[1], colour[2], colour[3] });
}

void SvgDocument::setSize(uint32_t width, uint32_t height) { picture->setSize(width, height); }

void SvgDocument::render(Platform::Paint::Canvas& canvas) const
{
    try {
        picture->render(canvas);
    } catch (const std::runtime_error& e) {
        throw System::Exception("Media::SvgDocument::render", "the figure cannot be drawn.", e.what());
    }
}

bool SvgDocument::isSupportedExtension(const std::wstring& fileName)
{
    return System::FileName::getExtension(fileName) == L"svg";
}

bool SvgDocument::canLoadFile(const std::wstring& fileName)
{
    try {
        // Parses the whole file and throws the result away, so this costs as much as a load.
        SvgDocument document(fileName);
        return true;
    } catch (const System::Exception&) {
        return false;
    }
}

std::unique_ptr<ResourceBuffer> SvgDocument::renderToResourceBuffer(
    const std::wstring& fileName, uint32_t width, uint32_t height, const float colour[4], PixelFormat format)
{
    if (format == PixelFormat::unknown)
        format = Direct3DService::get().pixelFormat;
    try {
        SvgDocument document(fileName);
        DrawingTarget target(width, height, format);
        // A drawing with several colours keeps its own; the colour passed in is then ignored.
        if (document.isMonochrome())
            document.setColor(colour);
        if (document.isSized())
            document.setSize(width, height);
        document.render(target.canvas());
        return target.createBuffer();
    } catch (const System::Exception& e) {
        // Failures while reading, parsing, painting or uploading end here if they are
        // System::Exception; other exceptions pass on to the caller.
        System::Log::warn("Media::SvgDocument::renderToResourceBuffer", "%s", e.what());
        return nullptr;
    }
}

} // namespace Media
