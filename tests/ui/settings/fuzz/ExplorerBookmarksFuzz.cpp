// Feeds arbitrary bytes as explorer.ini: the bookmarks read must never crash the reader,
// and what is written for them must read back as the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/settings/ExplorerBookmarks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Component::ExplorerBookmarks;
    ExplorerBookmarks::loadText(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto first = ExplorerBookmarks::list();
    const std::string written = ExplorerBookmarks::text();
    ExplorerBookmarks::loadText(written);
    const auto& again = ExplorerBookmarks::list();
    if (again.size() != first.size())
        std::abort();
    for (size_t i = 0; i < first.size(); ++i)
        if (again[i].name != first[i].name || again[i].path != first[i].path)
            std::abort();
    return 0;
}
