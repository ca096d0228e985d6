// What the edit commands ask of the parts above the edit model: the media caches, the
// script and plug-in registrations, the alias list of the effect registry, and the
// preview's display options. Each part installs its callbacks when it starts; a callback
// left empty does nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Edit {

// What opening a media file tells of it.
struct MediaFileInfo {
    bool hasVideo = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rate = 0;
    int32_t scale = 0;
    bool hasAudio = false;
    int32_t audioRate = 0;
};

struct CommandHooks {
    // The name of the input effect that reads the file; empty when none does.
    std::function<std::wstring(const std::wstring& file)> inputEffectNameForFile;
    // Why no input effect reads the file, in words (a folder, the reader's failure).
    std::function<std::wstring(const std::wstring& file)> whyNoInputForFile;
    // Opens the file as media (video first, then audio); nothing when it cannot be opened.
    std::function<std::optional<MediaFileInfo>(const std::wstring& file)> openMediaFile;

    // Empties every media cache and closes the input files; runs inside the update section.
    std::function<void()> emptyMediaCaches;
    // Registers the script effects again and calls the plug-ins' cache-clearing handlers.
    // Runs after the section has released the edit lock: plug-in code may take a read
    // section, and a script may ask the user something, neither of which may happen while
    // the lock is held exclusively.
    std::function<void()> afterCacheCleared;
    // Shows the text pane if hidden, drops pending key presses of the main window and gives
    // the keyboard to the pane's edit control.
    std::function<void()> focusTextPane;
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
