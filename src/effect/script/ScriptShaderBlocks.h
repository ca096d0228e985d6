// Effect::ScriptShaderBlocks: the shaders a script carries in comment blocks:
// "--[[pixelshader@name:" or "--[[computeshader@name:", the HLSL source, then "]]".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Effect {

class ScriptShaderBlocks {
public:
    struct Block {
        std::string name; // also the entry point
        bool compute = false;
        std::string source;
    };
    // In text order, up to the first block whose source is empty or has no closing "]]".
    static std::vector<Block> parse(std::string_view text);
};

} // namespace Effect
