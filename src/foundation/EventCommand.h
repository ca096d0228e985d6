// The codes of the commands that other threads hand to the main thread, and the
// payload that travels with one.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace Event {

namespace EventCommandType {
constexpr int previewFrame = 0; // value: frame number
constexpr int previewLevel = 1; // value: frame number
constexpr int scenePreviewFrame = 2; // value: frame number
constexpr int scenePreviewLevel = 3; // value: frame number
constexpr int loadFinished = 4; // a background load stored its result
constexpr int pluginEditSection = 5; // sent; data: the plug-in's callback
constexpr int pluginEditSectionParam = 6; // sent; data: {param, callback} on the sender's stack
constexpr int rethrowException = 7; // exception: thrown by a worker task; ends the main loop
constexpr int showException = 8; // exception: caught on another thread; only shown
constexpr int showError = 9; // text: an error text, shown unchanged
constexpr int relayout = 10; // lay the main window out again
constexpr int clipboardImage = 11; // sent; data: a System::Clipboard::Image on the sender's stack
constexpr int outputFinished = 12; // an export has ended
constexpr int count = 13;
} // namespace EventCommandType

struct EventCommand {
    std::intptr_t value = 0;
    std::exception_ptr exception;
    std::wstring text;
    // Only for sent commands: the sender waits, so this may point into its stack.
    void* data = nullptr;
};

} // namespace Event
