// Plugin::TextScriptBlocks: the script blocks a text object embeds ("<?...?>"): each is
// run as a script and replaced by what it wrote with mes; "<?=expr?>" writes expr.
#pragma once

#include <string>

namespace Effect {
class EffectBase;
struct VideoContext;
} // namespace Effect

namespace Plugin {

class ScriptPlugin;

class TextScriptBlocks {
public:
    // The text with every block replaced; a failing block becomes empty (and is logged).
    static std::wstring expand(
        const std::wstring& text, ScriptPlugin& engine, Effect::EffectBase* effect, Effect::VideoContext& context);
    // One block's inner text run on its own, in the restricted state; a failing block
    // gives the empty text (and is logged). The text object's blocks run through this.
    static std::wstring expandScript(
        const std::wstring& block, ScriptPlugin& engine, Effect::EffectBase* effect, Effect::VideoContext& context);
};

} // namespace Plugin
