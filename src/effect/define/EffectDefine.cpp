// Effect definitions: menu settings, prototype, output choice and default settings.
#include "effect/define/EffectDefine.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "effect/core/EffectBase.h"
#include "effect/define/EffectDefaultFile.h"
#include "foundation/Exception.h"
#include "foundation/InstalledHook.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"

namespace Effect {

namespace {

// Ties each registered effect to a prototype that holds its default settings, and answers the
// menus from that prototype. New effects come from the prototype, and object creation and effect
// adding are passed on to the edit model's installed requests. The defaults file is read lazily
// through loadDefaultEffect(), with defaultsLoaded as the guard; saving clears the guard so that
// the next use reads again. outputDefine and defaultOutputEffect are set and cleared together.
// Lookups by name go through the installed finder, which must be in place before outputs can be
// resolved.
System::InstalledHook<EffectDefine::Finder>& finderHook()
{
    static System::InstalledHook<EffectDefine::Finder> hook;
    return hook;
}

// The system.conf default of "PresetExclude" for an effect, or the empty text.
std::wstring systemPresetExclude(const wchar_t* name)
{
    auto* service = System::Singleton<Setting::SettingService>::findInstance();
    if (!service)
        return {};
    const auto& part = service->system.presetExclude;
    return System::toWide(part.store->getSection(part.name).find(System::toNarrow(name)).text);
}

} // namespace

void EffectDefine::setFinder(Finder finder) { finderHook().install(std::move(finder)); }

EffectDefine* EffectDefine::findIf(const std::wstring& name)
{
    const Finder finder = finderHook().current();
    // With no finder installed every name counts as unknown: the result is null here, and find()
    // throws.
    return finder ? finder(name) : nullptr;
}

EffectDefine& EffectDefine::find(const std::wstring& name)
{
    EffectDefine* found = findIf(name);
    if (!found)
        throw System::Exception("Effect::EffectService::findEffect", "not found effect.");
    return *found;
}

// The base is built first, while the parameter still holds the effect; after the move only
// this->prototype may be used. The presetExclude initialiser depends on this, and on prototype
// being declared before it in the class.
EffectDefine::EffectDefine(std::shared_ptr<EffectBase> prototype, int order)
    : EffectMenuDefine("Effect", prototype->name, order, prototype->category, true)
    , prototype(std::move(prototype))
    , presetExclude(settings, "PresetExclude", systemPresetExclude(this->prototype->name))
{
    this->prototype->createCommonResource();
    // Again, now that the group holds "PresetExclude": a user value wins over system.conf.
    loadSettings();
}

EffectDefine::~EffectDefine() { saveSettings(); }

std::wstring EffectDefine::getName() const { return prototype->name; }

// The qualified call runs the EffectBase version even when the prototype's own class overrides it.
std::wstring EffectDefine::getDisplayName() const { return prototype->EffectBase::getDisplayName(); }

uint8_t EffectDefine::getType() { return prototype->type; }
uint8_t EffectDefine::getMediaType() { return prototype->mediaType; }
uint8_t EffectDefine::getEffectClass() { return prototype->effectClass; }
bool EffectDefine::isFilterObjectCapable() { return prototype->filterObjectCapable != 0; }
bool EffectDefine::isListExcluded() { return listExcluded != 0; }

void EffectDefine::createObject(int layer, int frame, bool asFilterObject)
{
    const EditRequests requests = editRequests();
    if (!requests.createObject)
        return;
    // A filter that can stand alone is not created under its own name: a filter object is made
    // first, and the callback adds the effect inside the same edit. The callback holds copies of
    // the name and the request, so it does not refer back to this definition.
    if (asFilterObject && prototype->type == EffectBase::typeFilter && prototype->filterObjectCapable) {
        const std::wstring name = prototype->name;
        auto setEffect = requests.setEffect;
        requests.createObject(L"フィルタオブジェクト", layer, frame, [name, setEffect](Edit::Object& object) {
            if (setEffect)
                setEffect(object, name, -1, 0);
        });
        return;
    }
    requests.createObject(prototype->name, layer, frame, {});
}

void EffectDefine::applyToObject(
    const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<EffectBase>& position, bool replace)
{
    const EditRequests requests = editRequests();
    if (requests.applyEffect)
        requests.applyEffect(object, prototype->name, position, replace);
}

// Compares the name pointers, not their text: an effect matches only when it carries the same
// pointer as the prototype, so an equal text at another address does not match.
bool EffectDefine::isDefineOf(const EffectBase& effect) const { return effect.name == prototype->name; }

std::shared_ptr<EffectBase> EffectDefine::createEffect()
{
    std::shared_ptr<EffectBase> effect = prototype->createInstance();
    effect->shareResource(*prototype);
    return effect;
}

EffectDefine& EffectDefine::getOutputEffect()
{
    // Must come first, because outputDefine is filled by this load. After the first read it
    // returns at once until a save clears the flag.
    loadDefaultEffect();
    if (outputDefine)
        return *outputDefine;
    switch (prototype->mediaType) {
    case EffectBase::mediaVideoAudio:
        return find(L"映像再生");
    case EffectBase::mediaVideo:
        // Video inputs normally get 標準描画; only the input named フレームバッファ gets 基本出力.
        return find(std::wcscmp(prototype->name, L"フレームバッファ") == 0 ? L"基本出力" : L"標準描画");
    case EffectBase::mediaAudio:
        return find(L"音声再生");
    default:
        throw System::Exception("Effect::EffectService::getOutputEffect", "invalid input effect type.");
    }
}

std::wstring EffectDefine::getDefaultEffectFilePath() const { return EffectDefaultFile::path(prototype->name); }

void EffectDefine::loadDefaultEffect()
{
    if (defaultsLoaded || prototype->type == EffectBase::typeOutput)
        return;
    // Marked first: a file that fails to read is not tried again on every use.
    defaultsLoaded = 1;
    // Script effects may carry names no file can have: they simply have no defaults file.
    if (!EffectDefaultFile::isSafeName(prototype->name))
        return;
    // The maker uses find(), which throws for an output that is not registered. By then the
    // prototype already has its values and the flag is set, so later calls go on without a saved
    // output.
    std::shared_ptr<EffectBase> output = EffectDefaultFile::load(
        getDefaultEffectFilePath(), *prototype, [](const std::wstring& name) { return find(name).createEffect(); });
    if (prototype->type != EffectBase::typeInput)
        return;
    // A file with no usable output, or no file at all, clears both fields, which sends
    // getOutputEffect() back to the standard choice by media.
    outputDefine = output ? &find(output->name) : nullptr;
    defaultOutputEffect = std::move(output);
}

void EffectDefine::saveDefaultEffect(EffectBase& effect, EffectBase* output)
{
    if (effect.name != prototype->name)
        return;
    // Saving does not touch the prototype; clearing the flag makes the next loadDefaultEffect()
    // bring the saved values into it. A name that isSafeName() refuses throws below, unlike in
    // loading and resetting, which skip the file.
    defaultsLoaded = 0;
    const bool withOutput = output && effect.type == EffectBase::typeInput && output->type == EffectBase::typeOutput;
    EffectDefaultFile::save(getDefaultEffectFilePath(), effect, withOutput ? output : nullptr);
}

void EffectDefine::resetDefaultSettings()
{
    if (EffectDefaultFile::isSafeName(prototype->name)) {
        std::error_code error;
        // Removing a file that does not exist sets no error, so resetting twice works. A real
        // failure throws before the prototype is changed.
        std::filesystem::remove(std::filesystem::path(System::toNarrow(getDefaultEffectFilePath())), error);
        if (error)
            throw System::Exception::fromErrno("remove", "Effect::EffectDefine::resetDefaultSettings", error.value());
    }
    std::shared_ptr<EffectBase> fresh = prototype->createInstance();
    fresh->initDefaultSettings(*this);
    // Values are copied into the existing prototype instead of replacing it, as the pointer is
    // const and others may share the instance.
    prototype->setItemData(*fresh);
    defaultOutputEffect.reset();
    outputDefine = nullptr;
}

} // namespace Effect
