// Alias files: one object, a set of objects, or effects saved under a name, and the readers
// that place them into a scene or an object again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/IniFile.h"

namespace Effect {
class EffectBase;
}

namespace Edit {

class GroupIdMap;
class Object;
class ObjectList;
class Scene;

class AliasFile {
public:
    // One-object alias (section "Object"): placed on layer at start; without a frame list
    // it ends at defaultEnd. With fit it moves into the first gap at or after start, else
    // an overlap throws "object overlap".
    static std::shared_ptr<Object> loadObjectAliasFile(
        Scene& scene, const System::IniFile& ini, int32_t layer, int32_t start, int32_t defaultEnd, bool fit);
    // Several-object alias (sections 0, 1 …) as detached copies with their extent; nothing
    // enters a scene.
    static std::unique_ptr<ObjectList> loadObjectList(const System::IniFile& ini);
    static void pushObjectAliasFileToObjectList(
        const System::IniFile& ini, const std::string& sectionName, GroupIdMap& groups, ObjectList& list);
    // A new object on layer in the first gap at or after [start, end] with the effects of
    // an effect alias.
    static std::shared_ptr<Object> loadObjectAliasFileEffect(
        Scene& scene, const System::IniFile& ini, int32_t layer, int32_t start, int32_t end);
    // Adds the effects of an effect alias (Effect.0, Effect.1 …) to an object, each moved up
    // to target's place when a target is given.
    static void loadEffectAliasFile(Object& object, const System::IniFile& ini, const Effect::EffectBase* target);

    // Writers of the three shapes; each file is put in place whole or not at all.
    static void saveObjectAlias(const std::wstring& path, const Object& object, bool withFrames);
    static void saveObjectListAlias(const std::wstring& path, const std::vector<std::shared_ptr<Object>>& objects);
    static void saveEffectAlias(const std::wstring& path, const Effect::EffectBase& effect);
};

} // namespace Edit
