// Reading script files and splitting them into named scripts.
#include "effect/script/ScriptFileParser.h"
#include "effect/script/ScriptLines.h"

#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/os/CodePage.h"

namespace Effect {

// Reads a script file and cuts it into named blocks of text. loadScriptFile expands the path,
// reads the bytes, converts them if asked and decides whether parse splits at '@' lines or returns
// the whole text as one block. A missing file and a failed read both give an empty list, but only
// the failure is logged.
std::wstring ScriptFileParser::baseName(const std::wstring& path) { return System::FileName::getFileTitle(path); }

std::vector<ScriptFileParser::Block> ScriptFileParser::parse(
    std::string_view text, const std::wstring& baseName, bool split)
{
    std::vector<Block> blocks;
    if (!split) {
        blocks.push_back({ baseName, std::string(text) });
        return blocks;
    }
    Block* current = nullptr;
    bool inDropped = true; // text before the first '@' line belongs to no block
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = ScriptLines::lineEnd(text, at);
        const size_t next = ScriptLines::nextLineStart(text, end);
        const std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line[0] == '@') {
            std::wstring name = System::toWide(line.substr(1));
            const size_t first = name.find_first_not_of(L' ');
            const size_t last = name.find_last_not_of(L' ');
            name = first == std::wstring::npos ? std::wstring() : name.substr(first, last - first + 1);
            // An '@' line with nothing but spaces after it closes the current block; the text that
            // follows is dropped until the next named line.
            if (name.empty()) {
                current = nullptr;
                inDropped = true;
            } else {
                // The base name becomes a suffix: "@Blur" in a file with the base name "@Set"
                // gives "Blur@Set".
                blocks.push_back({ name + baseName, {} });
                // Growing the vector can move its blocks, so the pointer is taken again after each
                // push.
                current = &blocks.back();
                inDropped = false;
            }
        } else if (!inDropped && current) {
            // Copies up to the next line's start, which keeps the line ending as it was.
            current->text.append(text.substr(at, next - at));
        }
        at = next;
    }
    return blocks;
}

std::vector<ScriptFileParser::Block> ScriptFileParser::loadScriptFile(
    const std::wstring& path, bool convertFromAnsi, bool splitAlways)
{
    const std::wstring expanded = System::FileName::expanded(path);
    // With splitAlways the base is empty, so blocks carry their bare names.
    const std::wstring base = splitAlways ? std::wstring() : baseName(expanded);
    // The built-in script collections are optional: a file not made yet holds no scripts.
    if (!System::File::exists(expanded))
        return {};
    try {
        System::File file;
        file.open(expanded, System::File::modeRead);
        std::string bytes(static_cast<size_t>(file.size()), '\0');
        file.readBlock(bytes.data(), bytes.size());
        if (convertFromAnsi) {
            std::string utf8;
            // If the conversion fails, the bytes are parsed as they were read.
            if (Platform::Os::ansiToUtf8(bytes, utf8))
                bytes = std::move(utf8);
        }
        return parse(bytes, base, splitAlways || (!base.empty() && base[0] == L'@'));
    } catch (const std::exception& e) {
        System::Log::warn("Effect::ScriptFileParser::loadScriptFile", "script file load faild.\n%s", e.what());
        return {};
    }
}

} // namespace Effect
