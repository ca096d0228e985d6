// The project parameters of general plug-ins.
#include "plugin/PluginProjectFile.h"

#include <cstdio>

#include "edit/EditService.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "foundation/TextScan.h"
#include "plugin/CallPlugin.h"

namespace Plugin {
namespace {

// The shared state behind the table's plain functions: they receive no plug-in argument, so this
// name selects whose set they act on.
std::string currentName;
// Holds the text whose address getProjectFilePath hands out, so a returned pointer is good only
// until the next call.
std::wstring pathResult;

using ParamSet = std::unordered_map<std::string, std::string>;

// Throws when no edit service exists; the callers run it inside hostCall.
Edit::Project& project(const char* place)
{
    auto* edit = System::Singleton<Edit::EditService>::findInstance();
    if (!edit)
        throw System::Exception(place, "edit service not available.");
    return edit->project;
}

// The returned pointer leads into the stored text, so it goes stale once that value is replaced or
// the set is removed.
const char* getParamString(const char* key)
{
    return hostCall("Plugin::CommonPlugin::getParamString", static_cast<const char*>(nullptr), [&]() -> const char* {
        if (!key)
            return nullptr;
        auto& data = project("Plugin::CommonPlugin::getParamString").pluginData;
        // Looked up with find, not operator[], so reading a missing set or key gives null and adds
        // nothing to the project.
        const auto set = data.find(currentName);
        if (set == data.end())
            return nullptr;
        const auto value = set->second.find(key);
        return value == set->second.end() ? nullptr : value->second.c_str();
    });
}

void setParamString(const char* key, const char* value)
{
    constexpr const char* place = "Plugin::CommonPlugin::setParamString";
    hostCall(place, 0, [&] {
        if (!key || !value)
            throw System::Exception(place, "key or value is null.");
        // Without this check the value would land in a set under the empty name, belonging to no
        // plug-in.
        if (currentName.empty())
            throw System::Exception(place, "no plug-in is current.");
        // Creates the plug-in's set on its first value and replaces an earlier value under the
        // same key.
        project(place).pluginData[currentName][key] = value;
        return 0;
    });
}

bool getParamBinary(const char* key, void* data, int size)
{
    constexpr const char* place = "Plugin::CommonPlugin::getParamBinary";
    return hostCall(place, false, [&] {
        if (!data || size < 0)
            return false;
        // A null or unknown key comes back as null here and ends as false. The text must hold
        // exactly size bytes, so a value stored with another size is not read in part.
        const char* text = getParamString(key);
        return text && PluginProjectFile::fromHex(text, data, size, place);
    });
}

void setParamBinary(const char* key, const void* data, int size)
{
    constexpr const char* place = "Plugin::CommonPlugin::setParamBinary";
    hostCall(place, 0, [&] {
        // Refused here, not thrown into the plug-in: the caller sees nothing stored.
        if (size < 0 || size > PluginProjectFile::binaryLimit || (!data && size > 0))
            throw System::Exception(place, "invalid binary size", L"%d", size);
        // Stored as ordinary text under the same keys as the string parameters, so a string and a
        // binary value of one name replace each other. The largest value, 4096 bytes, becomes 8192
        // characters.
        setParamString(key, PluginProjectFile::toHex(data, size).c_str());
        return 0;
    });
}

void removeParams()
{
    constexpr const char* place = "Plugin::CommonPlugin::removeParams";
    hostCall(place, 0, [&] {
        // Drops the whole set at once; a name without a set changes nothing.
        project(place).pluginData.erase(currentName);
        return 0;
    });
}

const wchar_t* getProjectFilePath()
{
    constexpr const char* place = "Plugin::CommonPlugin::getProjectFilePath";
    return hostCall(place, static_cast<const wchar_t*>(L""), [&]() -> const wchar_t* {
        pathResult = project(place).path;
        return pathResult.c_str();
    });
}

} // namespace

PROJECT_FILE PluginProjectFile::table()
{
    // The initialisers are positional, so their order must follow the members of PROJECT_FILE.
    return PROJECT_FILE { &getParamString, &setParamString, &getParamBinary, &setParamBinary, &removeParams,
        &getProjectFilePath };
}

void PluginProjectFile::setCurrentPlugin(std::string name) { currentName = std::move(name); }

const std::string& PluginProjectFile::currentPlugin() { return currentName; }

std::string PluginProjectFile::toHex(const void* data, int size)
{
    std::string text;
    text.reserve(size_t(std::max(size, 0)) * 2);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Two digits and the terminator. The bytes are read as unsigned, so 255 gives "ff" and 10
    // gives "0a".
    char pair[3];
    for (int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

bool PluginProjectFile::fromHex(const std::string& text, void* data, int size, const char* place)
{
    // Checked before anything is written, so a wrong length leaves data as it was; size 0 matches
    // only an empty text.
    if (size < 0 || text.size() != size_t(size) * 2)
        return false;
    auto* bytes = static_cast<unsigned char*>(data);
    for (int i = 0; i < size; ++i) {
        const int high = System::hexDigit(text[size_t(i) * 2]);
        if (high < 0) {
            System::Log::warn(place, "invalid hex format");
            return false;
        }
        const int low = System::hexDigit(text[size_t(i) * 2 + 1]);
        // "0aff" gives 0 * 16 + 10 = 10, then 15 * 16 + 15 = 255. When the second character is no
        // digit the first counts alone: "4x" gives 4.
        bytes[i] = static_cast<unsigned char>(low < 0 ? high : high * 16 + low);
    }
    return true;
}

} // namespace Plugin
