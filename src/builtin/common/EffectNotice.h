// Effect::EffectNotice: how built-in effects tell the user something (an error text, an
// information tooltip); the application shell installs the ways of showing them.
#pragma once

#include <functional>
#include <string>

namespace Effect {

class EffectNotice {
public:
    using Show = std::function<void(const std::wstring& text)>;

    // Posts an error text to the main window, shown later on the main thread.
    static void setErrorPoster(Show poster);
    // Shows a tooltip below the mouse cursor until the mouse moves.
    static void setToolTipShower(Show shower);

    // Without a poster the text goes to the log as a warning.
    static void postError(const std::wstring& text);
    // Posts message (translated) with note, which says why, in the form of the program's
    // exceptions; logged as well.
    static void postFailure(const wchar_t* message, const char* place, const std::wstring& note);
    // The failure for a file the user chose that does not open: "このファイルには対応していません"
    // with the file and reason (why it did not open, through the message table) as its note.
    static void postUnopenedFile(const char* place, const std::wstring& path, const std::string& reason);
    // Without a shower nothing is shown.
    static void showToolTip(const std::wstring& text);
};

} // namespace Effect
