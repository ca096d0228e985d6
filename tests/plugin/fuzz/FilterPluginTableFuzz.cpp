// Builds a filter plug-in's table from arbitrary bytes: any flags, item kinds, names,
// numbers, choice lists, file filters and data sizes, as a library on disk may hand them
// over. The table is taken or refused; a taken one becomes an effect whose items then read
// the rest of the bytes as the values a project file stores for them. Nothing may crash,
// and every value an item gives as text must read back as the same text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "effect/item/EffectItem.h"
#include "plugin/FilterPlugin.h"
#include "plugin/FilterPluginEffect.h"
#include "plugin/sdk/filter.h"

namespace {

bool processVideo(FILTER_PROC_VIDEO*) { return true; }
bool processAudio(FILTER_PROC_AUDIO*) { return true; }
void pressButton(EDIT_SECTION*) { }

// Everything the table points to, kept alive and in place while the plug-in is read.
struct Table {
    std::deque<std::wstring> texts;
    std::vector<std::vector<FILTER_ITEM_SELECT_ITEM>> choices;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<std::unique_ptr<uint8_t[]>> records;
    std::vector<void*> items;
    FILTER_PLUGIN_TABLE table {};

    const wchar_t* text(FuzzedDataProvider& in, size_t limit = 24)
    {
        if (in.ConsumeIntegralInRange(0, 15) == 0)
            return nullptr;
        const std::string bytes = in.ConsumeRandomLengthString(limit);
        std::wstring wide;
        for (unsigned char c : bytes)
            wide.push_back(c < 0x80 ? wchar_t(c) : wchar_t(0x3000 + c));
        texts.push_back(std::move(wide));
        return texts.back().c_str();
    }
    // A file filter: display text and patterns, each ended by NUL, then one more NUL.
    const wchar_t* filter(FuzzedDataProvider& in)
    {
        std::wstring list;
        const int parts = in.ConsumeIntegralInRange(0, 4);
        for (int i = 0; i < parts; ++i) {
            const wchar_t* piece = text(in, 12);
            list += piece ? piece : L"x";
            list.push_back(L'\0');
        }
        list.push_back(L'\0');
        texts.push_back(std::move(list));
        return texts.back().c_str();
    }
    template <typename Record> Record& record(const wchar_t* type, const wchar_t* name)
    {
        records.push_back(std::make_unique<uint8_t[]>(sizeof(Record)));
        auto* r = new (records.back().get()) Record {};
        r->type = type;
        r->name = name;
        items.push_back(r);
        return *r;
    }
};

const wchar_t* const types[] = { FILTER_ITEM_TYPE_TRACK, FILTER_ITEM_TYPE_CHECK, FILTER_ITEM_TYPE_COLOR,
    FILTER_ITEM_TYPE_SELECT, FILTER_ITEM_TYPE_FILE, FILTER_ITEM_TYPE_DATA, FILTER_ITEM_TYPE_GROUP,
    FILTER_ITEM_TYPE_BUTTON, L"Track", L"" };

void build(Table& t, FuzzedDataProvider& in)
{
    t.table.flag = in.ConsumeIntegral<int32_t>();
    t.table.name = t.text(in);
    t.table.label = t.text(in);
    t.table.information = t.text(in);
    t.table.func_proc_video = in.ConsumeBool() ? &processVideo : nullptr;
    t.table.func_proc_audio = in.ConsumeBool() ? &processAudio : nullptr;
    const int count = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        const size_t kind = in.ConsumeIntegralInRange<size_t>(0, std::size(types) - 1);
        const wchar_t* type = types[kind];
        const wchar_t* name = t.text(in);
        switch (kind) {
        case 0: {
            auto& r = t.record<FILTER_ITEM_TRACK>(type, name);
            r.value = in.ConsumeFloatingPoint<double>();
            r.min = in.ConsumeFloatingPoint<double>();
            r.max = in.ConsumeFloatingPoint<double>();
            r.step = in.ConsumeFloatingPoint<double>();
            break;
        }
        case 1:
        case 6:
            t.record<FILTER_ITEM_CHECK>(type, name).value = in.ConsumeBool();
            break;
        case 2:
            t.record<FILTER_ITEM_COLOR>(type, name).value = in.ConsumeIntegral<int32_t>();
            break;
        case 3: {
            auto& r = t.record<FILTER_ITEM_SELECT>(type, name);
            r.value = in.ConsumeIntegral<int32_t>();
            auto& list = t.choices.emplace_back();
            const int n = in.ConsumeIntegralInRange(0, 6);
            for (int c = 0; c < n; ++c) {
                const wchar_t* choice = t.text(in, 12);
                list.push_back({ choice ? choice : L"", in.ConsumeIntegral<int32_t>() });
            }
            list.push_back({ nullptr, 0 });
            r.list = in.ConsumeBool() ? list.data() : nullptr;
            break;
        }
        case 4: {
            auto& r = t.record<FILTER_ITEM_FILE>(type, name);
            r.value = t.text(in);
            r.filefilter = in.ConsumeBool() ? t.filter(in) : nullptr;
            break;
        }
        case 5: {
            auto& r = t.record<FILTER_ITEM_DATA>(type, name);
            r.size = in.ConsumeIntegralInRange<int32_t>(-4, 1100);
            auto& block = t.blocks.emplace_back(size_t(std::max(r.size, 0)));
            for (auto& byte : block)
                byte = in.ConsumeIntegral<uint8_t>();
            r.value = in.ConsumeBool() ? block.data() : nullptr;
            break;
        }
        case 7:
            t.record<FILTER_ITEM_BUTTON>(type, name).callback = in.ConsumeBool() ? &pressButton : nullptr;
            break;
        default:
            t.record<FILTER_ITEM_CHECK>(type, name);
            break;
        }
    }
    t.items.push_back(nullptr);
    t.table.items = in.ConsumeBool() || count > 0 ? t.items.data() : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    Table t;
    build(t, in);
    std::shared_ptr<Plugin::FilterPlugin> plugin;
    try {
        plugin = std::make_shared<Plugin::FilterPlugin>(&t.table);
    } catch (const std::exception&) {
        return 0; // a table the host refuses is reported, not used
    }
    auto effect = std::make_shared<Plugin::FilterPluginEffect>(plugin);
    for (Effect::EffectItem* item : effect->items) {
        if (!item)
            continue;
        try {
            item->fromString(in.ConsumeRandomLengthString(64));
        } catch (const std::exception&) {
            // A value text that is no value of the item is refused, as when a project loads.
        }
        const std::string text = item->toString();
        item->fromString(text);
        if (const std::string again = item->toString(); again != text) {
            std::fprintf(
                stderr, "item type %d reads back \"%s\" as \"%s\"\n", int(item->type), text.c_str(), again.c_str());
            std::abort();
        }
    }
    return 0;
}
