// Feeds arbitrary text as the user's value of every key of the shipped style.conf and
// system.conf to the check of its range: it must answer, never crash or overflow, and a
// value it takes must be one the key's readers take too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/ConfValueRange.h"
#include "foundation/IniFile.h"

namespace {

struct Shipped {
    System::IniFile style;
    System::IniFile system;
    Shipped()
    {
        style.loadFile(L"" VETREL2_DATA "/style.conf");
        system.loadFile(L"" VETREL2_DATA "/system.conf");
    }
};

void check(const char* name, const System::IniFile& shipped, const std::string& text)
{
    for (const auto& [section, values] : shipped.sections())
        for (const auto& [key, value] : values) {
            const std::string why = Setting::ConfValueRange::whyOutOfRange(name, section, key, text, value.text);
            // Colours taken must convert as their brushes convert them.
            if (why.empty() && section == "Color" && Setting::ConfValueRange::isLimited(name, section, key))
                for (const auto& piece : System::IniFile::VALUE { text }.split(","))
                    (void)piece.toRGBA();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Shipped shipped;
    const std::string text(reinterpret_cast<const char*>(data), size);
    check("style.conf", shipped.style, text);
    check("system.conf", shipped.system, text);
    return 0;
}
