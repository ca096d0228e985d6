// Loading movement parameter presets from their files.
#include "effect/preset/MovementParamsManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "foundation/TextScan.h"

namespace Effect {

namespace fs = std::filesystem;

namespace {

// A parameter file holds a few short lines; anything much larger is no such file.
constexpr std::uintmax_t sizeLimit = 1 << 20;

} // namespace

MovementParamsManager::MovementParamsManager(
    ErrorReporter reportError, std::wstring installFolder, std::wstring defaultFolder)
    : reportError_(std::move(reportError))
    , installFolder_(installFolder.empty() ? System::FileName::expanded(L"%AppInstall%") : std::move(installFolder))
    , defaultFolder_(defaultFolder.empty() ? System::FileName::expanded(L"%Default%") : std::move(defaultFolder))
{
}

std::vector<std::pair<std::string, std::string>> MovementParamsManager::parseKeyValues(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // takeLine removes the line it returns from the front of text, which is what ends this loop.
    while (!text.empty()) {
        const std::string_view line = System::takeLine(text);
        if (line.empty() || line.front() == ';')
            continue;
        const size_t equals = line.find('=');
        // "a=1,2" gives the pair a and "1,2", while "a=b=c" is skipped. Neither side is trimmed,
        // so blanks around '=' stay in the key and the value.
        if (equals == std::string_view::npos || line.find('=', equals + 1) != std::string_view::npos)
            continue;
        pairs.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    return pairs;
}

std::vector<std::pair<std::string, std::string>> MovementParamsManager::readKeyValues(const std::wstring& path)
{
    const fs::path file(System::toNarrow(path));
    std::error_code error;
    // The type is tested first so that a folder never gets to the size query. When file_size fails
    // it returns the largest possible value and sets error, so either test turns the file away.
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > sizeLimit || error)
        return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return parseKeyValues(text.str());
}

void MovementParamsManager::reportError(const std::wstring& text) const
{
    System::Log::error("Effect::MovementParamsManager", L"%ls", text.c_str());
    if (reportError_)
        reportError_(text);
}

void MovementParamsManager::load()
{
    // Destroys the presets, so pointers handed out by getSortedList before this call must not be
    // used any more.
    presets_.clear();
    // The shipped file goes first: when a user's preset has the same name, the shipped one keeps
    // it and the user's is reported as a duplicate. A missing file gives no pairs and no error.
    registerMovementParams(installFolder_ + L"/preset.params", true);
    // The user's files in name order, so the presets keep their order from run to run.
    std::vector<std::wstring> files;
    std::error_code error;
    for (fs::directory_iterator it(System::toNarrow(defaultFolder_), error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error) && it->path().extension() == ".params")
            files.push_back(System::toWide(it->path().string()));
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        registerMovementParams(file, false);
}

void MovementParamsManager::registerMovementParams(const std::wstring& path, bool builtin)
{
    try {
        const std::wstring base = System::FileName::getFileTitle(System::FileName::expanded(path));
        const auto pairs = readKeyValues(System::FileName::expanded(path));
        for (const auto& [key, value] : pairs) {
            // A file with one pair names its preset after the file title, whatever the key is.
            // With several pairs the key is the name, and a user's file adds its title: keys a and
            // b in a file titled T become "a@T" and "b@T", which keeps files from clashing over
            // common keys.
            std::wstring name = pairs.size() == 1 ? base : System::toWide(key);
            if (pairs.size() > 1 && !builtin)
                name += L"@" + base;
            // The constructor throws on a piece that isn't a number. The catch below then reports
            // the file once: pairs registered before it stay, those after it are not read. The
            // counter also advances for duplicates, so orders may have gaps.
            auto define = std::make_unique<MovementParamsDefine>(name, value, order_++);
            // emplace leaves an existing preset alone and the new one is dropped. From here on
            // name is used, as define has been moved from.
            if (presets_.emplace(name, std::move(define)).second)
                System::Log::info("Effect::MovementParamsManager::registerMovementParams",
                    L"register movement params [%ls]", name.c_str());
            else
                reportError(L"Failed to register movement params. [" + name
                    + L"]\n\nDuplicate params with the same key exist.");
        }
    } catch (const std::exception& e) {
        reportError(L"Failed to register movement params. [" + path + L"]\n\n" + System::toWide(e.what()));
    }
}

std::vector<MovementParamsDefine*> MovementParamsManager::getSortedList() const
{
    std::vector<MovementParamsDefine*> list;
    // The map has no order of its own, so the list must be sorted. The pointers stay owned by the
    // manager.
    for (const auto& [name, define] : presets_)
        list.push_back(define.get());
    std::stable_sort(list.begin(), list.end(), [](const MovementParamsDefine* a, const MovementParamsDefine* b) {
        // Equal orders, which the menu settings may hold, fall back to the name. Names are unique
        // as the map's keys, so the result doesn't depend on the map's iteration order.
        return a->order.get() != b->order.get() ? a->order.get() < b->order.get() : a->name < b->name;
    });
    return list;
}

std::vector<std::wstring> MovementParamsManager::getLabelList() const
{
    std::vector<std::wstring> labels;
    // Labels come in the order of the first preset that carries them; presets without a label add
    // none.
    for (const auto* define : getSortedList()) {
        const std::wstring label = define->label;
        if (!label.empty() && std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(label);
    }
    return labels;
}

} // namespace Effect
