// Effect::TextObjectInput: the render side of the text input: expands the text's script
// blocks, draws the text with its font, colours, decoration and alignment, scrolls it
// out, names the object after its text and loads dropped text files.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "catalogue/TextInput.h"
#include "media/TextDraw.h"

namespace Effect {

struct VideoContext;

class TextObjectInput : public TextInput {
public:
    // Runs one script block of a text, given as written between "<?" and "?>" (so
    // "=expression" prints the expression), and returns what it printed. The script host
    // installs it; until then blocks expand to nothing with a WARN line.
    using ScriptRunner
        = std::function<std::wstring(TextObjectInput& effect, RenderContext* section, const std::wstring& block)>;
    static void setScriptRunner(ScriptRunner runner);

    std::shared_ptr<EffectBase> createInstance() override;

    // The drawn text; null for an empty text, in the per-character mode (whose
    // characters are drawn by the object's own filters and output), or when scrolled out.
    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
    const wchar_t* getDisplayName() const override;
    bool onEvent(EffectEvent& event) override;
    bool isSupportedFile(const std::wstring& path) override;
    void updateItemState() override;
    // A text with a script block is drawn in frame order. Its blocks now run in the
    // restricted state, which keeps no globals from one run to the next, so this only
    // costs parallel drawing; it is kept until a test shows the blocks need no order.
    bool dependsOnRenderOrder() const override;

    // The text with every "<?…?>" block replaced by what it prints.
    std::wstring expandText(RenderContext* section);
    // One block through the script host's runner.
    std::wstring expandScript(RenderContext* section, const std::wstring& block);
    // The rasteriser's settings for the section (none: the items' first values, time 0).
    // Throws System::Exception when the chosen font is not installed.
    Media::TextDrawSettings prepare(RenderContext* section);
    // Border width, shadow strength and corner style of a decoration type (0 plain,
    // 1 shadow, 2 light shadow, 3 border, 4 thin border, 5 thick border, 6 square
    // border; others clamped into that range).
    static void applyDecoration(Media::TextDrawSettings& settings, int32_t type);

    // Fits the object's length to the time the whole text needs to appear (the option
    // on, a constant display speed, no middle points). True when the length changed.
    bool fitObjectLength(EffectEvent& event);

    // A file given to the object: read into the text as UTF-8 when it is valid UTF-8,
    // else as CP932. False, with the failure posted to the user, when it cannot be read.
    bool loadTextFile(const std::wstring& path);
    // The bytes of a text file as text: UTF-8 when valid, else CP932.
    static bool decodeText(const std::string& bytes, std::wstring& wide);

private:
    bool readTextFile(const std::wstring& path);
    // Draws every character as an object of its own through the object's filters and
    // output, in the text's layout or along the object's movement path.
    void drawCharacters(VideoContext& section, const Media::TextDrawSettings& settings);

    mutable std::wstring displayName;
};

} // namespace Effect
