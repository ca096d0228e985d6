// Plugin::TextScriptBlocks: a script block a text object embeds ("<?...?>"), run as a
// script; the text object puts what it wrote with mes in its place ("<?=expr?>" writes expr).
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
    // One block's inner text run on its own, in the restricted state; a failing block
    // gives the empty text (and is logged). The text object finds the blocks of its text
    // and runs each through this.
    static std::wstring expandScript(
        const std::wstring& block, ScriptPlugin& engine, Effect::EffectBase* effect, Effect::VideoContext& context);
};

} // namespace Plugin
