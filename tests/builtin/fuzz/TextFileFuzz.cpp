// Feeds arbitrary bytes to the decoding of dropped text files: UTF-8 or CP932, never a
// crash or an overflow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "builtin/input/TextObjectInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::wstring text;
    Effect::TextObjectInput::decodeText(std::string(reinterpret_cast<const char*>(data), size), text);
    return 0;
}
