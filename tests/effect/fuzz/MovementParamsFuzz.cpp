// Feeds arbitrary bytes to the movement-parameter reader: lines become key-value pairs
// and values become presets or a reported error, never a crash.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "effect/preset/MovementParamsDefine.h"
#include "effect/preset/MovementParamsManager.h"
#include "foundation/StringHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    int order = 0;
    for (const auto& [key, value] : Effect::MovementParamsManager::parseKeyValues(text)) {
        try {
            Effect::MovementParamsDefine define(System::toWide(key), value, order++);
        } catch (const std::exception&) {
            // A value that is not a list of numbers is refused; only crashes are faults.
        }
    }
    return 0;
}
