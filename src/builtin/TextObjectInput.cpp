// Effect::TextObjectInput.
#include "builtin/TextObjectInput.h"

#include <cmath>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>

#include "builtin/EffectNotice.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectEvent.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/FontManager.h"
#include "media/ResourceBuffer.h"
#include "platform/os/CodePage.h"

namespace Effect {
namespace {

// Turns a text item into an image. inputVideo has prepare collect the draw settings, for which
// expandText replaces the script blocks in the text with their output; it then draws the text,
// sets its anchor and, with auto scroll, cuts off the part that has already gone by. The
// decoration and alignment values are row numbers of the two tables below. Script blocks all go
// through one shared runner, which has to be set first, or they expand to nothing. The display
// name is a cache of the text that must be cleared when the text changes.
struct Decoration {
    float border, shadow;
    bool round;
};
// The row is the item's value, so reordering the rows changes the look of existing texts. Row 0
// has neither border nor shadow.
constexpr Decoration decorations[] = {
    { 0, 0, true },
    { 0, 1.0f, true },
    { 0, 0.5f, true },
    { 0.15f, 0, true },
    { 0.075f, 0, true },
    { 0.225f, 0, true },
    { 0.075f, 0, false },
};

// The origins are fractions of the image size that place the anchor, while line is the position of
// the lines along their own direction, from 0 through 0.5 to 1.
struct Alignment {
    float originX, originY, line;
    bool vertical;
};
// Rows 0 to 8 are horizontal and 9 to 17 vertical. In each row line is 0.5 plus the origin along
// the writing direction: originX for horizontal text, originY for vertical.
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

// Clamps instead of failing on a value outside the table: with the seven decorations, 9 reads row
// 6 and -1 reads row 0.
template <class T, size_t N> const T& entry(const T (&table)[N], int32_t value)
{
    return table[static_cast<size_t>(std::clamp<int32_t>(value, 0, static_cast<int32_t>(N) - 1))];
}

std::mutex runnerMutex;
// Hands out a reference to the shared slot itself, so callers must hold runnerMutex for as long as
// they use it.
TextObjectInput::ScriptRunner& runner()
{
    static TextObjectInput::ScriptRunner installed;
    return installed;
}

} // namespace

// A script already running keeps its own copy of the old runner; the new one serves the blocks
// that follow.
void TextObjectInput::setScriptRunner(ScriptRunner newRunner)
{
    std::lock_guard lock(runnerMutex);
    runner() = std::move(newRunner);
}

std::shared_ptr<EffectBase> TextObjectInput::createInstance() { return std::make_shared<TextObjectInput>(); }

// A failing block is logged and becomes an empty string, so one bad script does not stop the rest
// of the text from being drawn.
std::wstring TextObjectInput::expandScript(RenderContext* section, const std::wstring& block)
{
    std::wstring code = block;
    // A leading equals sign is shorthand for printing a value: =1+2 runs as mes(1+2).
    if (!code.empty() && code.front() == L'=')
        code = L"mes(" + code.substr(1) + L")";
    ScriptRunner run;
    {
        // Only the copy is made under the lock. Running the script under it would block other
        // threads for the whole run, and deadlock if the script led back here.
        std::lock_guard lock(runnerMutex);
        run = runner();
    }
    try {
        if (!run)
            throw System::Exception("Effect::TextInput::expandScript", "no script host is installed.");
        return run(*this, section, System::toNarrow(code));
    } catch (const std::exception& e) {
        System::Log::warn("Effect::TextInput::expandScript", "script exception: %s", e.what());
        return {};
    }
}

std::wstring TextObjectInput::expandText(RenderContext* section)
{
    // The lazy match ends each block at the first closing mark, and the character class, unlike a
    // dot, also lets a block span several lines.
    static const std::wregex block(L"<\\?([^\\x00]*?)\\?>");
    const std::wstring& source = text.text;
    if (source.find(L"<?") == std::wstring::npos)
        return source;
    std::wstring result;
    auto from = source.cbegin();
    // Copies the plain text before each block, then the block's output. A block that is never
    // closed does not match and stays in the text as written.
    for (std::wsregex_iterator it(source.begin(), source.end(), block), end; it != end; ++it) {
        result.append(from, (*it)[0].first);
        result += expandScript(section, (*it)[1].matched ? (*it)[1].str() : std::wstring());
        from = (*it)[0].second;
    }
    result.append(from, source.cend());
    return result;
}

// A null section means there is no render position: items are then read at frame 0 and the time
// keeps its default. Throws when the font list is missing or the chosen font is not in it.
Media::TextDrawSettings TextObjectInput::prepare(RenderContext* section)
{
    Media::TextDrawSettings settings;
    settings.text = expandText(section);
    const Decoration& deco = entry(decorations, decoration.value);
    const Alignment& align = entry(alignments, alignment.value);
    const std::array<float, 4> textColour = section ? color.getColor(*section) : color.getColor();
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
        // Frames per second as a fraction, so 30000 over 1001 gives about 29.97; 0 marks an
        // unknown rate and keeps the time at 0.
        const double rate
            = video.sceneRate > 0 ? static_cast<double>(video.sceneRate) / std::max(1, video.sceneScale) : 0;
        const int first = section->object ? section->object->start : 0;
        // Seconds since the object's first frame: at 30 frames per second, frame 90 of an object
        // starting at 30 is at 2 seconds.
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
    if (name.empty() || !fonts->find(name))
        throw System::Exception("Effect::TextInput::inputVideo", "the chosen font is not installed.", L"%ls",
            name.empty() ? L"(no font)" : name.c_str());
    settings.fontName = name;
    settings.edgeRatio = deco.border;
    settings.shadowFactor = deco.shadow;
    settings.roundJoin = deco.round;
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
    if (text.text.empty())
        return nullptr;
    const Media::TextDrawSettings settings = prepare(&section);
    // One object per character needs the object's filter and output passes per
    // character, which the render pipeline's section copies provide.
    if (separateObjects.value)
        return nullptr;
    Media::TextDraw draw(System::Singleton<Media::FontManager>::getInstance(), settings);
    auto image = draw.createBuffer({});
    if (!image)
        return nullptr;
    const Alignment& align = entry(alignments, alignment.value);
    VideoContext& video = VideoContext::of(section);
    const auto w = static_cast<float>(image->width);
    const auto h = static_cast<float>(image->height);
    // A 200 by 100 image in row 0 gets the anchor (-100, -50), and in row 8 (100, 50).
    video.drawRecord.cx = w * align.originX;
    video.drawRecord.cy = h * align.originY;
    if (!autoScroll.value || !section.object)
        return image;
    const double rate = video.sceneRate > 0 ? static_cast<double>(video.sceneRate) / std::max(1, video.sceneScale) : 0;
    const double elapsed = settings.time;
    // The end frame belongs to the object, hence the 1: frames 0 to 89 at 30 per second last 3
    // seconds.
    const double length = rate > 0 ? (section.object->end - section.object->start + 1) / rate : 0;
    if (length <= 0)
        return image;
    if (align.vertical) {
        // Vertical text shrinks in width: 300 pixels at 1 of 3 seconds lose 100. The copy starts
        // at offset 0, so the columns on the right go first.
        const auto gone = static_cast<uint32_t>(std::lround(w * elapsed / length));
        if (gone >= image->width)
            return nullptr;
        video.drawRecord.cx = static_cast<float>(image->width - gone) * align.originX;
        return image->createOffsetCopy(image->width - gone, image->height, 0, 0);
    }
    const auto gone = static_cast<uint32_t>(std::lround(h * elapsed / length));
    if (gone >= image->height)
        return nullptr;
    // The anchor follows the height that is left, otherwise the alignment would still count the
    // rows already removed.
    video.drawRecord.cy = static_cast<float>(image->height - gone) * align.originY;
    return image->createOffsetCopy(image->width, image->height - gone, 0, -static_cast<int32_t>(gone));
}

// Built on first use and kept until the text is reloaded or an item changes, so the returned
// pointer must not be held beyond that. Control characters are replaced to keep the name on one
// line.
const wchar_t* TextObjectInput::getDisplayName() const
{
    if (text.text.empty())
        return EffectBase::getDisplayName();
    if (displayName.empty()) {
        constexpr size_t limit = 100;
        displayName = text.text.substr(0, limit);
        if (text.text.size() > limit)
            displayName += L"...";
        for (wchar_t& c : displayName)
            if (c == L'\n')
                c = 0x23CE;
            else if (c < 32)
                c = L' ';
    }
    return displayName.c_str();
}

bool TextObjectInput::loadTextFile(const std::wstring& path)
{
    if (readTextFile(path))
        return true;
    EffectNotice::postError(L"ファイルの読み込みに失敗しました");
    return false;
}

// Reports failure only by its result; loadTextFile adds the notice. Text and cached name change
// only after decoding has succeeded, so a failed read leaves the old text in place.
bool TextObjectInput::readTextFile(const std::wstring& path)
{
    try {
        std::ifstream file(System::toNarrow(path), std::ios::binary);
        if (!file)
            return false;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        std::wstring wide;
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
    // UTF-8 goes first because its byte rules are strict and text in an ANSI code page seldom
    // meets them by chance; the other order would misread UTF-8 files.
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

// The two items exclude each other: inputVideo leaves before the scrolling when the characters are
// separate objects.
void TextObjectInput::updateItemState()
{
    onMovePath.visible = separateObjects.value ? 1 : 0;
    autoScroll.visible = separateObjects.value ? 0 : 1;
}

bool TextObjectInput::onEvent(EffectEvent& event)
{
    if (event.code == EffectEvent::itemChanged) {
        // This switch has no part in the display name, so the cache survives it; a change of any
        // other item drops the cache.
        if (event.item == &separateObjects)
            return true;
        displayName.clear();
        return false;
    }
    return false;
}

} // namespace Effect
