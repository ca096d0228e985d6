// The common base of every effect instance: identity, parameter items, the stored flags,
// the operations through which the render pipeline, edit model and panes reach the effect,
// and the reading and writing of the effect's section in files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "effect/item/EffectItem.h"
#include "effect/item/PresetTarget.h"
#include "effect/output/DrawRecord.h"
#include "foundation/IniFile.h"
#include "media/AudioBuffer.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"

namespace Media {
class WaveformBuffer;
} // namespace Media

namespace Anchor {
struct AnchorEvent;
} // namespace Anchor

namespace Effect {

class EffectDefine;
class EffectItemLayerRange;
struct EffectEvent;
struct RenderContext;

class EffectBase {
public:
    // Values of `type`.
    static constexpr uint8_t typeInput = 1;
    static constexpr uint8_t typeOutput = 2;
    static constexpr uint8_t typeFilter = 3;
    static constexpr uint8_t typeControl = 4;
    // Values of `mediaType` and `effectClass`.
    static constexpr uint8_t mediaVideo = 1;
    static constexpr uint8_t mediaAudio = 2;
    static constexpr uint8_t mediaVideoAudio = 3;
    static constexpr uint8_t mediaCamera = 4;
    static constexpr uint8_t classSceneChange = 5;

    // name and category are not owned: static texts of the class or the script definition's storage.
    EffectBase(const wchar_t* name, uint8_t type, uint8_t mediaType, const wchar_t* category = L"");
    EffectBase(const wchar_t* name, uint8_t type, uint8_t mediaType, uint8_t effectClass, const wchar_t* category);
    virtual ~EffectBase() = default;
    EffectBase(const EffectBase&) = delete;
    EffectBase& operator=(const EffectBase&) = delete;

    // Render operations; the defaults of the ones a kind of effect must provide throw "not implement.".
    virtual std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section);
    virtual void preInputVideo(RenderContext& section);
    virtual void outputVideo(RenderContext& section, Media::RenderBuffer& target, Media::ResourceBuffer& image);
    virtual void addAnchors(RenderContext& section, int width, int height);
    // The view record with which the object is drawn at the section's frame.
    virtual DrawRecord getOutputView(RenderContext& section);
    virtual std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image);
    virtual void controlVideo(RenderContext& section);
    virtual std::unique_ptr<Media::AudioBuffer> inputAudio(RenderContext& section);
    virtual void preInputAudio(RenderContext& section);
    virtual void outputAudio(
        RenderContext& section, Media::AudioBuffer& mix, std::unique_ptr<Media::AudioBuffer>& audio);
    virtual std::unique_ptr<Media::AudioBuffer> filterAudio(
        RenderContext& section, std::unique_ptr<Media::AudioBuffer> audio);
    virtual void controlAudio(RenderContext& section);

    // The input an output effect needs when it is put on an empty object; null when it cannot be.
    virtual EffectDefine* getDefaultInputEffect();
    virtual const wchar_t* getDisplayName() const;
    // 0: non-zero when the media has audio; 1: the number of audio tracks.
    virtual int getAudioTrackInfo(int query);
    virtual EffectItemLayerRange& getLayerRange();
    virtual std::shared_ptr<Media::WaveformBuffer> getWaveform();
    virtual float getWaveformPosition(RenderContext& section);
    virtual bool anchorEvent(Anchor::AnchorEvent& event);
    // True when the effect changed something that must be redrawn or saved.
    virtual bool onEvent(EffectEvent& event);
    virtual bool isSupportedFile(const std::wstring& path);
    // True when what the effect draws for a frame depends on the frames drawn before it
    // (state carried from one frame to the next): a scene using such an effect renders
    // its frames one after the other on one render worker. False for an effect whose
    // pixels depend only on the frame, which may render on any worker in any order.
    virtual bool dependsOnRenderOrder() const { return false; }
    virtual void initDefaultSettings(EffectDefine& define);
    virtual void updateItemState();
    virtual void attachSetting(ItemControlParent& block);
    virtual std::shared_ptr<EffectBase> createInstance() = 0;
    virtual void createCommonResource();
    virtual void shareResource(EffectBase& prototype);
    // An instance makes its GPU resources the first time it draws, and render workers may
    // draw the first frames of one instance side by side: they are made under this lock.
    static std::recursive_mutex& resourceLock();

    // Copies every item value and hidden flag from another instance of the same effect.
    void setItemData(const EffectBase& other);

    // Section of a project, scene, alias, preset or default-settings file.
    void saveIniSectionParameter(System::IniFile::Save& writer) const;
    void savePresetSectionParameter(System::IniFile::Save& writer, const std::vector<PresetTarget>& targets) const;
    void loadIniSectionParameter(const System::IniFile::SectionRef& section);
    // Section of the older object-exchange text, under the older parameter names.
    void loadLmoSectionParameter(const System::IniFile::SectionRef& section);
    EffectItem* findOldScriptItem(const std::wstring& oldName) const;

    // Whether a candidate of media kind `candidate` fits a request of kind `request`
    // (0 no restriction, 5 nothing fits).
    static bool isMediaCompatible(int request, int candidate);

    // The translation of effect names while a language file is active; empty when none is.
    using NameTranslator = std::function<const wchar_t*(const wchar_t* name)>;
    static void setNameTranslator(NameTranslator translator);
    // A name from the effect catalogue (an effect's, a choice's) as the active language
    // shows it; the text itself while no language file is active or it has no entry.
    static const wchar_t* translatedName(const wchar_t* text);
    // The effect.conf store, whose "OldScript.<effect name>" sections map older parameter
    // names to current ones; null while no settings are loaded.
    using ConfSource = std::function<const System::IniFile*()>;
    static void setEffectConfSource(ConfSource source);

    const int64_t id;
    const wchar_t* const name;
    uint8_t type;
    uint8_t mediaType;
    uint8_t effectClass;
    const wchar_t* category;
    EffectItemList items;
    uint8_t filterObjectCapable = 0;
    uint8_t disable = 0;
    uint8_t displayHide = 0;
    uint8_t displayLock = 0;

private:
    void writeFlags(System::IniFile::Save& writer) const;
};

} // namespace Effect
