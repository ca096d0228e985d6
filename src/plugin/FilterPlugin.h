// One filter plug-in: a library (*.vtf2) or a table handed over by a general plug-in,
// with the host's copy of its table and of the item records its effects are built from.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plugin/PluginModule.h"
#include "plugin/sdk/filter.h"

namespace Plugin {

class FilterPlugin {
public:
    // Effect type and media bytes (the effect framework's values).
    static constexpr uint8_t typeInput = 1;
    static constexpr uint8_t typeFilter = 3;

    // What the host read of one item record when the plug-in was registered.
    struct Item {
        enum class Kind { track, check, color, select, file, data, group, button };
        Kind kind = Kind::track;
        std::wstring name;
        void* record = nullptr; // the plug-in's own record, whose value field the host writes
        double number = 0, minimum = 0, maximum = 0, step = 0; // track
        int32_t integer = 0; // check (0/1), color, select, data size; group: 1 open
        std::wstring text; // file: default path
        std::wstring filter; // file: the double-NUL filter as one string
        std::vector<std::pair<std::wstring, int32_t>> choices; // select
        std::vector<uint8_t> bytes; // data: the default bytes
        void (*callback)(EDIT_SECTION*) = nullptr; // button
    };

    // Loads the library and takes its table. Throws when it cannot be used.
    explicit FilterPlugin(const std::wstring& path);
    // A table of a general plug-in: nothing is loaded. Throws when it cannot be used.
    explicit FilterPlugin(const FILTER_PLUGIN_TABLE* table);
    ~FilterPlugin();
    FilterPlugin(const FilterPlugin&) = delete;
    FilterPlugin& operator=(const FilterPlugin&) = delete;

    const std::wstring& name() const { return name_; }
    const std::wstring& label() const { return label_; }
    bool hasLabel() const { return hasLabel_; }
    const std::wstring& information() const { return information_; }
    uint8_t effectType() const { return effectType_; }
    uint8_t media() const { return media_; }
    // Bit 3 of a filter's flag: the frame-filter flag of the built-in wide filters.
    bool wide() const { return wide_; }
    const FILTER_PLUGIN_TABLE& table() const { return table_; }
    const std::vector<Item>& items() const { return items_; }
    // The library's path; empty for a table of a general plug-in.
    const std::wstring& path() const;

    // Held from the moment the host writes the item records until the processing call has
    // returned: the records are the plug-in's own, one set for every instance and worker.
    std::mutex& callLock() { return callLock_; }

private:
    void initializeFilterPlugin(const FILTER_PLUGIN_TABLE* table);
    void readItems();

    std::unique_ptr<PluginModule> module_;
    FILTER_PLUGIN_TABLE table_ {};
    std::wstring name_, label_, information_;
    bool hasLabel_ = false;
    uint8_t effectType_ = typeFilter;
    uint8_t media_ = 0;
    bool wide_ = false;
    std::vector<Item> items_;
    std::mutex callLock_;
};

} // namespace Plugin
