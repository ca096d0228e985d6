// SVG drawings: the element tree is edited as XML, then rendered by QSvgRenderer.
#include "platform/paint/SvgPicture.h"

#include <QColor>
#include <QDomDocument>
#include <QPainter>
#include <QSvgRenderer>
#include <optional>
#include <stdexcept>

#include "platform/paint/CanvasImage.h"

namespace Platform::Paint {

// Parses SVG text into an XML tree, surveys its colour fills once, and lets callers rewrite the
// fills and size before drawing. Edits change attributes in the tree only; render writes the tree
// out as text and has it parsed again, so edits must come before render to be seen. Only fill
// attributes are examined, not colours inside a style attribute.
struct SvgPicture::Tree {
    QDomDocument document;
};

namespace {

// The colour of a fill paint; none for "none", references and unknown words.
std::optional<QColor> fillColour(const QDomElement& element)
{
    if (!element.hasAttribute("fill"))
        return std::nullopt;
    const QColor colour = QColor::fromString(element.attribute("fill").trimmed());
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

// Visits the element itself, then its descendants depth first in document order; the recursion
// goes as deep as the nesting.
template <class Visit> void forEachElement(const QDomElement& element, const Visit& visit)
{
    visit(element);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        forEachElement(child, visit);
}

// The name carries no alpha, so callers write that separately as fill-opacity.
QString svgColour(Colour colour) { return QColor::fromRgbF(colour.r, colour.g, colour.b).name(QColor::HexRgb); }

} // namespace

SvgPicture::SvgPicture(const std::string& text)
    : tree(std::make_unique<Tree>())
{
    QString message;
    int line = 0;
    int column = 0;
    if (!tree->document.setContent(QByteArray::fromStdString(text), &message, &line, &column))
        throw std::runtime_error("not a well-formed drawing (line " + std::to_string(line) + ", column "
            + std::to_string(column) + "): " + message.toStdString());
    const QDomElement root = tree->document.documentElement();
    if (root.tagName() != "svg")
        throw std::runtime_error("the root element is <" + root.tagName().toStdString() + ">, not <svg>");
    std::optional<QColor> found;
    forEachElement(root, [&](const QDomElement& element) {
        const std::optional<QColor> colour = fillColour(element);
        if (!colour)
            return;
        noFill = false;
        // The first colour found is the reference for the others. Comparing rgb() ignores alpha
        // and spelling, so "red" and "#f00" count as one colour.
        if (found && found->rgb() != colour->rgb())
            monochrome = false;
        if (!found)
            found = colour;
    });
    sized = root.hasAttribute("width") || root.hasAttribute("height");
}

SvgPicture::~SvgPicture() = default;

void SvgPicture::setRootFill(Colour colour)
{
    QDomElement root = tree->document.documentElement();
    root.setAttribute("fill", svgColour(colour));
    root.setAttribute("fill-opacity", QString::number(colour.a));
    // The root now has a colour fill itself; the monochrome flag keeps what the constructor found.
    noFill = false;
}

void SvgPicture::setColour(Colour colour)
{
    forEachElement(tree->document.documentElement(), [&](const QDomElement& element) {
        if (fillColour(element)) {
            // A QDomElement is a handle to a shared node, so editing this copy changes the tree.
            // Elements filled with "none" or a reference are left as they are.
            QDomElement edited = element;
            edited.setAttribute("fill", svgColour(colour));
            edited.setAttribute("fill-opacity", QString::number(colour.a));
        }
    });
}

void SvgPicture::setSize(uint32_t width, uint32_t height)
{
    QDomElement root = tree->document.documentElement();
    root.setAttribute("width", QString::number(width));
    root.setAttribute("height", QString::number(height));
}

void SvgPicture::render(Canvas& canvas) const
{
    QSvgRenderer renderer(tree->document.toByteArray());
    if (!renderer.isValid())
        throw std::runtime_error("the drawing cannot be rendered");
    // The drawing is fitted without stretching: a square one covers 100 by 100 of a 200 by 100
    // canvas.
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QImage& image = canvas.image().image;
    // A canvas without pixels is skipped quietly, but only after the drawing has been checked, so
    // an unreadable one still throws.
    if (image.isNull())
        return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
}

} // namespace Platform::Paint
