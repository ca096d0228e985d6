// Feeds arbitrary bytes to the script file parser, as a new file and as an old one in
// the legacy code page: it must split them without crashing, and every block's text
// must be a piece of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "effect/script/ScriptFileParser.h"
#include "platform/os/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const bool split : { false, true })
        for (const auto& block : Effect::ScriptFileParser::parse(text, L"@fuzz", split))
            if (text.find(block.text) == std::string::npos)
                std::abort();
    std::string utf8;
    if (Platform::Os::ansiToUtf8(text, utf8))
        Effect::ScriptFileParser::parse(utf8, L"", true);
    return 0;
}
