// Plugin::FilterPluginEffect: an instance of the effect a filter plug-in adds. Its items
// mirror the plug-in's item records; rendering writes their values into the records and
// calls the plug-in's processing function with the records of one call.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemSelect.h"
#include "plugin/FilterPlugin.h"

namespace Plugin {

class FilterPluginEffect : public Effect::EffectBase {
public:
    // Runs a button's callback inside an edit section (the general plug-in service).
    using EditSectionRunner = std::function<void(void (*callback)(EDIT_SECTION*))>;
    // While none is installed, button items are not shown: pressing one could not work.
    static void setEditSectionRunner(EditSectionRunner runner);

    explicit FilterPluginEffect(std::shared_ptr<FilterPlugin> plugin);
    ~FilterPluginEffect() override;

    std::shared_ptr<EffectBase> createInstance() override;
    std::unique_ptr<Media::ResourceBuffer> inputVideo(Effect::RenderContext& section) override;
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        Effect::RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;
    std::unique_ptr<Media::AudioBuffer> inputAudio(Effect::RenderContext& section) override;
    std::unique_ptr<Media::AudioBuffer> filterAudio(
        Effect::RenderContext& section, std::unique_ptr<Media::AudioBuffer> audio) override;
    int getAudioTrackInfo(int query) override;
    bool isSupportedFile(const std::wstring& path) override;
    void attachSetting(Effect::ItemControlParent& block) override;

    struct RecordWrite;

private:
    // The item values at the section's frame, as writes into the plug-in's records; the
    // file paths and data blocks they point to are kept in paths and blocks for the call.
    void updateTableItems(const Effect::RenderContext& section, std::vector<RecordWrite>& writes,
        std::vector<std::wstring>& paths, std::vector<std::vector<uint8_t>>& blocks);
    // Brings the plug-in's item records to the section's frame and runs proc, both under
    // the plug-in's lock: the records are shared by every instance and every worker.
    bool callWithItems(const Effect::RenderContext& section, const std::function<bool()>& proc, const char* procName,
        const char* place);
    std::unique_ptr<Media::ResourceBuffer> runVideo(
        Effect::RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image, const char* place);
    std::unique_ptr<Media::AudioBuffer> runAudio(
        Effect::RenderContext& section, std::unique_ptr<Media::AudioBuffer> block, const char* place);

    std::shared_ptr<FilterPlugin> plugin_;
    std::vector<std::unique_ptr<Effect::EffectItem>> ownedItems_;
    // Per instance: each select item's choices and each file item's filter, by item name.
    std::map<std::wstring, std::shared_ptr<Effect::EffectItemSelect::SharedList>> selectLists_;
    std::map<std::wstring, const wchar_t*> fileFilters_;
};

} // namespace Plugin
