// The program's message boxes and file dialogs: error, confirmation and exception
// boxes, the two ways worker threads hand an error to the main thread, and the open and
// save dialogs. Every box shown while the main window exists disables the program's
// windows first (which stops playback) and is owned by the main window.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/FileDialog.h"

namespace Dialog {

using FileFilter = Platform::Gui::FileDialog::Filter;

// The caption of error and confirmation boxes, and the one of the exception box.
inline constexpr const wchar_t* caption = L"Vetrel Lumeda2";
inline constexpr const wchar_t* versionTag = L"0.1.0";
std::wstring exceptionCaption();
// Longest text a box shows; a longer one is cut.
inline constexpr size_t textLimit = 1023;
// The sentence the exception box adds after the exception's text.
inline constexpr const wchar_t* exceptionTail = L"\n\nプロジェクトをバックアップしてアプリケーションを終了します";

// Builds a box text from a format and its arguments, cut at textLimit. Only for callers
// whose format is their own constant: the box functions take finished texts, so nothing
// read from a file or typed by the user is ever read as a format.
std::wstring formatMessage(const wchar_t* format, ...);

// An error box with its own caption (the exception caption for start-up failures).
void showErrorMessage(const std::wstring& text, const std::wstring& caption);
// Logs the text and shows it (through the message table while a language file is active)
// in an error box.
void showError(const std::wstring& text);
void showError(const std::string& text);
// A warning box with its own caption and an OK button; the text is shown through the
// message table while a language file is active.
void showWarning(const std::wstring& text, const std::wstring& caption);
// OK/Cancel warning box; true for OK. okDefault: Enter answers OK.
bool showConfirm(const std::wstring& text, bool okDefault);
// Yes/No/Cancel warning box (Cancel the default): 1 yes, 0 no, -1 cancel.
int showYesNoCancel(const std::wstring& text);
// The box of an exception that ends the program.
void showException(const std::exception& e);
// From any thread: the main thread shows the text, or the exception's text, later.
void postError(const std::wstring& text);
void postException(const std::exception& e);
// The information box of the Other menu.
void showInformation(const std::wstring& text);

// The filter list of project files; the open and save dialogs of projects use it.
const std::vector<FileFilter>& projectFilters();
// 1-based position of the first filter listing path's extension (case-insensitive); 0 when none.
size_t getFilterIndex(const std::wstring& path, const std::vector<FileFilter>& filters);
// The first extension of the filter at index (the first filter for 0), lower-case.
std::wstring getFilterExtension(const std::vector<FileFilter>& filters, size_t index);

// path: the initial name in, the chosen file out (unchanged when cancelled).
bool showOpenFileDialog(std::wstring& path, const std::vector<FileFilter>& filters);
// A writer's setting row: its text, and the action of its "設定" button (opens the
// settings, returns the row's new text). An exception the action throws is shown.
struct SaveSettingRow {
    std::wstring text;
    std::function<std::wstring()> change;
};
bool showSaveFileDialog(std::wstring& path, const std::vector<FileFilter>& filters, const std::wstring& title,
    bool setDefaultExtension, bool confirmOverwrite, const SaveSettingRow* settingRow = nullptr);

// Stops preview playback before a box disables the windows; set by the program entry.
void setPlaybackStopper(std::function<void()> stopper);

} // namespace Dialog
