/*
 * Shows modal message boxes, runs the open and save dialogs, and queues errors for the main
 * thread. The box functions meet in showBox and the file dialogs in runFileDialog; both keep a
 * ModalGuard alive until the user has answered. The guard hands the window disabler the one piece
 * of shared state, the playback stopper stored by setPlaybackStopper. The post functions open
 * nothing themselves: they put the text into an event command, from which the main thread shows
 * the box later.
 */
#include "app/MessageDialogs.h"

#include <cstdarg>
#include <cwchar>
#include <memory>
#include <optional>

#include "foundation/EventCommand.h"
#include "foundation/EventService.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "platform/gui/MessageBox.h"
#include "window/WindowDisabler.h"
#include "window/WindowService.h"

namespace Dialog {
namespace {

using Platform::Gui::MessageBox;

// The function-local static is created on first use, so the stopper can be set or read at any
// point of start-up. Until it is set it is an empty function.
std::function<void()>& playbackStopper()
{
    static std::function<void()> stopper;
    return stopper;
}

std::wstring cut(std::wstring text)
{
    // The limit counts wchar_t units: a text of 1023 passes whole, one of 1024 loses its last
    // unit.
    if (text.size() > textLimit)
        text.resize(textLimit);
    return text;
}

std::wstring translatedMessage(const std::wstring& text)
{
    return Translate::TranslateService::shown(Translate::TranslateService::Message, text);
}

// Disables the program's windows while the box or dialog runs, when the main window
// exists; without it the box belongs to no window and blocks the whole program.
class ModalGuard {
public:
    ModalGuard()
    {
        if (auto* windows = System::Singleton<Window::WindowService>::findInstance()) {
            owner_ = &windows->mainWindow();
            // Built in place inside the optional, because whether there is anything to disable is
            // known only here. It ends together with the guard.
            disabler_.emplace(*windows, playbackStopper());
        }
    }
    Platform::Gui::Surface* owner() const { return owner_; }

private:
    Platform::Gui::Surface* owner_ = nullptr;
    std::optional<Window::WindowDisabler> disabler_;
};

MessageBox::Result showBox(const std::wstring& caption, const std::wstring& text, MessageBox::Icon icon,
    MessageBox::Buttons buttons, MessageBox::Result defaultButton)
{
    // A named local, so that the windows stay disabled until show has returned the answer.
    ModalGuard guard;
    return MessageBox::show(guard.owner(), caption, text, icon, buttons, defaultButton);
}

// Works on one wchar_t at a time by the current C locale, and never changes the length.
std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// "*.PNG;*.jpg" gives "png" and "jpg", and "*.*" gives "*". A pattern that does not begin with
// "*." is passed over.
std::vector<std::wstring> extensionsOf(const FileFilter& filter)
{
    std::vector<std::wstring> extensions;
    for (const std::wstring& pattern : System::splitString(filter.patterns, L';'))
        if (pattern.rfind(L"*.", 0) == 0)
            extensions.push_back(lower(pattern.substr(2)));
    return extensions;
}

} // namespace

std::wstring exceptionCaption() { return std::wstring(caption) + L" [" + versionTag + L"] : Application Exception"; }

std::wstring formatMessage(const wchar_t* format, ...)
{
    wchar_t buffer[textLimit + 1];
    va_list arguments;
    // va_start needs a last named parameter that is not a reference, which is why format is a
    // plain pointer.
    va_start(arguments, format);
    const int written = std::vswprintf(buffer, textLimit + 1, format, arguments);
    va_end(arguments);
    // vswprintf gives -1 when the output did not fit: the part that fitted is kept.
    buffer[textLimit] = L'\0';
    if (written < 0 && buffer[0] == L'\0')
        return {};
    return buffer;
}

// Replaces the earlier stopper; an empty function removes it. A box takes whichever stopper is set
// when its guard is made.
void setPlaybackStopper(std::function<void()> stopper) { playbackStopper() = std::move(stopper); }

// The text is cut but not looked up in the message table, so a caller that wants it translated
// passes it translated.
void showErrorMessage(const std::wstring& text, const std::wstring& boxCaption)
{
    showBox(boxCaption, cut(text), MessageBox::Icon::error, MessageBox::Buttons::ok, MessageBox::Result::ok);
}

void showError(const std::wstring& text)
{
    // Cut before both uses, so the log gets the untranslated form of the same text that is looked
    // up for the box.
    const std::wstring shown = cut(text);
    // The text goes in as an argument of "%ls", so a percent sign inside it is printed and not
    // read as a format.
    System::Log::error("Dialog::showError", L"show error dialog.\n%ls", shown.c_str());
    showBox(
        caption, translatedMessage(shown), MessageBox::Icon::error, MessageBox::Buttons::ok, MessageBox::Result::ok);
}

void showError(const std::string& text) { showError(System::toWide(text)); }

void showWarning(const std::wstring& text, const std::wstring& boxCaption)
{
    showBox(boxCaption, translatedMessage(text), MessageBox::Icon::warning, MessageBox::Buttons::ok,
        MessageBox::Result::ok);
}

bool showConfirm(const std::wstring& text, bool okDefault)
{
    // Only the OK result gives true; every other result counts as a refusal.
    return showBox(caption, translatedMessage(text), MessageBox::Icon::warning, MessageBox::Buttons::okCancel,
               okDefault ? MessageBox::Result::ok : MessageBox::Result::cancel)
        == MessageBox::Result::ok;
}

int showYesNoCancel(const std::wstring& text)
{
    switch (showBox(caption, translatedMessage(text), MessageBox::Icon::warning, MessageBox::Buttons::yesNoCancel,
        MessageBox::Result::cancel)) {
    case MessageBox::Result::yes:
        return 1;
    case MessageBox::Result::no:
        return 0;
    // Cancel and any result other than yes or no end here, so callers need to handle just the
    // three values.
    default:
        return -1;
    }
}

void showException(const std::exception& e)
{
    // The tail is joined before logging, so log and box carry the same sentence.
    const std::wstring text = System::toWide(std::string(e.what())) + exceptionTail;
    System::Log::error("Dialog::showException", L"show exception dialog.\n%ls", text.c_str());
    showBox(exceptionCaption(), text, MessageBox::Icon::error, MessageBox::Buttons::ok, MessageBox::Result::ok);
}

void showInformation(const std::wstring& text)
{
    showBox(caption, text, MessageBox::Icon::information, MessageBox::Buttons::ok, MessageBox::Result::ok);
}

void postError(const std::wstring& text)
{
    Event::EventCommand command;
    // The command owns its copy of the text, so the caller's string may be gone when the main
    // thread gets to it.
    command.text = cut(text);
    Event::EventService::postEventCommand(Event::EventCommandType::showError, std::move(command));
}

void postException(const std::exception& e)
{
    Event::EventCommand command;
    // what() is copied out now because the exception object usually dies with its catch block,
    // before the box is shown.
    command.text = System::toWide(std::string(e.what()));
    Event::EventService::postEventCommand(Event::EventCommandType::showException, std::move(command));
}

// Built once and kept until the program ends, so the reference may be held. The project filter
// stands first, which makes it the choice for a path that matches no filter.
const std::vector<FileFilter>& projectFilters()
{
    static const std::vector<FileFilter> filters { { L"ProjectFile (*.vtp2)", L"*.vtp2" },
        { L"AllFile (*.*)", L"*.*" } };
    return filters;
}

size_t getFilterIndex(const std::wstring& path, const std::vector<FileFilter>& filters)
{
    const size_t dot = path.rfind(L'.');
    const size_t slash = path.find_last_of(L"/\\");
    // A dot before the last separator belongs to a folder: in "C:\a.b\movie" the dot is at 4 and
    // the slash at 6, so there is no extension and the result is 0.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return 0;
    const std::wstring extension = lower(path.substr(dot + 1));
    for (size_t i = 0; i < filters.size(); ++i)
        for (const std::wstring& listed : extensionsOf(filters[i]))
            if (listed == extension)
                return i + 1;
    return 0;
}

std::wstring getFilterExtension(const std::vector<FileFilter>& filters, size_t index)
{
    // Takes the 1-based result of getFilterIndex: 0 and 1 both mean position 0. With two filters,
    // index 3 becomes position 2 and gives an empty text.
    const size_t position = index == 0 ? 0 : index - 1;
    if (position >= filters.size())
        return {};
    auto extensions = extensionsOf(filters[position]);
    return extensions.empty() ? std::wstring() : extensions.front();
}

namespace {

bool runFileDialog(std::wstring& path, const std::vector<FileFilter>& filters, bool save, const std::wstring& title,
    bool setDefaultExtension, bool confirmOverwrite, const SaveSettingRow* settingRow = nullptr)
{
    ModalGuard guard;
    Platform::Gui::FileDialog::Request request;
    request.owner = guard.owner();
    request.save = save;
    request.title = title;
    request.initialPath = path;
    request.filters = filters;
    const size_t index = getFilterIndex(path, filters);
    // The request counts filters from 0: the second filter, 2 here, becomes 1, and no match falls
    // back to the first.
    request.filterIndex = index == 0 ? 0 : index - 1;
    if (setDefaultExtension) {
        request.defaultSuffix = getFilterExtension(filters, index);
        // "*" comes from "*.*" and is no real extension; left in, it would be offered as the
        // suffix of the file name.
        if (request.defaultSuffix == L"*")
            request.defaultSuffix.clear();
    }
    request.confirmOverwrite = confirmOverwrite;
    if (settingRow) {
        request.settingRow = Platform::Gui::FileDialog::Request::SettingRow { settingRow->text,
            Translate::TranslateService::shown(Translate::TranslateService::Dialog, L"設定"),
            [change = settingRow->change, text = settingRow->text]() mutable {
                // The row keeps its text when the settings could not be changed.
                try {
                    if (change)
                        text = change();
                } catch (const std::exception& e) {
                    showError(e.what());
                }
                return text;
            } };
    }
    auto chosen = Platform::Gui::FileDialog::exec(request);
    // A cancelled dialog and an empty name both leave path as it was.
    if (!chosen || chosen->empty())
        return false;
    path = *chosen;
    return true;
}

} // namespace

bool showOpenFileDialog(std::wstring& path, const std::vector<FileFilter>& filters)
{
    // Opening asks for no overwrite confirmation, and the empty title passes no wording of its
    // own.
    return runFileDialog(path, filters, false, {}, true, false);
}

bool showSaveFileDialog(std::wstring& path, const std::vector<FileFilter>& filters, const std::wstring& title,
    bool setDefaultExtension, bool confirmOverwrite, const SaveSettingRow* settingRow)
{
    std::wstring shownTitle = title;
    // The title is replaced only when the service exists, a language is active and the table has
    // an entry; otherwise it is shown as given.
    if (auto* translate = System::Singleton<Translate::TranslateService>::findInstance();
        translate && Translate::TranslateService::isActive() && !title.empty())
        if (const wchar_t* found = translate->find(Translate::TranslateService::Dialog, title.c_str()))
            shownTitle = found;
    return runFileDialog(path, filters, true, shownTitle, setDefaultExtension, confirmOverwrite, settingRow);
}

} // namespace Dialog
