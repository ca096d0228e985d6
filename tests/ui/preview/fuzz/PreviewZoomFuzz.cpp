// Feeds arbitrary text as the system.conf zoom list: choices or the ini format error,
// never a crash.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "foundation/StringHelper.h"
#include "ui/preview/PreviewControl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int zoom = 0;
    Component::PreviewControl control(zoom);
    try {
        control.zoomMenuItems(System::toWide(std::string(reinterpret_cast<const char*>(data), size)));
    } catch (const std::exception&) {
        // a malformed element is refused with the ini format error
    }
    return 0;
}
