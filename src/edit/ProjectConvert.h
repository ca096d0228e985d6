// Import of the older lmo scene text: its header, objects and effects under their old names,
// chained objects joined into sections, and old track values turned into the movement form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "edit/ProjectFile.h"
#include "foundation/IniFile.h"

namespace Edit {

class GroupIdMap;
class Object;
class Scene;

class ProjectConvert {
public:
    // What the import needs of a registered effect found by an old or current name.
    struct EffectInfo {
        std::wstring name; // the name it is registered under
        uint8_t type = 0;
        uint8_t mediaType = 0;
    };
    // The registry's lookup by old name; without one, names are looked up as they are
    // through the effect definitions' finder.
    using EffectResolver = std::function<std::optional<EffectInfo>(const std::wstring& name)>;
    static void setEffectResolver(EffectResolver resolver);
    // The effect configuration (effect.conf) with the "OldScript…" tables; without one the
    // settings service's store is used.
    using ConfSource = std::function<const System::IniFile*()>;
    static void setConfSource(ConfSource source);

    // Reads the lmo file into a fresh scene. Header errors are thrown; objects that fail are
    // dropped and the result says so.
    static ProjectFile::LoadResult loadSceneFromLmo(Scene& scene, const std::wstring& path);
    static void loadLmoHeader(Scene& scene, const System::IniFile::SectionRef& header, const std::wstring& name);
    static std::shared_ptr<Object> loadObjectLmoFile(
        Scene& scene, const System::IniFile& ini, const std::string& sectionName, GroupIdMap& groups);
    static void loadEffectLmoFile(Object& object, const System::IniFile& ini, const std::string& sectionName);
    static std::wstring getLmoEffectName(const System::IniFile::SectionRef& section);
    // "a,b,mode@script[,more]" → "a,b,movement,flags[|more]"; fewer than three parts stay.
    static std::string convertOldTrackMode(std::string_view value);
    // Gives number items the conversion above for old track texts.
    static void installTrackConverter();
};

} // namespace Edit
