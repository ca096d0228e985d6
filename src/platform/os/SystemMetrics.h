// Desktop and machine values the program reads once at start-up (input timing,
// drag threshold, memory, DPI, language). The program's start installs the
// desktop's own values (Platform::Gui::DesktopMetrics) before anything reads them;
// the defaults below stand for a value the desktop does not report, and for all of
// them where no desktop runs (plain tests).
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
    // Key-repeat speed as a level 0 to 31: a held key repeats every 1000 / (level + 2) ms,
    // from 2 to 33 times a second.
    virtual int keyboardSpeed() const;
    // Time the text caret stays on (and off) in ms, at least minCaretBlinkTime;
    // steadyCaretTime where the desktop does not blink the caret.
    virtual int caretBlinkTime() const;
    // How far the pointer must move with a button held before a drag starts, in pixels
    // (1 or more).
    virtual int dragWidth() const;
    virtual int dragHeight() const;
    // The longest time between the two clicks of a double click, in ms (1 to 5000).
    virtual int doubleClickTime() const;
    // Physical memory installed in KB; -1 with errno set when it cannot be found.
    virtual int64_t installedMemoryKb() const;
    // Dots per inch of the screen the program starts on (48 to 480; 96 is 100 %).
    virtual int systemDpi() const;
    // Size in pixels of the screen the program starts on (1920 x 1080 by default).
    virtual int screenWidth() const;
    virtual int screenHeight() const;
    // The user's language as an ISO 639 code ("ja", "en"), from the locale settings
    // (LANGUAGE, LC_ALL, LC_MESSAGES, LANG in that order); "en" for the C locale.
    virtual std::string userInterfaceLanguage() const;

    // A blink fast enough to flicker is held to this.
    static constexpr int minCaretBlinkTime = 50;
    // A caret that does not blink stays on for a day, started again at each edit or click:
    // for good.
    static constexpr int steadyCaretTime = 24 * 60 * 60 * 1000;

    // The process-wide instance (the defaults above until one is installed).
    static std::shared_ptr<const SystemMetrics> current();
    // Installs metrics (null restores the defaults) and returns the previous instance.
    static std::shared_ptr<const SystemMetrics> install(std::shared_ptr<const SystemMetrics> metrics);
};

} // namespace Platform::Os
