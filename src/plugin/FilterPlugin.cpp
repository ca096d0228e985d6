// Filter plug-ins: loading, the table copy and the reading of the item records.
#include "plugin/FilterPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <exception>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/TextScan.h"
#include "plugin/CallPlugin.h"

namespace Plugin {
namespace {

constexpr const char* initializePlace = "Plugin::FilterPlugin::initializeFilterPlugin";
constexpr size_t maxDataSize = 1024;
// More item records than any settings pane can show: a list without its end marker.
constexpr size_t maxItems = 4096;
constexpr size_t maxChoices = 4096;

std::wstring copyText(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

// The largest of 1, 0.1, 0.01, 0.001 and 0.0001 not above the step (1 for a step of 1 or
// more, or one that is no number).
double decimalStep(double step)
{
    double decimal = 1.0;
    if (!(step > 0) || !std::isfinite(step))
        return decimal;
    for (int digits = 0; digits < 4 && step < decimal * (1 - 1e-9); ++digits)
        decimal /= 10;
    return decimal;
}

// The fields that follow type and name in every item record.
template <typename Record> const Record& recordOf(void* record) { return *static_cast<const Record*>(record); }

FilterPlugin::Item readItem(void* record)
{
    using Kind = FilterPlugin::Item::Kind;
    FilterPlugin::Item item;
    item.record = record;
    const auto* head = static_cast<const FILTER_ITEM_CHECK*>(record);
    if (!head->type)
        throw System::Exception("Plugin::FilterPluginEffect::FilterPluginEffect", "invalid item type");
    const std::wstring type = head->type;
    item.name = copyText(head->name);
    if (type == FILTER_ITEM_TYPE_TRACK) {
        const auto& r = recordOf<FILTER_ITEM_TRACK>(record);
        item.kind = Kind::track;
        // A slider stores whole steps and writes them with one decimal per power of ten, so
        // only 1, 0.1, 0.01 … read back as the value written: a project saved with any other
        // step would change its values on reopening. Other steps become the next finer power
        // of ten; a range that is not a range is refused.
        if (!std::isfinite(r.min) || !std::isfinite(r.max) || r.min > r.max)
            throw System::Exception(initializePlace, "invalid track range");
        item.minimum = r.min;
        item.maximum = r.max;
        item.step = decimalStep(r.step);
        item.number = std::isfinite(r.value) ? std::clamp(r.value, r.min, r.max) : r.min;
    } else if (type == FILTER_ITEM_TYPE_CHECK) {
        item.kind = Kind::check;
        item.integer = recordOf<FILTER_ITEM_CHECK>(record).value ? 1 : 0;
    } else if (type == FILTER_ITEM_TYPE_COLOR) {
        item.kind = Kind::color;
        item.integer = recordOf<FILTER_ITEM_COLOR>(record).value;
    } else if (type == FILTER_ITEM_TYPE_SELECT) {
        const auto& r = recordOf<FILTER_ITEM_SELECT>(record);
        item.kind = Kind::select;
        item.integer = r.value;
        for (const FILTER_ITEM_SELECT_ITEM* entry = r.list; entry && entry->name; ++entry) {
            if (item.choices.size() == maxChoices)
                throw System::Exception(initializePlace, "invalid select list");
            // A project stores a choice by its name and a value outside the list as an
            // empty name: a choice named by nothing would take that value's place on
            // reopening, so it is left out of the list.
            if (*entry->name == L'\0') {
                System::Log::warn(initializePlace, "a choice without a name is left out of the list.");
                continue;
            }
            // A name read back finds its first choice only: a later choice of the same
            // name could be chosen but never reopened.
            const std::wstring name = entry->name;
            if (std::any_of(item.choices.begin(), item.choices.end(),
                    [&name](const auto& choice) { return choice.first == name; })) {
                System::Log::warn(initializePlace, "a second choice of the same name is left out of the list.");
                continue;
            }
            item.choices.emplace_back(name, entry->value);
        }
    } else if (type == FILTER_ITEM_TYPE_FILE) {
        const auto& r = recordOf<FILTER_ITEM_FILE>(record);
        item.kind = Kind::file;
        item.text = copyText(r.value);
        item.filter = System::copyNulList(r.filefilter);
    } else if (type == FILTER_ITEM_TYPE_DATA) {
        const auto& r = recordOf<FILTER_ITEM_DATA>(record);
        item.kind = Kind::data;
        if (r.size < 0 || static_cast<size_t>(r.size) > maxDataSize)
            throw System::Exception("Effect::EffectItemData::EffectItemData", "invalid data size");
        item.integer = r.size;
        item.bytes.assign(static_cast<size_t>(r.size), 0);
        if (r.value && r.size > 0)
            std::memcpy(item.bytes.data(), r.value, item.bytes.size());
    } else if (type == FILTER_ITEM_TYPE_GROUP) {
        item.kind = Kind::group;
        item.integer = recordOf<FILTER_ITEM_GROUP>(record).default_visible ? 1 : 0;
    } else if (type == FILTER_ITEM_TYPE_BUTTON) {
        item.kind = Kind::button;
        item.callback = recordOf<FILTER_ITEM_BUTTON>(record).callback;
    } else {
        throw System::Exception("Plugin::FilterPluginEffect::FilterPluginEffect", "invalid item type");
    }
    return item;
}

} // namespace

FilterPlugin::FilterPlugin(const std::wstring& path)
{
    constexpr const char* place = "Plugin::FilterPlugin::FilterPlugin";
    module_ = std::make_unique<PluginModule>(path, place);
    auto getTable = reinterpret_cast<FILTER_PLUGIN_TABLE_FUNC>(module_->find("GetFilterPluginTable", place));
    const FILTER_PLUGIN_TABLE* table = callPlugin<FILTER_PLUGIN_TABLE*>(
        [&] { return getTable(); }, "(FILTER_PLUGIN_TABLE* (*)())proc", place, path.c_str(), path.c_str());
    initializeFilterPlugin(table);
}

FilterPlugin::FilterPlugin(const FILTER_PLUGIN_TABLE* table) { initializeFilterPlugin(table); }

const std::wstring& FilterPlugin::path() const
{
    static const std::wstring none;
    return module_ ? module_->path() : none;
}

FilterPlugin::~FilterPlugin()
{
    if (module_)
        module_->unload("Plugin::FilterPlugin::~FilterPlugin");
}

void FilterPlugin::initializeFilterPlugin(const FILTER_PLUGIN_TABLE* table)
{
    if (!table)
        throw System::Exception(initializePlace, "filter plugin table is null.");
    // Copied once through the guard: the pointer the plug-in returned may be bad, and so
    // may the strings and records it points to. A C++ exception of our own thrown here
    // never reaches plug-in code: only the host's frames are on the stack.
    callPlugin<void>([&] { std::memcpy(&table_, table, sizeof(table_)); }, "memcpy", initializePlace,
        module_ ? module_->path().c_str() : nullptr, path().c_str());
    callPlugin<void>(
        [&] {
            name_ = copyText(table_.name);
            hasLabel_ = table_.label != nullptr;
            label_ = copyText(table_.label);
            information_ = copyText(table_.information);
        },
        "memcpy", initializePlace, module_ ? module_->path().c_str() : nullptr, path().c_str());
    if (name_.empty())
        throw System::Exception(initializePlace, "filter plugin name is empty.");
    effectType_ = (table_.flag & FILTER_PLUGIN_FLAG_INPUT) ? typeInput : typeFilter;
    media_ = static_cast<uint8_t>(table_.flag & 3);
    if (media_ == 0)
        throw System::Exception(initializePlace, "invalid filter plugin flag");
    wide_ = effectType_ == typeFilter && (table_.flag & FILTER_PLUGIN_FLAG_WIDE);
    // A medium it declares but cannot process would end every object's chain.
    if (((media_ & 1) && !table_.func_proc_video) || ((media_ & 2) && !table_.func_proc_audio))
        throw System::Exception(initializePlace, "invalid filter plugin flag");
    // The records are read through the guard too; what is wrong with them is reported
    // in its own words, after the guard.
    std::exception_ptr failure;
    callPlugin<void>(
        [&] {
            try {
                readItems();
            } catch (const System::Exception&) {
                failure = std::current_exception();
            }
        },
        "memcpy", initializePlace, name_.c_str(), path().c_str());
    if (failure)
        std::rethrow_exception(failure);
}

void FilterPlugin::readItems()
{
    if (!table_.items)
        return;
    for (void** entry = table_.items; *entry; ++entry) {
        if (items_.size() == maxItems)
            throw System::Exception(initializePlace, "invalid item type");
        items_.push_back(readItem(*entry));
    }
}

} // namespace Plugin
