// What the edit commands ask of the parts above the edit model: the media caches, the
// script and plug-in registrations, the alias list of the effect registry, and the
// preview's display options. Each part installs its callbacks when it starts; a callback
// left empty does nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace Edit {

struct CommandHooks {
    // Empties every media cache and closes the input files; runs inside the update section.
    std::function<void()> emptyMediaCaches;
    // Registers the script effects again and calls the plug-ins' cache-clearing handlers.
    // Runs after the section has released the edit lock: plug-in code may take a read
    // section, and a script may ask the user something, neither of which may happen while
    // the lock is held exclusively.
    std::function<void()> afterCacheCleared;
    // Rebuilds the registry's alias list from the alias folder and gives the alias of the
    // name its label.
    std::function<void(const std::wstring& name, const std::wstring& label)> refreshAliases;

    // The preview's display options, read by the panes and effects on any thread.
    std::atomic<int32_t> gridXY { 0 };
    std::atomic<int32_t> cameraGrid { 0 };
    std::atomic<int32_t> cameraFreeView { 0 };
    std::atomic<int32_t> visibleClippingObject { 0 };
};

} // namespace Edit
