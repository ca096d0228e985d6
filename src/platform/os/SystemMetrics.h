// Desktop and machine values the program reads once at start-up (input timing,
// drag threshold, memory, DPI, language). The process-wide instance can be
// replaced (tests do); nothing installs the desktop's own values yet, so the
// defaults below stand for them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Platform::Os {

class SystemMetrics {
public:
    virtual ~SystemMetrics() = default;

    // Key-repeat delay as a level 0 (shortest, 250 ms) to 3 (longest, 1 s).
    virtual int keyboardDelay() const;
    // Key-repeat speed as a level 0 (about 2.5 repeats a second) to 31 (about 30).
    virtual int keyboardSpeed() const;
    // Time the text caret stays on (and off) in ms.
    virtual int caretBlinkTime() const;
    // How far the pointer must move with a button held before a drag starts, in pixels.
    virtual int dragWidth() const;
    virtual int dragHeight() const;
    virtual int doubleClickTime() const;
    // Physical memory installed in KB; -1 with errno set when it cannot be found.
    virtual int64_t installedMemoryKb() const;
    // Dots per inch of the screen the program starts on.
    virtual int systemDpi() const;
    // Size in pixels of the screen the program starts on (1920 x 1080 by default).
    virtual int screenWidth() const;
    virtual int screenHeight() const;
    // The user's language as an ISO 639 code ("ja", "en"), from the locale settings
    // (LANGUAGE, LC_ALL, LC_MESSAGES, LANG in that order); "en" for the C locale.
    virtual std::string userInterfaceLanguage() const;

    // The process-wide instance (the defaults above until one is installed).
    static std::shared_ptr<const SystemMetrics> current();
    // Installs metrics (null restores the defaults) and returns the previous instance.
    static std::shared_ptr<const SystemMetrics> install(std::shared_ptr<const SystemMetrics> metrics);
};

} // namespace Platform::Os
