// Installed file filters and figure list of the input definitions.
#include "catalogue/InputSources.h"

#include <deque>
#include <mutex>

namespace Effect {

namespace {

// Guards both the filter list and the installed figures, which any thread may then read or
// replace.
std::mutex mutex;

std::deque<InputSources::FileFilters>& filters()
{
    // Starts with one entry of empty texts, so back() is valid before any filters are installed. A
    // deque's push_back leaves existing elements in place, which keeps c_str() pointers handed out
    // earlier valid; a vector could move them.
    static std::deque<InputSources::FileFilters> list(1);
    return list;
}

InputSources::Figures& figures()
{
    static InputSources::Figures installed;
    return installed;
}

const EffectItemSelect::SharedList& builtinFigures()
{
    static const EffectItemSelect::SharedList list = [] {
        EffectItemSelect::SharedList names;
        int32_t index = 0;
        // Indices follow this order, from 背景 at 0 to ハート at 7, so reordering the names changes
        // which index each one has.
        for (const wchar_t* name : { L"背景", L"円", L"四角形", L"三角形", L"五角形", L"六角形", L"星型", L"ハート" })
            names.insert(index++, name);
        return names;
    }();
    return list;
}

} // namespace

void InputSources::setFileFilters(FileFilters next)
{
    std::lock_guard lock(mutex);
    filters().push_back(std::move(next));
}

const wchar_t* InputSources::videoFilter()
{
    std::lock_guard lock(mutex);
    return filters().back().video.c_str();
}

const wchar_t* InputSources::audioFilter()
{
    std::lock_guard lock(mutex);
    return filters().back().audio.c_str();
}

const wchar_t* InputSources::imageFilter()
{
    std::lock_guard lock(mutex);
    return filters().back().image.c_str();
}

void InputSources::setFigures(Figures next)
{
    std::lock_guard lock(mutex);
    // Copies just the two pointers; the caller keeps ownership.
    figures() = next;
}

const EffectItemSelect::SharedList& InputSources::figureNames()
{
    std::lock_guard lock(mutex);
    // The reference is used after the lock is released, so it must refer to a list that lives on.
    return figures().names ? *figures().names : builtinFigures();
}

const Resource::FigureList* InputSources::figureList()
{
    std::lock_guard lock(mutex);
    return figures().list;
}

} // namespace Effect
