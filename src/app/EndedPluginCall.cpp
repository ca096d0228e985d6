// The note of a plug-in call ended because it hung.
#include "app/EndedPluginCall.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "edit/EditService.h"
#include "foundation/StringHelper.h"
#include "plugin/FatalFaultHandler.h"

namespace App {
namespace {

// Kept as bytes: the copy of the process that writes the note builds no path.
std::string noteFile;

// One line per value: a line break in the plug-in's text would cut it.
std::string oneLine(const wchar_t* text)
{
    std::string line = text ? System::toNarrow(std::wstring_view(text)) : std::string();
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line;
}

} // namespace

void EndedPluginCall::setNoteFile(std::wstring path) { noteFile = System::toNarrow(std::wstring_view(path)); }

void EndedPluginCall::recoverAndNote()
{
    Edit::EditService::recoverFromFatalFault();
    const Plugin::FatalFaultHandler::EndedCall ended = Plugin::FatalFaultHandler::endedCall();
    if (!ended.label || noteFile.empty())
        return;
    // Plain C stdio: the copy has one thread and a fresh heap, and takes no lock another
    // thread held.
    std::FILE* file = std::fopen(noteFile.c_str(), "w");
    if (!file)
        return;
    std::fprintf(file, "call=%s\nplugin=%s\nfile=%s\n", ended.label, oneLine(ended.plugin).c_str(),
        oneLine(ended.module).c_str());
    std::fclose(file);
}

std::optional<EndedPluginCall> EndedPluginCall::take()
{
    if (noteFile.empty())
        return std::nullopt;
    std::ifstream in(noteFile);
    if (!in)
        return std::nullopt;
    EndedPluginCall ended;
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        std::wstring value = System::toWide(line.substr(equals + 1));
        if (key == "call")
            ended.call = std::move(value);
        else if (key == "plugin")
            ended.plugin = std::move(value);
        else if (key == "file")
            ended.module = std::move(value);
    }
    in.close();
    std::error_code ignored;
    std::filesystem::remove(noteFile, ignored);
    // Without its file the plug-in cannot be left out; without the call there is nothing to say.
    if (ended.call.empty() || ended.module.empty())
        return std::nullopt;
    return ended;
}

bool EndedPluginCall::isModule(const std::wstring& path) const
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(
        System::toNarrow(std::wstring_view(module)), System::toNarrow(std::wstring_view(path)), error);
    return !error && same;
}

std::wstring EndedPluginCall::pluginName() const
{
    const std::wstring name = module.substr(module.find_last_of(L'/') + 1);
    if (plugin.empty() || plugin == module || plugin == name)
        return name;
    return plugin + L" (" + name + L")";
}

} // namespace App
