// Feeds arbitrary text to the script directive reader and the shader block finder: they
// must declare items or stop with a message, never crash or read outside the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "effect/script/ScriptDirectives.h"
#include "effect/script/ScriptShaderBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Effect::ScriptDirectives::parse(text, [](const std::string&) {});
    Effect::ScriptShaderBlocks::parse(text);
    return 0;
}
