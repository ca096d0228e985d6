// Effect::ScriptFileParser: turns a script file into its scripts: the whole file named
// after it, or, in a file whose name begins with '@', one script per '@' line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Effect {

class ScriptFileParser {
public:
    struct Block {
        std::wstring name;
        std::string text; // UTF-8
    };

    // Never throws: a file that cannot be read is logged and gives the blocks made so far.
    // convertFromAnsi: an older file in the legacy code page. splitAlways: split whatever
    // the file's name, naming blocks by their '@' lines alone.
    static std::vector<Block> loadScriptFile(const std::wstring& path, bool convertFromAnsi, bool splitAlways);
    // The splitting on its own, for text already read.
    static std::vector<Block> parse(std::string_view text, const std::wstring& baseName, bool split);
    // The file name without folder and extension.
    static std::wstring baseName(const std::wstring& path);
};

} // namespace Effect
