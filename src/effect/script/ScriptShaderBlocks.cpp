// Finding the shader blocks of a script.
#include "effect/script/ScriptShaderBlocks.h"

namespace Effect {

// Walks the text character by character until a marker stands at a line start, then cuts out name
// and source and resumes behind the closing "]]".
std::vector<ScriptShaderBlocks::Block> ScriptShaderBlocks::parse(std::string_view text)
{
    std::vector<Block> blocks;
    size_t at = 0;
    while (at < text.size()) {
        const bool lineStart = at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
        const std::string_view rest = text.substr(at);
        const bool pixel = rest.rfind("--[[pixelshader", 0) == 0;
        const bool compute = rest.rfind("--[[computeshader", 0) == 0;
        if (!lineStart || (!pixel && !compute)) {
            ++at;
            continue;
        }
        size_t cursor = at + 4; // after "--[["
        // The lengths of the two markers: 4 for "--[[" plus 11 or 13 for the word. Without an '@'
        // there, cursor stays on the word itself, so "--[[pixelshader:" names its block
        // "pixelshader".
        const size_t wordEnd = at + (pixel ? 15 : 17);
        if (wordEnd < text.size() && text[wordEnd] == '@') {
            cursor = wordEnd + 1;
            while (cursor < text.size() && text[cursor] == ' ')
                ++cursor;
        }
        const size_t nameBegin = cursor;
        // A line break ends the name as well, so the colon may be missing; the source then starts
        // with that line break.
        while (cursor < text.size() && text[cursor] != ':' && static_cast<unsigned char>(text[cursor]) >= 0x20)
            ++cursor;
        size_t nameEnd = cursor;
        while (nameEnd > nameBegin && text[nameEnd - 1] == ' ')
            --nameEnd;
        if (cursor < text.size() && text[cursor] == ':')
            ++cursor;
        // An empty block, or one never closed, ends the list: what follows it is not read
        // as shader source.
        const size_t close = text.find("]]", cursor);
        if (close == std::string_view::npos || close == cursor)
            break;
        blocks.push_back({ std::string(text.substr(nameBegin, nameEnd - nameBegin)), compute,
            std::string(text.substr(cursor, close - cursor)) });
        // Another marker directly behind "]]" is not at a line start and is passed over.
        at = close + 2;
    }
    return blocks;
}

} // namespace Effect
