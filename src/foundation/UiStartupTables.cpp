// The start-up tables of the user interface.
#include "foundation/UiStartupTables.h"

#include "foundation/SettingService.h"

namespace Setting {
namespace {

UiLayoutValues& values()
{
    // Built on first use and kept until exit, so references to it stay valid in listeners that run
    // long after registration.
    static UiLayoutValues layoutValues;
    return layoutValues;
}

} // namespace

const UiLayoutValues& UiStartupTables::layout() { return values(); }

void UiStartupTables::registerSettingValues()
{
    // Loaders run once per settings service; appending them twice would run them twice.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    UiLayoutValues& v = values();
    addSettingListener([&v](SettingService& service) {
        v.defaultFamily = service.font.getValue("DefaultFamily").toString(L"Noto Sans CJK JP");
    });
    // Captures by value, because the parameters are gone when the loader runs. Only the pointer of
    // key is kept, so pass string literals.
    const auto layoutValue = [](const char* key, int defaultValue) {
        return
            [key, defaultValue](SettingService& service) { return service.layout.getValue(key).toInt(defaultValue); };
    };
    // Unlike layoutValue, passes toInt no fallback; extra is added to whatever it returns.
    const auto requiredValue = [](const char* key, int extra) {
        return [key, extra](SettingService& service) { return service.layout.getValue(key).toInt() + extra; };
    };
    registerIntListener(v.windowSeparatorSize, layoutValue("WindowSeparatorSize", 5));
    registerIntListener(v.footerHeight, layoutValue("FooterHeight", 24));
    registerIntListener(v.scrollBarSize, layoutValue("ScrollBarSize", 20));
    registerIntListener(v.settingItemHeight, requiredValue("SettingItemHeight", 0));
    // Reads the same key as the line above: a SettingItemHeight of 20 gives 20 there and 22 here.
    registerIntListener(v.settingItemControlHeight, requiredValue("SettingItemHeight", 2));
    registerIntListener(v.titleHeaderHeight, layoutValue("TitleHeaderHeight", 22));
    registerIntListener(v.explorerHeaderHeight, layoutValue("ExplorerHeaderHeight", 24));
    registerIntListener(v.listItemHeight, requiredValue("ListItemHeight", 0));
}

const std::array<UiStartupTables::Placement, UiStartupTables::paneCount>& UiStartupTables::placements()
{
    // Rows are matched to PaneIndex by position alone, so a new pane needs its row at the same
    // place. Row 6, preview, spans 0.2 to 0.8 across and 0 to 0.7 down, in area 2. A row left out
    // at the end would compile as all zeros and hidden. Panes may share a rectangle, as rows 8 to
    // 10 do.
    static const std::array<Placement, paneCount> table = { {
        { 0, 0, 0.2f, 0.7f, 0, true },
        { 0, 0, 0.2f, 0.7f, 0, false },
        { 0, 0.7f, 0.2f, 1.0f, 0, true },
        { 0.8f, 0, 1.0f, 0.3f, 1, true },
        { 0.8f, 0.3f, 1.0f, 0.7f, 1, true },
        { 0.8f, 0.7f, 1.0f, 1.0f, 1, false },
        { 0.2f, 0, 0.8f, 0.7f, 2, true },
        { 0.2f, 0.7f, 0.5f, 1.0f, 3, true },
        { 0.5f, 0.7f, 0.8f, 1.0f, 3, false },
        { 0.5f, 0.7f, 0.8f, 1.0f, 3, false },
        { 0.5f, 0.7f, 0.8f, 1.0f, 3, false },
        { 0, 0.7f, 1.0f, 1.0f, 4, false },
        { 0, 0.7f, 1.0f, 1.0f, 4, false },
    } };
    return table;
}

const std::array<int32_t, 27>& UiStartupTables::zoomSteps()
{
    // The size is also fixed in the header: with fewer values the array would end in zeros and no
    // longer ascend.
    static const std::array<int32_t, 27> steps = { 20, 30, 40, 50, 75, 100, 150, 200, 300, 400, 500, 750, 1000, 1500,
        2000, 3000, 4000, 5000, 7500, 10000, 15000, 20000, 30000, 40000, 50000, 75000, 100000 };
    return steps;
}

} // namespace Setting
