// Reader base: settings group and extension list.
#include "plugin/InputPlugin.h"

#include <cwctype>
#include <span>
#include <utility>

#include "foundation/Exception.h"
#include "foundation/FileFailure.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/os/ErrorText.h"

namespace Plugin {
namespace {
// Keeps a reader's description and stored settings, and carries the reason for a failed open to
// the caller. The description comes first, because initialize loads the section named after it.
// initialize must run before getExtensionList or setExtension, which use the ext setting without a
// check. The destructor saves the settings. The refusal text is one per thread, so opens on
// different threads do not mix their reasons.
thread_local std::string refusal;
} // namespace

void InputPlugin::noteRefusal(const std::string& reason) { refusal = reason; }

// Taking the text also empties it, so a reason is reported once and a caller can drop a stale one
// before an open.
std::string InputPlugin::takeRefusal() { return std::exchange(refusal, std::string()); }

bool InputPlugin::openNotingRefusal(const std::function<void()>& open)
{
    // Cleared first, so that a code found below comes from this open and not from an earlier file
    // call.
    System::FileFailure::clear();
    try {
        open();
        return true;
    } catch (const std::exception& e) {
        // A failed file call's text names the call; the user needs the system's reason
        // (no such file, a folder, no permission).
        if (const int code = System::FileFailure::last()) {
            noteRefusal(Platform::Os::errorText(code));
        } else {
            const std::string text = e.what();
            // Without a line break find gives npos, and substr then keeps the whole text.
            noteRefusal(text.substr(0, text.find('\n')));
        }
        return false;
    }
}

InputPlugin::InputPlugin(std::wstring name, std::wstring fileFilter, std::wstring information, uint32_t flags)
{
    setDescription(std::move(name), std::move(fileFilter), std::move(information), flags);
}

InputPlugin::~InputPlugin()
{
    // Both are null until initialize, so a reader destroyed before that saves nothing.
    if (!group_ || !store_)
        return;
    // An exception leaving a destructor would end the program.
    try {
        group_->save(*store_);
    } catch (const std::exception&) {
        // Logged; the reader goes all the same.
    }
}

void InputPlugin::setDescription(std::wstring name, std::wstring fileFilter, std::wstring information, uint32_t flags)
{
    name_ = std::move(name);
    fileFilter_ = std::move(fileFilter);
    information_ = std::move(information);
    flags_ = flags;
    sectionName_ = "Input." + System::toNarrow(name_);
}

void InputPlugin::showSetting(PLUGIN_WINDOW)
{
    throw System::Exception("Plugin::InputPlugin::showSetting", "not implement.");
}

void InputPlugin::initialize(int index, System::IniFile& store)
{
    group_ = std::make_unique<System::Config::Group>(sectionName_.c_str());
    priority = std::make_unique<System::Config::Int>(*group_, "priority", index);
    ext = std::make_unique<System::Config::String>(*group_, "ext", std::wstring());
    store_ = &store;
    group_->load(store);
}

std::vector<std::wstring> InputPlugin::getExtensionList() const
{
    if (ext->get().empty())
        return System::FileName::getFilterExtensions(fileFilter_.c_str());
    std::vector<std::wstring> list = System::splitString(*ext, L',');
    for (std::wstring& piece : list)
        for (wchar_t& c : piece)
            c = wchar_t(std::towlower(wint_t(c)));
    return list;
}

void InputPlugin::setExtension(const std::wstring& text)
{
    const std::vector<std::wstring> own = System::FileName::getFilterExtensions(fileFilter_.c_str());
    // The first extension is the starting text and the rest are joined to it; front() needs a list
    // that is not empty.
    const std::wstring ownText
        = own.empty() ? std::wstring() : System::joinStrings(std::span(own).subspan(1), own.front(), L',');
    // The empty value sends getExtensionList back to the filter, so the reader follows its filter
    // even if that changes later.
    if (text.empty() || text == ownText)
        *ext = std::wstring();
    else
        *ext = text;
}

} // namespace Plugin
