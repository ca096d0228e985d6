// Effect identity and numbering, the default operations, and the effect's file section.
#include "effect/core/EffectBase.h"

#include <algorithm>
#include <atomic>
#include <charconv>

#include "effect/context/SceneLookup.h"
#include "effect/item/EffectItemMaskSelect.h"
#include "foundation/Exception.h"
#include "foundation/InstalledHook.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Effect {

namespace {
// Effects are made on the main thread and by scripts on the render workers at once.
std::atomic<int64_t> instanceCounter { 0 };

// A function-local static is built on the first call, so a translator can be installed even while
// another file's static objects are still being initialised. confSource() relies on the same rule.
System::InstalledHook<EffectBase::NameTranslator>& nameTranslator()
{
    static System::InstalledHook<EffectBase::NameTranslator> hook;
    return hook;
}
System::InstalledHook<EffectBase::ConfSource>& confSource()
{
    static System::InstalledHook<EffectBase::ConfSource> hook;
    return hook;
}

// Marked noreturn so that the defaults below with a return type can end in this call and need no
// made-up return value.
[[noreturn]] void notImplemented(const char* place) { throw System::Exception(place, "not implement."); }

// Compares addresses, not texts. A key written with nothing after it counts as present, while the
// shared empty value does not. Pass the reference that find() returned; a copy of it would have
// another address and look present.
bool isPresent(const System::IniFile::VALUE& value) { return &value != &System::IniFile::emptyValue(); }

// A flag key counts as set when it reads as a non-zero integer; absent means clear.
// A malformed flag is reported and read as clear, so the rest of the section still loads.
bool readFlag(const System::IniFile::SectionRef& section, const std::string& key, const char* place)
{
    const System::IniFile::VALUE& value = section.find(key);
    // A missing key and a key with empty text both end here, clear and without a warning; only
    // text that fails to parse is reported.
    if (value.text.empty())
        return false;
    int number = 0;
    if (!System::IniFile::parseInt(value.text, number)) {
        System::Log::warn(place, "effect flag invalid, read as 0. %s=%s", key.c_str(), value.text.c_str());
        return false;
    }
    return number != 0;
}
} // namespace

// Without a class of its own the effect takes its media type as its class, so mediaVideo gives an
// effectClass of 1. Classes such as classSceneChange need the longer constructor.
EffectBase::EffectBase(const wchar_t* name, uint8_t type, uint8_t mediaType, const wchar_t* category)
    : EffectBase(name, type, mediaType, mediaType, category)
{
}

// The counter is incremented before it is read, so ids start at 1, and because it is atomic two
// threads cannot draw the same one. Only the pointers to name and category are kept, so the texts
// must outlive the effect; a null category becomes an empty text that can be read without a check.
EffectBase::EffectBase(
    const wchar_t* name, uint8_t type, uint8_t mediaType, uint8_t effectClass, const wchar_t* category)
    : id(++instanceCounter)
    , name(name)
    , type(type)
    , mediaType(mediaType)
    , effectClass(effectClass)
    , category(category ? category : L"")
{
}

std::unique_ptr<Media::ResourceBuffer> EffectBase::inputVideo(RenderContext&)
{
    notImplemented("Effect::EffectBase::inputVideo");
}

// The preparing, anchor and control steps default to doing nothing, so an effect without such a
// step need not override them. The steps that must produce or consume an image or sound throw
// instead.
void EffectBase::preInputVideo(RenderContext&) { }

void EffectBase::outputVideo(RenderContext&, Media::RenderBuffer&, Media::ResourceBuffer&)
{
    notImplemented("Effect::EffectBase::outputVideo");
}

void EffectBase::addAnchors(RenderContext&, int, int) { }

DrawRecord EffectBase::getOutputView(RenderContext&) { notImplemented("Effect::EffectBase::getOutputView"); }

// The image is released by the caller's side when the exception leaves the call.
std::unique_ptr<Media::ResourceBuffer> EffectBase::filterVideo(RenderContext&, std::unique_ptr<Media::ResourceBuffer>)
{
    notImplemented("Effect::EffectBase::filterVideo");
}

void EffectBase::controlVideo(RenderContext&) { }

std::unique_ptr<Media::AudioBuffer> EffectBase::inputAudio(RenderContext&)
{
    notImplemented("Effect::EffectBase::inputAudio");
}

void EffectBase::preInputAudio(RenderContext&) { }

void EffectBase::outputAudio(RenderContext&, Media::AudioBuffer&, std::unique_ptr<Media::AudioBuffer>&)
{
    notImplemented("Effect::EffectBase::outputAudio");
}

std::unique_ptr<Media::AudioBuffer> EffectBase::filterAudio(RenderContext&, std::unique_ptr<Media::AudioBuffer>)
{
    notImplemented("Effect::EffectBase::filterAudio");
}

void EffectBase::controlAudio(RenderContext&) { }

EffectDefine* EffectBase::getDefaultInputEffect() { return nullptr; }

const wchar_t* EffectBase::getDisplayName() const { return translatedName(name); }

const wchar_t* EffectBase::translatedName(const wchar_t* text)
{
    // The local copy stays callable until the function returns, even if another translator is
    // installed in the meantime.
    const NameTranslator translator = nameTranslator().current();
    if (!translator)
        return text;
    const wchar_t* translated = translator(text);
    // A null from the translator means it has no entry, and the untranslated text stands in, so a
    // non-null argument gives a non-null result.
    return translated ? translated : text;
}

int EffectBase::getAudioTrackInfo(int) { return 0; }

EffectItemLayerRange& EffectBase::getLayerRange() { notImplemented("Effect::EffectBase::getLayerRange"); }

std::shared_ptr<Media::WaveformBuffer> EffectBase::getWaveform() { return {}; }

float EffectBase::getWaveformPosition(RenderContext&) { notImplemented("Effect::EffectBase::getWaveformPosition"); }

bool EffectBase::anchorEvent(Anchor::AnchorEvent&) { notImplemented("Effect::EffectBase::anchorEvent"); }

bool EffectBase::onEvent(EffectEvent&) { return false; }

bool EffectBase::isSupportedFile(const std::wstring&) { return false; }

void EffectBase::initDefaultSettings(EffectDefine&) { }

void EffectBase::updateItemState() { }

void EffectBase::attachSetting(ItemControlParent&) { }

void EffectBase::createCommonResource() { }

// One lock serves the instances of all effects, so resource creation in one effect waits for
// creation in another. It is recursive so that a thread already holding it can enter a helper that
// takes it again.
std::recursive_mutex& EffectBase::resourceLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void EffectBase::shareResource(EffectBase&) { }

// Names are compared by address, so both instances must have been built from the same name
// pointer. Items are paired by position, which is why the counts must agree. Both checks come
// before the first copy, so a refused call changes nothing. The disable, displayHide and
// displayLock flags are not copied.
void EffectBase::setItemData(const EffectBase& other)
{
    if (name != other.name)
        throw System::Exception("Effect::EffectBase::setItemData", "different effect.");
    if (items.size() != other.items.size())
        throw System::Exception("Effect::EffectBase::setItemData", "different number of items.");
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->copyValue(*other.items[i]);
        items[i]->hidden = other.items[i]->hidden;
    }
}

bool EffectBase::isMediaCompatible(int request, int candidate)
{
    // This must come first: the equality test below would let 5 match 5, and the last test would
    // let a candidate of 3 through.
    if (request == 5)
        return false;
    // Request 0 takes any candidate. Request 1 takes 1 and 3, since a video and audio candidate
    // also covers video alone, and request 2 likewise takes 2 and 3. Request 3 takes 1, 2 and 3
    // but not 4, and request 4 takes only 4.
    return request == candidate || request == 0 || ((candidate == 1 || candidate == 2) && request == 3)
        || (candidate == 3 && request != 4);
}

void EffectBase::setNameTranslator(NameTranslator translator) { nameTranslator().install(std::move(translator)); }

void EffectBase::setEffectConfSource(ConfSource source) { confSource().install(std::move(source)); }

// The name is written in every case, as AliasDefine::loadAlias finds the effect's definition by
// it. Flags are written only when set, because readFlag takes a missing key as clear.
void EffectBase::writeFlags(System::IniFile::Save& writer) const
{
    writer.writeValue("effect.name", std::wstring_view(name));
    if (disable)
        writer.writeValue("effect.disable", std::string_view("1"));
    if (displayHide)
        writer.writeValue("display.hide", std::string_view("1"));
    if (displayLock)
        writer.writeValue("display.lock", std::string_view("1"));
}

void EffectBase::saveIniSectionParameter(System::IniFile::Save& writer) const
{
    writeFlags(writer);
    for (const EffectItem* item : items) {
        // An item without a name has no key to be stored under; loadIniSectionParameter skips it
        // in the same way.
        if (item->name.empty())
            continue;
        std::string key = System::toNarrow(item->name);
        // noSave holds back the value only. The hide flag below is still written, and the loader
        // still reads it back.
        if (!item->noSave) {
            writer.writeValue(key, std::string_view(item->toString()));
            // A scene is written by name for every reader, and by number beside it, which
            // stays right when the scene is renamed or another scene or a figure has its name.
            if (const auto* mask = dynamic_cast<const EffectItemMaskSelect*>(item);
                mask && mask->sceneIndex >= 0 && SceneLookup::nameOf(mask->sceneIndex))
                writer.writeValue(key + ".scene", std::string_view(std::to_string(mask->sceneIndex)));
        }
        if (item->hidden)
            writer.writeValue(key + ".hide", std::string_view("1"));
    }
}

// Writes only the items whose target is marked for saving; an item without a target is left out.
// Unlike the full section, a preset carries neither the hide keys nor the scene number beside a
// mask's name.
void EffectBase::savePresetSectionParameter(
    System::IniFile::Save& writer, const std::vector<PresetTarget>& targets) const
{
    writeFlags(writer);
    for (const EffectItem* item : items) {
        auto target = std::find_if(
            targets.begin(), targets.end(), [item](const PresetTarget& t) { return t.name == item->name; });
        if (target != targets.end() && target->save)
            writer.writeValue(System::toNarrow(item->name), std::string_view(item->toString()));
    }
}

namespace {
// The number written beside a scene's name wins over whatever the name matched, as long
// as the project has that scene.
void loadSceneNumber(EffectItemMaskSelect& mask, const System::IniFile::VALUE& number)
{
    if (!isPresent(number))
        return;
    int value = -1;
    const std::string& text = number.text;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "3x" stops at the x, so end falls short of the text's end
    // and the number is ignored. Overflow, a negative number or a scene the project lacks is
    // ignored too, and what the name matched stays.
    if (error == std::errc() && end == text.data() + text.size() && value >= 0 && SceneLookup::nameOf(value))
        mask.setScene(value);
}
} // namespace

// Items are looked up by name, so the order of keys in the file does not matter. An item whose key
// is missing keeps its current value, but the flags and each named item's hidden state are always
// reset from the section, and a missing key clears them.
void EffectBase::loadIniSectionParameter(const System::IniFile::SectionRef& section)
{
    const char* place = "Effect::EffectBase::loadIniSectionParameter";
    disable = readFlag(section, "effect.disable", place);
    displayHide = readFlag(section, "display.hide", place);
    displayLock = readFlag(section, "display.lock", place);
    for (EffectItem* item : items) {
        if (item->name.empty())
            continue;
        std::string key = System::toNarrow(item->name);
        if (!item->noSave) {
            const System::IniFile::VALUE& value = section.find(key);
            if (isPresent(value)) {
                // The value is kept with replacement characters, but not without a word.
                if (!System::isValidUtf8(value.text))
                    System::Log::warn(place, "effect parameter not UTF-8, invalid bytes replaced. [%s] %s",
                        System::toNarrow(name).c_str(), key.c_str());
                // Each item has its own try block, so one unreadable value costs only that item
                // and the loop carries on with the next.
                try {
                    item->fromString(value.text);
                    // This has to follow fromString: the number replaces the scene the name
                    // matched, and in the reverse order the name would overwrite the number.
                    if (auto* mask = dynamic_cast<EffectItemMaskSelect*>(item))
                        loadSceneNumber(*mask, section.find(key + ".scene"));
                } catch (const std::exception& e) {
                    System::Log::warn(place, "effect parameter invalid, skipped. [%s] %s=%s : %s",
                        System::toNarrow(name).c_str(), key.c_str(), value.text.c_str(), e.what());
                }
            }
        }
        item->hidden = readFlag(section, key + ".hide", place);
    }
}

void EffectBase::loadLmoSectionParameter(const System::IniFile::SectionRef& section)
{
    disable = readFlag(section, "_disable", "Effect::EffectBase::loadLmoSectionParameter");
    // The store keeps keys unordered; the line numbers give back the order of the text.
    std::vector<std::pair<const std::string*, const System::IniFile::VALUE*>> keys;
    for (const auto& [key, value] : section)
        keys.emplace_back(&key, &value);
    // Keys with the same line number are ordered by their text, so the result does not depend on
    // how the store happens to iterate.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return a.second->line != b.second->line ? a.second->line < b.second->line : *a.first < *b.first;
    });
    for (const auto& [key, value] : keys) {
        if (*key == "_name")
            continue;
        std::wstring wideKey = System::toWide(*key);
        try {
            // A current item name takes precedence; the mapping of older names is asked only when
            // no item has the key as its name. A key that neither of them knows is passed over
            // without a warning.
            auto found = std::find_if(
                items.begin(), items.end(), [&wideKey](const EffectItem* item) { return item->name == wideKey; });
            EffectItem* item = found != items.end() ? *found : findOldScriptItem(wideKey);
            // Two keys can reach the same item, one by its current name and one through the
            // mapping. Both are then applied in line order, the later one last.
            if (item)
                item->fromLmoString(value->text, wideKey, name, false);
        } catch (const std::exception&) {
            System::Log::warn("Effect::EffectBase::loadLmoSectionParameter",
                L"ini file effect parameter invalid. [%ls](%ls)", name, wideKey.c_str());
        }
    }
}

// Reads the current name stored under the old name in the effect's OldScript section, then looks
// for the item of that name. Returns null when there is no configuration, no entry, or no item
// with the mapped name. The item still belongs to this effect.
EffectItem* EffectBase::findOldScriptItem(const std::wstring& oldName) const
{
    const ConfSource source = confSource().current();
    // The source is tested before the call because calling an empty std::function throws; its
    // result may be null as well.
    const System::IniFile* conf = source ? source() : nullptr;
    if (!conf)
        return nullptr;
    System::IniFile::SectionRef section = conf->getSection("OldScript." + System::toNarrow(name));
    const System::IniFile::VALUE& value = section.find(System::toNarrow(oldName));
    if (!isPresent(value))
        return nullptr;
    std::wstring current = System::toWide(value.text);
    for (EffectItem* item : items)
        if (item->name == current)
            return item;
    return nullptr;
}

} // namespace Effect
