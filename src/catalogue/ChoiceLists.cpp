// Shared choice lists built from the option tables.
#include "catalogue/ChoiceLists.h"

#include <map>
#include <mutex>

namespace Effect {

std::shared_ptr<EffectItemSelect::SharedList> ChoiceLists::fromTable(const System::NameTable& table)
{
    // Definitions are built on the main thread, but a render worker may create an
    // instance while a script registration builds another: guard the cache.
    static std::mutex mutex;
    static std::map<const System::NameTable*, std::shared_ptr<EffectItemSelect::SharedList>> lists;
    std::lock_guard lock(mutex);
    auto& list = lists[&table];
    if (!list) {
        list = std::make_shared<EffectItemSelect::SharedList>();
        for (const auto& [key, name] : table.names())
            list->insert(key, name);
    }
    return list;
}

} // namespace Effect
