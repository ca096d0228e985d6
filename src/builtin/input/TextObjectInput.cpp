// Effect::TextObjectInput.
#include "builtin/input/TextObjectInput.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>

#include "builtin/common/EffectNotice.h"
#include "edit/EditEvent.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SectionHost.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectEvent.h"
#include "effect/movement/MovementList.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/InstalledHook.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/FontManager.h"
#include "media/ResourceBuffer.h"
#include "platform/os/CodePage.h"
#include "render/RenderSection.h"

namespace Effect {
namespace {

// How a decoration value is drawn: border becomes the edge ratio, shadow the shadow factor, and
// round the join of the edge.
struct Decoration {
    float border, shadow;
    bool round;
};
// The decoration item's value is the row number, so the order of the rows must follow the item's
// choices.
constexpr Decoration decorations[] = {
    { 0, 0, true },
    { 0, 1.0f, true },
    { 0, 0.5f, true },
    { 0.15f, 0, true },
    { 0.075f, 0, true },
    { 0.225f, 0, true },
    { 0.075f, 0, false },
};

// Which point of the text lies on the object's position, as fractions of the image from its centre
// (-0.5 to 0.5), with the placement of the lines from 0 to 1.
struct Alignment {
    float originX, originY, line;
    bool vertical;
};
// Indexed by the alignment item's value: rows 0 to 8 are horizontal text, 9 to 17 vertical. Row 1
// (0, -0.5) puts the middle of the top edge on the object's position.
constexpr Alignment alignments[] = {
    { -0.5f, -0.5f, 0, false },
    { 0, -0.5f, 0.5f, false },
    { 0.5f, -0.5f, 1, false },
    { -0.5f, 0, 0, false },
    { 0, 0, 0.5f, false },
    { 0.5f, 0, 1, false },
    { -0.5f, 0.5f, 0, false },
    { 0, 0.5f, 0.5f, false },
    { 0.5f, 0.5f, 1, false },
    { 0.5f, -0.5f, 0, true },
    { 0.5f, 0, 0.5f, true },
    { 0.5f, 0.5f, 1, true },
    { 0, -0.5f, 0, true },
    { 0, 0, 0.5f, true },
    { 0, 0.5f, 1, true },
    { -0.5f, -0.5f, 0, true },
    { -0.5f, 0, 0.5f, true },
    { -0.5f, 0.5f, 1, true },
};

// A value outside the table takes the nearest row: with 18 rows, 20 reads row 17 and -1 reads row
// 0.
template <class T, size_t N> const T& entry(const T (&table)[N], int32_t value)
{
    return table[static_cast<size_t>(std::clamp<int32_t>(value, 0, static_cast<int32_t>(N) - 1))];
}

System::InstalledHook<TextObjectInput::ScriptRunner>& runnerHook()
{
    // One hook serves all text objects; it is built on first use, so the order in which static
    // objects are set up does not matter.
    static System::InstalledHook<TextObjectInput::ScriptRunner> hook;
    return hook;
}

} // namespace

void TextObjectInput::setScriptRunner(ScriptRunner newRunner) { runnerHook().install(std::move(newRunner)); }

std::shared_ptr<EffectBase> TextObjectInput::createInstance() { return std::make_shared<TextObjectInput>(); }

// A block that cannot be run, whether for lack of a host or through an exception of the script, is
// logged and replaced by empty text, so the rest of the text still appears.
std::wstring TextObjectInput::expandScript(RenderContext* section, const std::wstring& block)
{
    const ScriptRunner run = runnerHook().current();
    try {
        if (!run)
            throw System::Exception("Effect::TextInput::expandScript", "no script host is installed.");
        return run(*this, section, block);
    } catch (const std::exception& e) {
        System::Log::warn("Effect::TextInput::expandScript", "script exception: %s", e.what());
        return {};
    }
}

// An opening mark is enough here, even without its closing mark, which expandText would leave in
// the text as it is.
bool TextObjectInput::dependsOnRenderOrder() const { return text.text.find(L"<?") != std::wstring::npos; }

std::wstring TextObjectInput::expandText(RenderContext* section)
{
    // The lazy match ends a block at the first closing mark, so "<?a?>b<?c?>" is two blocks. The
    // character class also takes line breaks, which a dot would not, so a script may span lines.
    static const std::wregex block(L"<\\?([^\\x00]*?)\\?>");
    const std::wstring& source = text.text;
    // Plain text skips the regular expression altogether.
    if (source.find(L"<?") == std::wstring::npos)
        return source;
    std::wstring result;
    auto from = source.cbegin();
    for (std::wsregex_iterator it(source.begin(), source.end(), block), end; it != end; ++it) {
        // For "a<?X?>b" this appends "a", then the result of X, and moves on to "b", which the
        // append after the loop adds.
        result.append(from, (*it)[0].first);
        result += expandScript(section, (*it)[1].matched ? (*it)[1].str() : std::wstring());
        from = (*it)[0].second;
    }
    result.append(from, source.cend());
    return result;
}

void TextObjectInput::applyDecoration(Media::TextDrawSettings& settings, int32_t type)
{
    const Decoration& deco = entry(decorations, type);
    settings.edgeRatio = deco.border;
    settings.shadowFactor = deco.shadow;
    settings.roundJoin = deco.round;
}

// Gathers the settings for one drawing. With a section the items are read at its time; with null,
// as fitObjectLength calls it, they are read at frame 0 and no elapsed time is set. Throws when
// the font cannot be used.
Media::TextDrawSettings TextObjectInput::prepare(RenderContext* section)
{
    Media::TextDrawSettings settings;
    settings.text = expandText(section);
    const Alignment& align = entry(alignments, alignment.value);
    const std::array<float, 4> textColour = section ? color.getColor(*section) : color.getColor();
    // Undecorated text uses its own colour for the secondary one as well, so the shadow colour
    // item has no effect on it.
    const std::array<float, 4> decorationColour
        = decoration.value != 0 ? (section ? shadowColor.getColor(*section) : shadowColor.getColor()) : textColour;
    const auto value = [&](const EffectItemNumber& item) {
        return section ? item.getValue(*section) : item.getValueAtFrame(RenderContext {}, 0);
    };
    if (section) {
        settings.speed = displaySpeed.getValue(*section);
        settings.lineSpacing = static_cast<float>(lineSpacing.getValue(*section));
        settings.letterSpacing = static_cast<float>(letterSpacing.getValue(*section));
        const VideoContext& video = VideoContext::of(*section);
        // An unset scene rate gives 0 here, which leaves the elapsed time at 0 instead of dividing
        // by it.
        const double rate
            = video.sceneRate > 0 ? static_cast<double>(video.sceneRate) / std::max(1, video.sceneScale) : 0;
        const int first = section->object ? section->object->start : 0;
        // Seconds since the object's first frame: at 30 frames per second, an object starting at
        // frame 30 and drawn at frame 75 has 1.5 seconds.
        settings.time = rate > 0 ? (video.time - first) / rate : 0;
    } else {
        settings.speed = value(displaySpeed);
        settings.lineSpacing = static_cast<float>(value(lineSpacing));
        settings.letterSpacing = static_cast<float>(value(letterSpacing));
    }
    settings.size = static_cast<float>(value(size));
    const std::wstring name = font.familyName();
    const Media::FontManager* fonts = System::Singleton<Media::FontManager>::findInstance();
    if (!fonts)
        throw System::Exception("Effect::TextInput::inputVideo", "the font list is not loaded.");
    // A missing font stops the drawing with its name in the error instead of being replaced by
    // another font.
    if (name.empty() || !fonts->find(name))
        throw System::Exception("Effect::TextInput::inputVideo", "the chosen font is not installed.", L"%ls",
            name.empty() ? L"(no font)" : name.c_str());
    settings.fontName = name;
    applyDecoration(settings, decoration.value);
    settings.bold = bold.value != 0;
    settings.italic = italic.value != 0;
    settings.vertical = align.vertical;
    settings.alignment = align.line;
    std::copy(textColour.begin(), textColour.end(), settings.colour);
    std::copy(decorationColour.begin(), decorationColour.end(), settings.secondaryColour);
    return settings;
}

std::unique_ptr<Media::ResourceBuffer> TextObjectInput::inputVideo(RenderContext& section)
{
    // Tested before the settings are prepared, so an empty text raises no font error.
    if (text.text.empty())
        return nullptr;
    const Media::TextDrawSettings settings = prepare(&section);
    // Separate characters are drawn from here one by one, so no image is left to return.
    if (separateObjects.value) {
        drawCharacters(VideoContext::of(section), settings);
        return nullptr;
    }
    Media::TextDraw draw(System::Singleton<Media::FontManager>::getInstance(), settings);
    auto image = draw.createBuffer({});
    if (!image)
        return nullptr;
    const Alignment& align = entry(alignments, alignment.value);
    VideoContext& video = VideoContext::of(section);
    const auto w = static_cast<float>(image->width);
    const auto h = static_cast<float>(image->height);
    // The centre moves to the aligned point: a 200 by 50 image aligned at its top left gets (-100,
    // -25).
    video.drawRecord.cx = w * align.originX;
    video.drawRecord.cy = h * align.originY;
    if (!autoScroll.value || !section.object)
        return image;
    const double rate = video.sceneRate > 0 ? static_cast<double>(video.sceneRate) / std::max(1, video.sceneScale) : 0;
    const double elapsed = settings.time;
    // The end frame belongs to the object, hence the added one: frames 0 to 89 at 30 per second
    // last 3 seconds.
    const double length = rate > 0 ? (section.object->end - section.object->start + 1) / rate : 0;
    if (length <= 0)
        return image;
    if (align.vertical) {
        // Vertical text scrolls sideways, by the share of the object's length that has passed: 300
        // columns after 1 of 3 seconds lose 100.
        const auto gone = static_cast<uint32_t>(std::lround(w * elapsed / length));
        // Once all columns are gone there is nothing to show; returning here also keeps the
        // unsigned subtraction below from wrapping.
        if (gone >= image->width)
            return nullptr;
        // The centre is taken again from the width that is left: of 300 columns with 100 gone and
        // an origin of 0.5, it is 100 and not 150, so the aligned edge stays in place.
        video.drawRecord.cx = static_cast<float>(image->width - gone) * align.originX;
        return image->createOffsetCopy(image->width - gone, image->height, 0, 0);
    }
    // Horizontal text scrolls upwards: 200 rows after 1 of 4 seconds lose 50, leaving 150, and the
    // negative offset moves the picture up by those 50.
    const auto gone = static_cast<uint32_t>(std::lround(h * elapsed / length));
    if (gone >= image->height)
        return nullptr;
    video.drawRecord.cy = static_cast<float>(image->height - gone) * align.originY;
    return image->createOffsetCopy(image->width, image->height - gone, 0, -static_cast<int32_t>(gone));
}

// Lays the text out once for its size and count, then sends each character through the filters and
// the output on its own copy of the section, either at its place in the text or along the object's
// movement path.
void TextObjectInput::drawCharacters(VideoContext& video, const Media::TextDrawSettings& settings)
{
    // Each character runs the object's filter and output passes on a copy of the
    // render pipeline's section; outside it there is nothing to draw them with.
    auto* section = dynamic_cast<Render::RenderSection*>(&video);
    if (!section)
        return;
    Media::TextDraw draw(System::Singleton<Media::FontManager>::getInstance(), settings);
    // The layout must run first: the character count and image size read below come from it.
    draw.drawLines(nullptr);
    // Set before the copies are made, so that each character's section carries the total.
    section->drawCount = draw.getCharacterCount();
    const auto w = static_cast<float>(draw.imageWidth());
    const auto h = static_cast<float>(draw.imageHeight());
    const Alignment& align = entry(alignments, alignment.value);
    const double rate
        = section->sceneRate > 0 ? static_cast<double>(section->sceneRate) / std::max(1, section->sceneScale) : 0;
    const bool onPath = onMovePath.value != 0 && section->object;
    if (!onPath) {
        section->drawRecord.cx = w * align.originX;
        section->drawRecord.cy = h * align.originY;
    }
    // Moves positions counted from the image's top left to positions around the object. For a
    // width of 200, an origin of -0.5 gives 0, 0 gives -100 and 0.5 gives -200.
    const float baseX = -(0.5f + align.originX) * w;
    const float baseY = -(0.5f + align.originY) * h;
    const float along = settings.vertical ? h : w;
    // A text with almost no length along its direction gets a huge divisor, which avoids a
    // division by zero and puts its characters at the start of the path.
    const float extent = along <= 1 ? 1000000.0f : along;
    // The shift across the path that brings the aligned line of the text onto it: horizontal text
    // 40 high with origin 0 moves by -20.
    const float lineOffset = settings.vertical ? -(align.originX + 0.5f) * w : -(align.originY + 0.5f) * h;

    draw.outputCharacters(
        {}, [&](std::unique_ptr<Media::ResourceBuffer> picture, int32_t index, float time, float x, float y, float z) {
            // A character without a picture is skipped but still counts in the total.
            if (!picture)
                return;
            // A fresh copy for each character keeps what the filters change for one from reaching
            // the next.
            Render::RenderSection copy = *section;
            copy.drawIndex = index;
            // The character's own time, in seconds, becomes a frame offset: 0.5 seconds at 30
            // frames per second is 15.
            copy.frameOffset = rate > 0 ? static_cast<int>(std::lround(time * rate)) : 0;
            // Each picture turns and scales about its own middle; the alignment is already in its
            // position.
            copy.drawRecord.cx = copy.drawRecord.cy = copy.drawRecord.cz = 0;
            if (!onPath) {
                copy.drawRecord.x = baseX + x;
                copy.drawRecord.y = baseY + y;
                copy.drawRecord.z = z;
            } else {
                // The character sits where the object's path passes over its own stretch of
                // the text, turned along the path.
                const auto cw = static_cast<float>(picture->width);
                const auto ch = static_cast<float>(picture->height);
                // The character's stretch along the text, from its box's leading edge.
                const float start = settings.vertical ? y - ch / 2 : x - cw / 2;
                const float size = settings.vertical ? ch : cw;
                // The stretch becomes two shares of the text's length: with an extent of 200, a
                // character starting at 50 and 20 long covers 0.25 to 0.35. Parts that stick out
                // beyond the text are held at the ends of the path.
                const float a = std::clamp(start / extent, 0.0f, 1.0f);
                const float b = std::clamp((start + size) / extent, 0.0f, 1.0f);
                const float across = (settings.vertical ? x : y) + lineOffset;
                const int first = section->object->start;
                const int last = section->object->end;
                // The time is moved on a section of its own, so neither the character's copy nor
                // the original loses its time.
                Render::RenderSection probe = *section;
                const auto viewAt = [&](float share) {
                    // A share of the text picks a whole frame of the object, rounded down: from
                    // frame 10 to 100, a share of 0.25 is 32.5 and reads frame 32.
                    probe.updateObjectTime(static_cast<double>(static_cast<int>(first + (last - first) * share)));
                    return probe.getOutputView();
                };
                const DrawRecord p1 = viewAt(a);
                const DrawRecord p2 = viewAt(b);
                double angle = 0;
                float ox = settings.vertical ? across : 0;
                float oy = settings.vertical ? 0 : across;
                // When both ends fall on the same point, as with an object that stands still, the
                // path has no direction; the character stays unturned and keeps its plain offset.
                if (p1.x != p2.x || p1.y != p2.y) {
                    angle = std::atan2(p2.y - p1.y, p2.x - p1.x);
                    if (settings.vertical) {
                        // Vertical lines run along the path: the path's direction is down.
                        ox = static_cast<float>(across * std::sin(angle));
                        oy = static_cast<float>(-across * std::cos(angle));
                        // Taking off a quarter turn leaves characters upright on a path that runs
                        // straight down: there the angle is 90 degrees, the offset is purely
                        // sideways and the turn becomes 0.
                        angle -= std::numbers::pi / 2;
                    } else {
                        // The offset is at right angles to the path: at angle 0 it is (0, across),
                        // and at 90 degrees it is (-across, 0).
                        ox = static_cast<float>(-across * std::sin(angle));
                        oy = static_cast<float>(across * std::cos(angle));
                    }
                }
                copy.drawRecord.x += p1.x + ox;
                copy.drawRecord.y += p1.y + oy;
                copy.drawRecord.z += p1.z + z;
                // The factor turns radians into the degrees that rz uses.
                copy.drawRecord.rz += static_cast<float>(angle * 57.29578);
                // P1 already holds the output's X, Y and Z: neither output adds them again.
                copy.positionResolved = 1;
                copy.positionPlaced = 1;
            }
            // The filters take over the picture and may return none, in which case this character
            // is not drawn.
            auto filtered = copy.filterVideoFrom(std::move(picture), this, section);
            if (filtered)
                copy.drawOutput(filtered.get());
        });

    // Characters along a path form no single box, so the anchors get no size; otherwise they take
    // the size of the whole text.
    if (onPath) {
        section->sizeless = 1;
        section->collectOutputAnchors(0, 0);
    } else {
        section->divided = 1;
        section->collectOutputAnchors(static_cast<int>(w), static_cast<int>(h));
    }
}

const wchar_t* TextObjectInput::getDisplayName() const
{
    if (text.text.empty())
        return EffectBase::getDisplayName();
    // The name is built on demand and kept. Code that changes the text must clear it, as onEvent
    // and readTextFile do, or the old name stays.
    if (displayName.empty()) {
        constexpr size_t limit = 100;
        displayName = text.text.substr(0, limit);
        // A text of exactly 100 characters is shown whole; from 101 on it is cut and marked.
        if (text.text.size() > limit)
            displayName += L"...";
        // A line break becomes a visible sign and other control characters, such as tabs, become
        // spaces, so the name stays on one line.
        for (wchar_t& c : displayName)
            if (c == L'\n')
                c = 0x23CE;
            else if (c < 32)
                c = L' ';
    }
    return displayName.c_str();
}

// Adds the message to the user; readTextFile itself fails silently.
bool TextObjectInput::loadTextFile(const std::wstring& path)
{
    if (readTextFile(path))
        return true;
    EffectNotice::postError(L"ファイルの読み込みに失敗しました");
    return false;
}

bool TextObjectInput::readTextFile(const std::wstring& path)
{
    try {
        // Binary mode hands the bytes over as they are, since the decoding below has to see them
        // unaltered.
        std::ifstream file(System::toNarrow(path), std::ios::binary);
        if (!file)
            return false;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        std::wstring wide;
        // The object's text is replaced only after the decoding succeeded, so a failed read leaves
        // the old text in place.
        if (!decodeText(bytes.str(), wide))
            return false;
        text.text = std::move(wide);
        displayName.clear();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TextObjectInput::decodeText(const std::string& bytes, std::wstring& wide)
{
    // UTF-8 is tested first because its byte patterns can be checked, while the system's code page
    // could read the same bytes as other characters. Plain ASCII passes this test.
    if (System::isValidUtf8(bytes)) {
        wide = System::toWide(bytes);
        return true;
    }
    return Platform::Os::ansiToWide(bytes, wide);
}

bool TextObjectInput::isSupportedFile(const std::wstring& path)
{
    return System::FileName::getExtension(path) == L"txt";
}

void TextObjectInput::updateItemState()
{
    // Just one of the two items is shown: the path is used only for separate characters, the
    // scroll only for the single image.
    onMovePath.visible = separateObjects.value ? 1 : 0;
    autoScroll.visible = separateObjects.value ? 0 : 1;
}

// Measures how long the text takes to appear and gives the object that length. Returns true only
// when it has set the length; each unmet condition leaves the object as it is.
bool TextObjectInput::fitObjectLength(EffectEvent& effectEvent)
{
    auto* event = dynamic_cast<Edit::EditEvent*>(&effectEvent);
    if (!fitLength.value || !event || !event->object || !event->section || !event->section->scene)
        return false;
    // A moving speed has no single value, while the measurement below reads the items at frame 0
    // only.
    if (displaySpeed.movement && displaySpeed.movement != MovementList::noMove())
        return false;
    Edit::Object& object = *event->object;
    const Edit::Scene& scene = *event->section->scene;
    if (!object.middlePoints.empty() || text.text.empty() || scene.videoRate <= 0 || scene.videoScale <= 0)
        return false;
    double duration = 0;
    try {
        // No section exists during editing, so scripts in the text are run with a null one. A
        // missing font throws here and ends in the warning below.
        Media::TextDraw draw(System::Singleton<Media::FontManager>::getInstance(), prepare(nullptr));
        draw.drawLines(nullptr);
        duration = draw.getDisplayDuration();
    } catch (const std::exception& e) {
        System::Log::warn("Effect::TextInput::onItemEvent", "%s", e.what());
        return false;
    }
    // Text without a display time gives no length to fit to.
    if (duration <= 0)
        return false;
    // 2.5 seconds at 30/1 are 75 frames. The clamp below keeps an object at least one frame long
    // and the value within 32 bits.
    const double frames = std::round(duration * scene.videoRate / scene.videoScale);
    const auto length = static_cast<int32_t>(std::clamp(frames, 1.0, static_cast<double>(INT32_MAX)));
    // The undo entry has to be stored before the length changes, so that it holds the old one. For
    // a moved start or end no step is begun here.
    if (event->code != EffectEvent::startMoved && event->code != EffectEvent::endMoved) {
        event->section->beginUndoStep();
        if (auto* undo = event->section->host.undoService())
            undo->addObjectUndoUpdate(object.shared_from_this());
    }
    event->section->scene->changeObjectLength(object, length, false);
    event->section->updateLayer = true;
    event->section->updateSetting = true;
    return true;
}

bool TextObjectInput::onEvent(EffectEvent& event)
{
    switch (event.code) {
    case EffectEvent::itemChanged:
        // Splitting into characters changes neither the name nor the display time, so both are
        // left alone.
        if (event.item == &separateObjects)
            return true;
        // The changed item may be the text itself, so the kept name is dropped before the length
        // is fitted.
        displayName.clear();
        return fitObjectLength(event);
    case EffectEvent::fileGiven: {
        // An event of another type gives null here, and the file counts as not taken.
        const auto* given = dynamic_cast<Edit::EditEvent*>(&event);
        return given && loadTextFile(given->fileName);
    }
    // While fitting applies, moving either end of the object brings it back to the length of the
    // text.
    case EffectEvent::startMoved:
    case EffectEvent::endMoved:
        return fitObjectLength(event);
    default:
        return false;
    }
}

} // namespace Effect
