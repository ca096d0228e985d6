// Reading lmo files into a scene.
#include "edit/ProjectConvert.h"

#include <algorithm>
#include <charconv>

#include "edit/GroupIdMap.h"
#include "edit/LayerObjectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "edit/SectionFile.h"
#include "effect/core/EffectBase.h"
#include "effect/define/EffectDefine.h"
#include "effect/item/EffectItemNumber.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/InstalledHook.h"
#include "foundation/Log.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"

namespace Edit {

namespace {

// Turns an lmo file into scene content: loadSceneFromLmo reads the header, then the numbered
// object sections, and each object section pulls in its own numbered effect sections. Effect names
// go through getLmoEffectName and then resolveEffect before the effect is added, and old track
// texts reach convertOldTrackMode through the converter installed at the start. Both name and
// track conversion draw on the configuration from effectConf. Two process-wide hooks can replace
// the effect lookup and that configuration. A bad header ends the import, while a bad object costs
// only that object.
System::InstalledHook<ProjectConvert::EffectResolver>& resolverHook()
{
    static System::InstalledHook<ProjectConvert::EffectResolver> hook;
    return hook;
}
System::InstalledHook<ProjectConvert::ConfSource>& confHook()
{
    static System::InstalledHook<ProjectConvert::ConfSource> hook;
    return hook;
}

const System::IniFile* effectConf()
{
    // An installed source has the last word: when it returns null, the settings service is not
    // asked. Callers must be ready for null in either case.
    const ProjectConvert::ConfSource source = confHook().current();
    if (source)
        return source();
    auto* setting = System::Singleton<Setting::SettingService>::findInstance();
    return setting ? &setting->effectConf : nullptr;
}

std::optional<ProjectConvert::EffectInfo> resolveEffect(const std::wstring& name)
{
    // Held as a local copy, so the callable stays alive for the whole call. Only the fallback
    // below turns exceptions into "not found"; those of an installed resolver pass through.
    const ProjectConvert::EffectResolver resolver = resolverHook().current();
    if (resolver)
        return resolver(name);
    try {
        auto& define = Effect::EffectDefine::find(name);
        return ProjectConvert::EffectInfo { define.getName(), define.getType(), define.getMediaType() };
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Reads a required integer and throws unless it lies in low..high, both ends included. The message
// carries the key's description, the value and the range.
int32_t requireInt(
    const System::IniFile::SectionRef& section, const char* key, int32_t low, int32_t high, const char* place)
{
    const int value = section.getValue(key).toInt();
    if (value < low || value > high)
        throw System::Exception(place, "ini file parameter out of range.", L"%ls value=%d range=%d..%d",
            section.describe(key).c_str(), value, low, high);
    return value;
}

} // namespace

void ProjectConvert::setEffectResolver(EffectResolver resolver) { resolverHook().install(std::move(resolver)); }

void ProjectConvert::setConfSource(ConfSource source) { confHook().install(std::move(source)); }

void ProjectConvert::installTrackConverter()
{
    // The lambda captures nothing, so the converter has no lifetime to look after and may be
    // installed again for each import.
    Effect::EffectItemNumber::setOldTrackConverter([](std::string_view text) { return convertOldTrackMode(text); });
}

std::string ProjectConvert::convertOldTrackMode(std::string_view value)
{
    // Splits at every comma and keeps empty parts, so "a,,b" counts as three. The parts are views
    // into value and hold no text of their own.
    std::vector<std::string_view> parts;
    for (size_t from = 0;;) {
        const size_t comma = value.find(',', from);
        parts.push_back(value.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    if (parts.size() < 3)
        return std::string(value);

    // The number ends at the first control character or '@', so "1@name" yields "1". Spaces around
    // it are dropped.
    std::string_view mode = parts[2];
    while (!mode.empty() && mode.front() == ' ')
        mode.remove_prefix(1);
    size_t stop = 0;
    while (stop < mode.size() && static_cast<unsigned char>(mode[stop]) >= 0x20 && mode[stop] != '@')
        ++stop;
    std::string_view digits = mode.substr(0, stop);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    int v = 0;
    // std::from_chars does not accept a leading plus sign, so it is stepped over by hand.
    const char* first = digits.data();
    if (!digits.empty() && *first == '+')
        ++first;
    auto [end, error] = std::from_chars(first, digits.data() + digits.size(), v);
    // The whole number text must be used up: "1x" is an error, not 1.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw System::Exception("Edit::ProjectConvert::convertOldTrackMode", "invalid stoi argument", L"value=%s",
            std::string(value).c_str());
    // The low four bits pick the movement; bits 5 and 6 are read separately below. For 97 (64 + 32
    // + 1), k is 1 and both bits are set.
    const int k = v & 15;

    std::string movement;
    int single = -1;
    const System::IniFile* conf = effectConf();
    if (conf) {
        const auto table = conf->getSection("OldScript.trackmode");
        movement = table.find(SectionFile::formatInt(k)).text;
        single = table.find("SingleSection").toInt(-1);
    }
    // The configured name comes first; the text after '@' serves only when the table gives none.
    // With neither, the movement stays empty.
    if (movement.empty()) {
        const size_t at = mode.find('@');
        if (at != std::string_view::npos)
            movement = std::string(mode.substr(at + 1));
    }
    // Bit 5 moves to value 2, bit 6 to value 1, and a match with SingleSection adds 4. So 97 gives
    // 3, or 7 when SingleSection is 1. Without a configuration single stays -1, which k (0..15)
    // can't equal.
    const int flags = (((v >> 5) & 1) << 1) | ((v >> 6) & 1) | (k == single ? 4 : 0);
    std::string result
        = std::string(parts[0]) + "," + std::string(parts[1]) + "," + movement + "," + SectionFile::formatInt(flags);
    if (parts.size() > 3)
        result += "|" + std::string(parts[3]);
    return result;
}

std::wstring ProjectConvert::getLmoEffectName(const System::IniFile::SectionRef& section)
{
    const std::wstring oldName = section.getValue("_name").toString();
    // These three names each stand for many scripts, so the real effect name comes from the
    // section's "name" or, when that is empty, from the table entry for its "type". Other names
    // pass unchanged.
    if (oldName != L"アニメーション効果" && oldName != L"カスタムオブジェクト" && oldName != L"カメラ効果")
        return oldName;
    const std::wstring scriptName = section.find("name").toString(L"");
    if (!scriptName.empty())
        return scriptName;
    const std::string type = section.getValue("type").text;
    const System::IniFile* conf = effectConf();
    // A named local, so that the table taken from it below stays valid. Without a configuration
    // the lookup then ends like one for a missing entry.
    const System::IniFile empty;
    const auto table = (conf ? *conf : empty).getSection("OldScript." + System::toNarrow(oldName));
    return table.getValue(type).toString();
}

void ProjectConvert::loadLmoHeader(Scene& scene, const System::IniFile::SectionRef& header, const std::wstring& name)
{
    // Fields are assigned as they are checked, so a throw leaves the earlier ones already set on
    // the scene.
    const char* place = "Edit::Scene::loadLmoHeader";
    scene.name = name.empty() ? Scene::makeDefaultName(scene.id) : name;
    scene.width = requireInt(header, "width", 1, SectionFile::sizeLimit, place);
    scene.height = requireInt(header, "height", 1, SectionFile::sizeLimit, place);
    scene.videoRate = requireInt(header, "rate", 1, INT32_MAX, place);
    scene.videoScale = requireInt(header, "scale", 1, INT32_MAX, place);
    // The only optional number here: 48000 when the key is absent, though a value that is present
    // must still be in range.
    const int audioRate = header.find("audio_rate").toInt(48000);
    if (audioRate < 1 || audioRate > SectionFile::audioRateLimit)
        throw System::Exception(place, "ini file parameter out of range.", L"%ls value=%d",
            header.describe("audio_rate").c_str(), audioRate);
    scene.audioRate = audioRate;
}

void ProjectConvert::loadEffectLmoFile(Object& object, const System::IniFile& ini, const std::string& sectionName)
{
    const char* place = "Edit::Object::loadEffectLmoFile";
    const auto section = ini.getSection(sectionName);
    object.camera = section.find("camera").toInt(1) != 0 ? 1 : 0;
    const int overlay = section.find("overlay").toInt(0);
    // Effects are numbered without gaps: for object "3" the sections are "3.0", "3.1" and so on,
    // and the first missing one ends the list. An object needs at least one.
    for (int i = 0;; ++i) {
        const auto effectSection = ini.getSection(sectionName + "." + SectionFile::formatInt(i));
        if (effectSection.empty()) {
            if (i == 0)
                throw System::Exception(place, "no effect defined.", L"section=%s", sectionName.c_str());
            return;
        }
        const std::wstring name = getLmoEffectName(effectSection);
        const auto info = resolveEffect(name);
        if (!info)
            throw System::Exception(place, "not found effect.", L"name=%ls", name.c_str());
        // Free-standing filter objects of the old format have no counterpart.
        if (i == 0 && overlay == 0 && info->type == Effect::EffectBase::typeFilter
            && info->mediaType != Effect::EffectBase::mediaCamera)
            throw System::Exception(place, "filter object not support", L"name=%ls", name.c_str());
        SectionFile::addEffect(object, info->name, effectSection, true);
    }
}

std::shared_ptr<Object> ProjectConvert::loadObjectLmoFile(
    Scene& scene, const System::IniFile& ini, const std::string& sectionName, GroupIdMap& groups)
{
    const char* place = "Edit::LayerObjectManager::loadObjectLmoFile";
    const auto section = ini.getSection(sectionName);
    // Layers and frames count from 1 in the old format.
    const int32_t layer = requireInt(section, "layer", 1, LayerObjectManager::layerLimit, place) - 1;
    // Both ends are inclusive: start=1 and end=30 become frames 0..29, and start equal to end is a
    // one-frame object.
    const int32_t start = requireInt(section, "start", 1, SectionFile::frameLimit, place) - 1;
    const int32_t end = requireInt(section, "end", 1, SectionFile::frameLimit, place) - 1;
    if (end < start)
        throw System::Exception(place, "invalid frame number list.", L"section=%s", sectionName.c_str());
    return SectionFile::placeObject(scene, layer, start, end, [&](Object& object) {
        // Frames 0..29 and 30..59 don't collide, since 30 <= 29 fails. The object itself is
        // skipped, and so are objects with a negative layer, such as those already joined to their
        // predecessor.
        for (const auto& other : scene.getLayerSlot(layer).objects)
            if (other.get() != &object && other->layer >= 0 && other->start <= end && start <= other->end)
                throw System::Exception(place, "object overlap", L"section=%s", sectionName.c_str());
        const int group = section.find("group").toInt(0);
        // Zero or a negative number means no group. The map is shared by the whole file, so that
        // equal numbers in different sections go through the same lookup.
        if (group > 0)
            object.joinGroup(groups.groupOf(group));
        loadEffectLmoFile(object, ini, sectionName);
    });
}

ProjectFile::LoadResult ProjectConvert::loadSceneFromLmo(Scene& scene, const std::wstring& path)
{
    const char* place = "Edit::ProjectConvert::loadSceneFromLmo";
    // Must come before any effect is read, because number items use the converter for old track
    // texts.
    installTrackConverter();
    System::IniFile ini;
    ProjectFile::readIniFile(ini, path, true, place);
    const auto header = ini.getSection("lumeda");
    if (header.empty())
        throw System::Exception(place, "lumeda section not found", L"%ls", path.c_str());
    loadLmoHeader(scene, header, System::FileName::getFileTitle(path));

    GroupIdMap groups;
    std::shared_ptr<Object> previous;
    ProjectFile::LoadResult result;
    for (int n = 0;; ++n) {
        const std::string name = SectionFile::formatInt(n);
        const auto section = ini.getSection(name);
        if (section.empty())
            break;
        try {
            auto object = loadObjectLmoFile(scene, ini, name, groups);
            // A chained object is appended to the last one kept; if there is none or the append
            // fails, it stays an object of its own. previous doesn't move on after a join, so when
            // sections 5 and 6 both chain, both go into object 4.
            if (section.find("chain").toInt(0) == 0 || !previous || !previous->appendObject(*object)) {
                previous = object;
                continue;
            }
            // Joined as the previous object's last section: this one goes.
            scene.markObjectChanged(*previous);
            scene.markObjectRemoved(*object);
            object->leaveGroup();
            // Takes it out of later overlap checks, which would otherwise find it within the
            // frames now covered by previous.
            object->layer = -1;
        } catch (const std::exception& e) {
            System::Log::warn(place, "object section %s dropped : %s", name.c_str(), e.what());
            result.partial = true;
        }
    }
    // Run once, after the joins have settled which objects remain.
    scene.updateLayer();
    return result;
}

} // namespace Edit
